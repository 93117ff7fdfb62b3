#pragma once
// The dance list shared by every competition; the built-in dances are shown
// but locked.
// Window form "frmdances": its objectName, by which the tests find it.

#include "scrutineer/EventTotals.h"
#include "ui/forms/GridWindow.h"

namespace tr::setup {

class DancesWindow : public tr::ui::GridWindow {
    Q_OBJECT
public:
    explicit DancesWindow(QWidget *parent = nullptr);
    void deleteClicked() override;

protected:
    tr::ui::GridTable gridTable() override;
    // The dances are every competition's.
    bool worksOnItsCompetition() const override { return false; }

private:
    // The events the deletion being made could not total.
    tr::scrut::Retotals retotals_;
};

} // namespace tr::setup
