#pragma once
// Pieces the premiership and championship windows share besides the marks
// grid and the judge lists: the progress display over the window's bar, and
// the result grids.

#include "scrutineer/Progress.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QEvent;
class QLabel;
class QObject;
class QProgressBar;
class QTableWidget;
class QWidget;

namespace tr::scrut::premiership {

class ThreeJudgeMarksEditor;

// Shows the bar and its label while the event is totalled; `busy` tells the
// window to hold off the user's input meanwhile.
class BarProgress final : public Progress {
public:
    BarProgress(QProgressBar *bar, QLabel *label, std::function<void(bool)> busy);
    void start(int maximum) override;
    void step(int value) override;
    void finish() override;

private:
    QProgressBar *bar_;
    QLabel *label_;
    std::function<void(bool)> busy_;
};

// A read-only result grid filling `frame`.
QTableWidget *Result_Grid(QWidget *frame, const char *name);

// Read_Values_HR / Read_Values_ODR: the headings, one row per result and the
// column widths (twips); no rows leaves the grid empty, headings included.
void Fill_Result_Grid(QTableWidget *grid, const std::vector<QStringList> &rows, const QStringList &headings,
                      const QList<int> &widths);

// The window's own look at every event before its controls: while `busy`
// (the progress display is up) the user's input to the window is swallowed;
// F3 anywhere in the window toggles the number search; Escape in the open
// marks editor is left to the grid. A value is the filter's answer; nothing
// means the window's base filter decides.
std::optional<bool> Three_Judge_Window_Event(QWidget *window, ThreeJudgeMarksEditor *marks, bool busy,
                                             QObject *watched, QEvent *event);

} // namespace tr::scrut::premiership
