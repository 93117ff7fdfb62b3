#pragma once
// Environment services that need the window system: the folder and file
// pickers, the Shift-key test and the word that changes were saved.

#include <QString>

#include <optional>

class QWidget;

namespace tr::ui {

// The folder dialog, opened on `startFolder` when it is given. Returns the
// chosen folder; when the user cancels, returns `startFolder` unchanged so no
// caller loses the folder it had. `chosen` (optional) tells which happened.
QString browseForFolder(const QString &startFolder, QWidget *owner, const QString &title,
                          bool *chosen = nullptr);

// The file dialog for opening an existing file, opened on `startFolder`.
// Returns the chosen file, or nothing when the user cancels.
std::optional<QString> browseForFile(const QString &startFolder, QWidget *owner);

// True while a Shift key is down.
bool shiftPressed();

// A save of a grid window or the trophy wizard says "Changes Saved!" on the
// main window's bottom line, not in a box: the keys typed after Ctrl+S go
// on where they were going.
inline constexpr const char *kChangesSaved = "Changes Saved!";
void tellChangesSaved();

// After a change saved: the events it could not total (their placings
// cleared, tr::scrut::Retotals::text), in one box; nothing when the text is empty.
void tellNotTotalled(const QString &text, QWidget *owner);

} // namespace tr::ui
