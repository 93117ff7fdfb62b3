#pragma once
// Choosing a competition from a list, the one way of every window that lists
// competitions (the chooser, backup, import): the chosen row's competition is
// read again as it is chosen, so one deleted since the list was filled is
// refused, the list filled anew, and never worked on or made current.

#include "app/CompetitionChoice.h"
#include "ui/forms/ChildWindow.h"

#include <QString>

#include <functional>
#include <vector>

class QListWidget;

namespace tr::ui {

// Fills `list` with `items`, each row holding its competition's id, and
// leaves no row current (filling is no choice).
void fillCompetitionList(QListWidget *list, const std::vector<app::CompetitionItem> &items);

// Chooses the competition of `list`'s row `row`, read now: `window` works on
// it from now on (ChildWindow::workOnCompetition) and it is made current for
// the windows opened next. False, and nothing changed, when the row holds
// none, when the read failed (told with the window's data error, the
// competition's place logged under `operation`), or when the competition was
// deleted since the list was filled: `refill` then fills the list with what
// is there now.
bool chooseListedCompetition(ChildWindow &window, QListWidget *list, int row, const QString &operation,
                             const std::function<void()> &refill);

} // namespace tr::ui
