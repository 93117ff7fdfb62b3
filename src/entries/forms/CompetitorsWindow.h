#pragma once
// The competitors of the current competition in an editable grid, with the
// event list opened by F2 and the search panel.
// Window form "frmCompetitors": its objectName, by which the tests find it.

#include "entries/Competitors.h"
#include "ui/GridRecords.h"
#include "ui/forms/ChildWindow.h"

#include <QStringList>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace tr::ui {
class GridEditor;
}

namespace tr::entries {

class CompetitorsWindow : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    explicit CompetitorsWindow(QWidget *parent = nullptr);
    ~CompetitorsWindow() override;

    tr::ui::GridEditor *grid() const { return Grid_; }

    void refreshGrid();
    void Set_Grid_Headings();
    void Load_Event_Lookup();
    void Show_Event_Lookup();
    void Hide_Event_Lookup();
    bool Is_Valid_Event(const QString &text) const;
    bool rowHasEmptyCell(int row) const;
    // Row change markers: a marked stored row is written back by the next save.
    bool rowMarked(int row) const;

    void addClicked();
    bool saveClicked();
    void deleteClicked();
    void LstAG_Click(int index);
    void CmdGroupCancel_Click();

    // The search panel.
    void CmdViewSearch_Click();
    void CmdSearch_Click();
    void CmdCancelSearch_Click();
    void Combo1_Click(int index);
    void Search_Registered_Click(int index);
    void SearchOrder_Click(int index);
    void Load_Group_Search_List();
    void Show_Search_Screen();
    void Hide_Search_Screen();

protected:
    void onLoad() override;
    bool onUnload() override;
    bool saveChanges() override;

private:
    void buildControls();
    void buildSearchPanel();
    void setupGrid();
    tr::ui::GridTable makeTable(const CompetitorQuery &query);
    void markRow(int row);
    void clearMarkers();
    bool storedRowChanged(int index, const QStringList &cells) const;
    void afterLoad();
    bool handleKey(QObject *watched, QEvent *event);
    void closeEditorWithoutCommit();

    class KeyFilter;
    KeyFilter *keys_ = nullptr;

    CompetitorQuery competitorSql_;
    CompetitorSearch search_;
    QStringList eventCodes_;       // the F2 list's codes, by item data
    QStringList searchEventCodes_; // Combo1's codes, by position

    QGroupBox *Frame2_ = nullptr;
    tr::ui::GridEditor *Grid_ = nullptr;
    QAbstractButton *CmdAdd_ = nullptr;
    QAbstractButton *CmdSave_ = nullptr;
    QAbstractButton *cmdDel_ = nullptr;
    QAbstractButton *CmdViewSearch_ = nullptr;

    QGroupBox *FrameAG_ = nullptr;
    QListWidget *LstAG_ = nullptr;
    QLabel *Label1_ = nullptr;
    QAbstractButton *CmdGroupCancel_ = nullptr;

    QGroupBox *FrameSearch_ = nullptr;
    QLineEdit *SearchNo_ = nullptr;
    QLineEdit *SearchForename_ = nullptr;
    QLineEdit *SearchSurname_ = nullptr;
    QComboBox *eventChoice_ = nullptr;
    QLineEdit *SearchAgeFrom_ = nullptr;
    QLineEdit *SearchAgeTo_ = nullptr;
    QLineEdit *SearchTeacher_ = nullptr;
    QComboBox *Search_Registered_ = nullptr;
    QComboBox *SearchOrder_ = nullptr;
    QCheckBox *chk_winners_ = nullptr;
    QAbstractButton *CmdSearch_ = nullptr;
    QAbstractButton *CmdCancelSearch_ = nullptr;
};

} // namespace tr::entries
