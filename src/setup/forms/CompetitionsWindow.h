#pragma once
// The competitions list: every competition in an editable grid, with the
// buttons that add, save, delete and copy competitions, and the copy panel.
// Window form "FrmEvents": its objectName, by which the tests find it.

#include "ui/forms/ChildWindow.h"

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace tr::ui {
class GridEditor;
}

namespace tr::setup {

class CompetitionsWindow : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    explicit CompetitionsWindow(QWidget *parent = nullptr);

    tr::ui::GridEditor *grid() const { return grid_; }

    void Open_Competitions_Recordset();
    void Show_Competitions();
    void Hide_Copy_Panel();

    void CmdAdd_Click();
    void CmdSave_Click();
    void cmdDel_Click();
    void CmdCopy_Click();
    void CmdCancel_Click();
    void cmdcreate_Click();

protected:
    void Form_Load() override;
    bool Form_Unload() override;
    bool Save_Changes() override;

private:
    void buildControls();
    void setupGrid();
    void showCopyPanel();
    void forgetDeletedCurrent();

    tr::ui::GridEditor *grid_ = nullptr;
    QGroupBox *Frame1_ = nullptr;
    QLabel *Picture1_ = nullptr;
    QAbstractButton *CmdAdd_ = nullptr;
    QAbstractButton *CmdSave_ = nullptr;
    QAbstractButton *cmdDel_ = nullptr;
    QAbstractButton *CmdCopy_ = nullptr;

    // The copy panel.
    QGroupBox *FrmCopy1_ = nullptr;
    QGroupBox *FrmCopy2_ = nullptr;
    QLabel *lblCopyTxt1_ = nullptr;
    QLabel *lblCopyTxt2_ = nullptr;
    QLabel *lblCopyTxt3_ = nullptr;
    QLabel *lblCompName_ = nullptr;
    QLabel *lblCompDate_ = nullptr;
    QLabel *LblCopyComp_ = nullptr;
    QLineEdit *TxtCompname_ = nullptr;
    QLineEdit *TxtCompDate_ = nullptr;
    QComboBox *LstCopyComp_ = nullptr;
    QAbstractButton *cmdcreate_ = nullptr;
    QAbstractButton *CmdCancel_ = nullptr;

    // The competition a save has just created; it becomes current only once
    // the whole save has gone through.
    struct Created {
        int id;
        QString name;
        QString date;
    };
    std::vector<Created> created_;
    // The competition being deleted, while the delete runs.
    int deleting_ = 0;
};

} // namespace tr::setup
