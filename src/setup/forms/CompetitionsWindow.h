#pragma once
// The competitions list: every competition in an editable grid, with the
// buttons that add, save, delete and copy competitions, and the copy panel.
// Window form "FrmEvents": its objectName, by which the tests find it.

#include "ui/forms/GridWindow.h"

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace tr::setup {

class CompetitionsWindow : public tr::ui::GridWindow {
    Q_OBJECT
public:
    explicit CompetitionsWindow(QWidget *parent = nullptr);

    void Open_Competitions_Recordset();
    void Show_Competitions();
    void Hide_Copy_Panel();

    void deleteClicked() override;
    void CmdCopy_Click();
    void CmdCancel_Click();
    void cmdcreate_Click();

protected:
    tr::ui::GridTable gridTable() override;
    void loadGrid() override;
    bool saveChanges() override;
    // Lists every competition: deleting or restoring one never closes it.
    bool worksOnItsCompetition() const override { return false; }

private:
    void buildCopyPanel();
    void setupGrid();
    void showCopyPanel();
    void forgetDeletedCurrent();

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
