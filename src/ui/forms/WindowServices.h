#pragma once
// Environment services that need the window system: the folder and file
// pickers, the Shift-key test and the self-closing confirmation box.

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

// Delays of the self-closing confirmations.
inline constexpr int kChangesSavedMs = 1000;

// A box titled "Confirmation" that closes itself after `ms` milliseconds.
void showConfirmation(const QString &text, int ms, QWidget *parent = nullptr);

} // namespace tr::ui
