#pragma once
// The judges of the current competition in an editable grid.
// Window form "frmJudges": its objectName, by which the tests find it.

#include "ui/forms/GridWindow.h"

namespace tr::setup {

class JudgesWindow : public tr::ui::GridWindow {
    Q_OBJECT
public:
    explicit JudgesWindow(QWidget *parent = nullptr);

protected:
    tr::ui::GridTable gridTable() override;
};

} // namespace tr::setup
