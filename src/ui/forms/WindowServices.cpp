#include "ui/forms/WindowServices.h"

#include "platform/gui/MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>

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

} // namespace

QString browseForFolder(const QString &startFolder, QWidget *owner, const QString &title, bool *chosen) {
    const QString picked = QFileDialog::getExistingDirectory(owner, withoutAccessKeys(title), startFolder,
                                                             QFileDialog::ShowDirsOnly);
    if (chosen)
        *chosen = !picked.isEmpty();
    if (picked.isEmpty())
        return startFolder;
    return QDir::fromNativeSeparators(picked);
}

bool shiftPressed() { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); }

void showConfirmation(const QString &text, int ms, QWidget *parent) {
    tr::gui::selfClosingConfirmation(text, ms, parent);
}

} // namespace tr::ui
