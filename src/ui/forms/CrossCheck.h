#pragma once
// The cross-check window and the comparison live in the data exchange
// library, which sits above the scrutineering windows. It installs them here
// (the main window at start-up, tests themselves) and the scrutineering
// windows call them through these two functions.

#include <QString>

#include <functional>

class QWidget;

namespace tr::ui {

struct CrossCheckServices {
    // The cross-check file window, modal: it reads the caller's `txtfile`
    // (the folder) and `LstGroup` (the event's text) itself.
    std::function<void(QWidget *caller)> createCompareFile;
    // Compares the current event with the other computer's file and shows
    // the outcome; kind "Comp" (graded) or "Champ" (three judges).
    std::function<void(const QString &eventText, const QString &kind, QWidget *parent)> checkResults;
};

void setCrossCheckServices(CrossCheckServices services);

// Both throw std::logic_error when nothing is installed.
void Create_Compare_File(QWidget *caller);
void Check_Results(const QString &eventText, const QString &kind, QWidget *parent);

} // namespace tr::ui
