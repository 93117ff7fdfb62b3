#pragma once
// The judges of the current competition in an editable grid.
// Window form "frmJudges": its objectName, by which the tests find it.

#include "ui/forms/ChildWindow.h"

class QGroupBox;
class QPushButton;

namespace tr::ui {
class GridEditor;
}

class JudgesWindow : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    explicit JudgesWindow(QWidget *parent = nullptr);

    tr::ui::GridEditor *editor() const { return Grid; }

    void CmdAdd_Click();
    void cmdDel_Click();
    bool CmdSave_Click();

protected:
    void Form_Load() override;
    bool Form_Unload() override;
    bool Save_Changes() override;

private:
    QGroupBox *Frame1;
    tr::ui::GridEditor *Grid;
    QPushButton *CmdAdd;
    QPushButton *CmdSave;
    QPushButton *cmdDel;
};
