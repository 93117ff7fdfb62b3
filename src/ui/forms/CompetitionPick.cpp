#include "ui/forms/CompetitionPick.h"

#include "app/State.h"

#include <QListWidget>
#include <QSignalBlocker>

#include <optional>

namespace tr::ui {

void fillCompetitionList(QListWidget *list, const std::vector<app::CompetitionItem> &items) {
    const QSignalBlocker quiet(list);
    list->clear();
    for (const app::CompetitionItem &c : items) {
        auto *item = new QListWidgetItem(c.text, list);
        item->setData(Qt::UserRole, c.id);
    }
    list->setCurrentRow(-1);
}

bool chooseListedCompetition(ChildWindow &window, QListWidget *list, int row, const QString &operation,
                             const std::function<void()> &refill) {
    const QListWidgetItem *item = list->item(row);
    if (!item || !window.isDatabaseOpen())
        return false;
    const int id = item->data(Qt::UserRole).toInt();
    std::optional<app::CompetitionInfo> info;
    bool gone = false;
    if (!window.attempt(window.where(id, operation), ChildWindow::dataError(), [&] {
            info = app::Read_Competition(window.db(), id);
            if (!info) {
                // Deleted since the list was filled: show what is there now.
                gone = true;
                refill();
            }
        }))
        return false;
    if (gone)
        return false;
    // The window's work is on this one whatever is made current later;
    // windows already open keep their own, the ones opened next start on it.
    window.workOnCompetition({id, info->name, info->date});
    app::Make_Competition_Current(id, info->name, info->date);
    return true;
}

} // namespace tr::ui
