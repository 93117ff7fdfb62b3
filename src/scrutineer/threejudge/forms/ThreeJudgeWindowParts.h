#pragma once
// The three-judge window's pieces besides the marks grid and the judge
// lists: the result grids, and the steps it runs on the window's dance.

#include "scrutineer/Progress.h"
#include "scrutineer/forms/ResultGrid.h"
#include "scrutineer/threejudge/ThreeJudgeMarks.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace tr {
class Database;
}

class QComboBox;
class QEvent;
class QObject;
class QPushButton;
class QTableWidget;
class QWidget;

namespace tr::scrut {
class ScrutineerWindow;
}

namespace tr::scrut::threejudge {

class ThreeJudgeLists;
class ThreeJudgeMarksEditor;

// The competition, event and dance a step works on: the window's own.
struct WindowDance {
    int competitionId = 0;
    QString eventCode;
    int danceId = 0;
};

// The steps run on the window's dance.

// showResults: the event's totals and the dance's places.
void showThreeJudgeResults(tr::Database &db, const WindowDance &at, QTableWidget *overall, QTableWidget *dance);

// saveAndScrutineer: writes the grid back, places the current dance and
// totals the event, as one (Save_And_Place_Dance), then shows the results;
// false once `window` has told the failure.
bool saveAndScrutineerDance(tr::Database &db, const WindowDance &at, ThreeJudgeMarksEditor *marks, Progress &progress,
                            const std::function<void()> &showResults, ScrutineerWindow &window);

// loadMarks' common part: the current dance's rows (all, or only the
// registered dancers') in the grid; `enable` turns the window's buttons on
// when rows came, off when none, before the judges are named. Returns the rows.
// A dance of an event chosen in the window (`chosenDance`: its name) that has
// no row to show throws DanceNotShown saying why, the grid as it was.
std::vector<MarksRow> loadMarksGrid(tr::Database &db, const WindowDance &at, ThreeJudgeMarksEditor *marks,
                                    ThreeJudgeLists *judges, bool registeredOnly,
                                    const std::function<void(bool)> &enable, const QString *chosenDance);

// Load_Dance_Names: the event's display names of dances 1 to 4 in `names`
// and on `buttons`. The first error shows "an error occurred"; the names set
// before it stand.
void showDanceNames(tr::Database &db, const WindowDance &at, std::array<QString, 4> &names,
                    const std::vector<QPushButton *> &buttons, ScrutineerWindow &window);

// showDanceTrophyChoice: the dance's trophy choice in `list`; `ready` is off
// while the list is set, so the change isn't stored back.
void showDanceTrophyChoice(tr::Database &db, const WindowDance &at, QComboBox *list, bool &ready);
// trophyChoiceChosen: stores the choice in `list` for the dance.
void storeDanceTrophyChoice(tr::Database &db, const WindowDance &at, const QComboBox *list);

} // namespace tr::scrut::threejudge
