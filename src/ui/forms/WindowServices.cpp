#include "ui/forms/WindowServices.h"

#include "platform/gui/KeyGuard.h"
#include "platform/gui/MessageBox.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QShortcut>

namespace tr::ui {

namespace {

// "&Select a directory:" -> "Select a directory:" ("&&" keeps one "&").
QString withoutAccessKeys(const QString &title) {
    QString out;
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (title[i] == QLatin1Char('&')) {
            if (i + 1 < title.size() && title[i + 1] == QLatin1Char('&'))
                out += QLatin1Char('&'), ++i;
            continue;
        }
        out += title[i];
    }
    return out;
}

// The pickers choose; they change no file. A folder picker may still make
// a new folder, where a backup or the results pages are to go.
void chooseOnly(QFileDialog &dialog) {
    if (dialog.fileMode() != QFileDialog::Directory) {
        dialog.setOption(QFileDialog::ReadOnly);
        return;
    }
    // Its Delete key, and Rename and Delete on its context menu.
    for (QShortcut *s : dialog.findChildren<QShortcut *>())
        if (s->key() == QKeySequence(QKeySequence::Delete) || s->key() == QKeySequence(Qt::Key_Delete))
            s->setEnabled(false);
    for (const char *name : {"qt_rename_action", "qt_delete_action"})
        if (auto *a = dialog.findChild<QAction *>(QLatin1String(name)))
            a->setVisible(false);
    // F2 renames no more; a folder just made is still named where it stands.
    for (QAbstractItemView *view : dialog.findChildren<QAbstractItemView *>())
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

} // namespace

QString browseForFolder(const QString &startFolder, QWidget *owner, const QString &title, bool *chosen) {
    // The toolkit's own dialog, not the desktop's: only its keys can be
    // guarded, so an Enter typed ahead never picks the folder.
    QFileDialog dialog(owner, withoutAccessKeys(title), startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    chooseOnly(dialog);
    const QString picked =
        tr::gui::execGuarded(dialog) == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    if (chosen)
        *chosen = !picked.isEmpty();
    if (picked.isEmpty())
        return startFolder;
    return QDir::fromNativeSeparators(picked);
}

std::optional<QString> browseForFile(const QString &startFolder, QWidget *owner) {
    QFileDialog dialog(owner, QString(), startFolder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog); // guarded, as the folder picker
    chooseOnly(dialog);
    if (tr::gui::execGuarded(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

bool shiftPressed() { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); }

void showConfirmation(const QString &text, int ms, QWidget *parent) {
    tr::gui::selfClosingConfirmation(text, ms, parent);
}

} // namespace tr::ui
