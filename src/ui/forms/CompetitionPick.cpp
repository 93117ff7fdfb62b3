#include "ui/forms/CompetitionPick.h"

#include "app/State.h"

#include <QListWidget>
#include <QSignalBlocker>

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

std::optional<ChildWindow::Competition> chooseListedCompetition(ChildWindow &window, QListWidget *list, int row,
                                                                const QString &operation,
                                                                const std::function<void()> &refill) {
    const QListWidgetItem *item = list->item(row);
    if (!item || !window.isDatabaseOpen())
        return std::nullopt;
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
        return std::nullopt;
    if (gone)
        return std::nullopt;
    // Windows already open keep their own competition; the ones opened next start on this one.
    app::Make_Competition_Current(id, info->name, info->date);
    return ChildWindow::Competition{id, info->name, info->date};
}

} // namespace tr::ui
