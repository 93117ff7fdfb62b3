/*
 * Wraps the window-system dialogs and notices the forms use. The folder and file pickers run the
 * toolkit's own file dialog through the key guard, so keys typed ahead cannot confirm them. The
 * folder picker first drops access-key ampersands from its caption. The Shift test reads the
 * keyboard as it is now, and two notices report a finished save: one on the bottom line, one in a
 * box.
 */
#include "ui/forms/WindowServices.h"

#include "platform/gui/FilePickers.h"
#include "platform/gui/KeyGuard.h"
#include "ui/forms/ChildWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>

namespace tr::ui {

namespace {

// "&Select a directory:" -> "Select a directory:" ("&&" keeps one "&").
QString withoutAccessKeys(const QString &title) {
    QString out;
    for (qsizetype i = 0; i < title.size(); ++i) {
        // A lone '&' is dropped; a doubled one keeps one and skips its partner, so "a&&b" gives
        // "a&b" and a trailing '&' vanishes.
        if (title[i] == QLatin1Char('&')) {
            if (i + 1 < title.size() && title[i + 1] == QLatin1Char('&'))
                out += QLatin1Char('&'), ++i;
            continue;
        }
        out += title[i];
    }
    return out;
}

} // namespace

QString browseForFolder(const QString &startFolder, QWidget *owner, const QString &title, bool *chosen) {
    // The toolkit's own dialog, not the desktop's: only its keys can be
    // guarded, so an Enter typed ahead never picks the folder.
    QFileDialog dialog(owner, withoutAccessKeys(title), startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    tr::gui::chooseOnly(dialog);
    // A rejected dialog, or an accepted one with nothing selected, gives an empty string, which
    // counts as a cancel below.
    const QString picked =
        tr::gui::execGuarded(dialog) == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    if (chosen)
        *chosen = !picked.isEmpty();
    if (picked.isEmpty())
        return startFolder;
    // Returned with '/' separators whatever the platform writes.
    return QDir::fromNativeSeparators(picked);
}

std::optional<QString> browseForFile(const QString &startFolder, QWidget *owner) {
    QFileDialog dialog(owner, QString(), startFolder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog); // guarded, as the folder picker
    tr::gui::chooseOnly(dialog);
    // An accepted dialog with no selected file is treated as a cancel.
    if (tr::gui::execGuarded(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

// Asks the window system for the keys held now, not the state carried by the last input event.
bool shiftPressed() { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); }

void tellChangesSaved() { tellOnBottomLine(QLatin1String(kChangesSaved)); }

void tellNotTotalled(const QString &text, QWidget *owner) {
    if (!text.isEmpty())
        gui::message(text, QString(), gui::Icon::Information, gui::Buttons::Ok, owner);
}

} // namespace tr::ui
