#pragma once
// The dance list shared by every competition; the built-in dances are shown
// but locked.
// Window form "frmdances": its objectName, by which the tests find it.

#include "ui/forms/ChildWindow.h"

class QGroupBox;
class QPushButton;

namespace tr::ui {
class GridEditor;
}

class DancesWindow : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    explicit DancesWindow(QWidget *parent = nullptr);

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
    QPushButton *CmdSave;
    QPushButton *CmdAdd;
    QPushButton *cmdDel;
};
