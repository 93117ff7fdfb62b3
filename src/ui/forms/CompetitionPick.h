#pragma once
// Choosing a competition from a list, the one way of every window that lists
// competitions (the chooser, backup, import): the chosen row's competition is
// read again as it is chosen, so one deleted since the list was filled is
// refused, the list filled anew, and never made current.

#include "app/CompetitionChoice.h"
#include "ui/forms/ChildWindow.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QListWidget;

namespace tr::ui {

// Fills `list` with `items`, each row holding its competition's id, and
// leaves no row current (filling is no choice).
void fillCompetitionList(QListWidget *list, const std::vector<app::CompetitionItem> &items);

// The competition of `list`'s row `row`, read now and made current for the
// windows opened next. Nothing when the row holds none, when the read failed
// (told with the window's data error, the competition's place logged under
// `operation`), or when the competition was deleted since the list was
// filled: `refill` then fills the list with what is there now.
std::optional<ChildWindow::Competition> chooseListedCompetition(ChildWindow &window, QListWidget *list, int row,
                                                                const QString &operation,
                                                                const std::function<void()> &refill);

} // namespace tr::ui
