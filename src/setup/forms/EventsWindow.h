#pragma once
// The events (age groups) of the current competition in an editable grid,
// with a list of the competition's dance categories opened by F2.
// Window form "frmgroups": its objectName, by which the tests find it.

#include "ui/forms/ChildWindow.h"

#include <QStringList>

class QAbstractButton;
class QGroupBox;
class QListWidget;

namespace tr::ui {
class GridEditor;
}

namespace tr::setup {

class EventsWindow : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    explicit EventsWindow(QWidget *parent = nullptr);
    ~EventsWindow() override;

    tr::ui::GridEditor *grid() const { return grid_; }

    void Open_Groups_Recordset();
    void Set_Grid_Headings();
    void Refresh_Grid();
    void Load_Category_Lookup();
    bool Is_Valid_Category(const QString &code) const;
    // The competition's category codes, entry i - 1 for the list entry whose item data is i.
    const QStringList &categoryCodes() const { return codes_; }
    int rememberedRow() const { return rememberedRow_; }
    int rememberedCol() const { return rememberedCol_; }

    void CmdAdd_Click();
    void CmdSave_Click();
    void cmdDel_Click();
    // The category list: choosing the entry at `index`, and the list losing the focus.
    void LstCatLookup_Click(int index);
    void LstCatLookup_LostFocus();

protected:
    void Form_Load() override;
    bool Form_Unload() override;
    bool Save_Changes() override;

private:
    void buildControls();
    void setupGrid();
    void setupTable();
    void showCategoryList();
    void writeNewRowDefaults(int row);

    tr::ui::GridEditor *grid_ = nullptr;
    QGroupBox *Frame2_ = nullptr;
    QAbstractButton *CmdAdd_ = nullptr;
    QAbstractButton *CmdSave_ = nullptr;
    QAbstractButton *cmdDel_ = nullptr;
    QGroupBox *frmCat_ = nullptr;
    QListWidget *LstCatLookup_ = nullptr;
    QObject *lookupFocusWatch_ = nullptr;

    QStringList codes_;
    int rememberedRow_ = 2;
    int rememberedCol_ = 1;
    bool choosing_ = false;
};

} // namespace tr::setup
