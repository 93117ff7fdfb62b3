#pragma once
// The dance categories of the current competition, and the ordered dances of
// each. Every change is written at once, so there is nothing to save on close.
// Window form "frmCategories": its objectName, by which the tests find it.

#include "ui/forms/ChildWindow.h"

#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tr::setup {

class CategoriesWindow : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    explicit CategoriesWindow(QWidget *parent = nullptr);

    // Selects the first entry of a list or combo box whose item data is `Id`.
    static void SelectItemData(QWidget *ctl, qint64 Id);
    // Index of the first entry after `startIndex` (wrapping round; -1 from the
    // top) that begins with, or with `ExactMatch` equals, `search`, ignoring
    // case; -1 when none does. 0 for any other kind of control.
    static int ListBoxFindString(QWidget *ctrl, const QString &search, int startIndex, bool ExactMatch);

    // The handlers, public so they can be driven as the user would.
    void LstSections_Click();
    void List1_DblClick();
    void List2_DblClick();
    void cmd_up_Click();
    void cmd_down_Click();
    void CmdNew_Click();
    void CmdEdit_Click();
    void CmdCancel_Click();
    void saveClicked();
    void deleteClicked();

    int editMode() const { return editMode_; }
    const QString &currentCategory() const { return currentCode_; }

protected:
    void onLoad() override;

private:
    void buildControls();
    void Load_Categories();
    void Load_Category_Dances();
    QString Category_Id_Exists(const QString &code) const;
    void Show_Edit_Panel();
    void Hide_Edit_Panel();
    void setCategoryControlsEnabled(bool on);
    void selectCategory(int index);
    void moveSelected(int step);

    QGroupBox *Frame1_ = nullptr;
    QGroupBox *Frame2_ = nullptr;
    QGroupBox *Frame3_ = nullptr;
    QGroupBox *FrameHint_ = nullptr;
    QComboBox *LstSections = nullptr;
    QListWidget *allDances = nullptr;
    QListWidget *chosenDances = nullptr;
    QPushButton *cmd_up = nullptr;
    QPushButton *cmd_down = nullptr;
    QPushButton *CmdNew = nullptr;
    QPushButton *CmdEdit = nullptr;
    QPushButton *cmdDel = nullptr;
    QGroupBox *FrmEdit = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *TxtID = nullptr;
    QLineEdit *TxtSection = nullptr;
    QPushButton *CmdSave = nullptr;
    QPushButton *CmdCancel = nullptr;

    std::vector<QString> codes_;
    QString currentCode_;
    int editMode_ = 0;
    QString oldCode_;
    int lastIndex_ = -1;
};

} // namespace tr::setup
