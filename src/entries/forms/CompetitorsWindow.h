#pragma once
// The competitors of the current competition in an editable grid, with the
// event list opened by F2 and the search panel.
// Window form "frmCompetitors": its objectName, by which the tests find it.

#include "entries/Competitors.h"
#include "ui/GridRecords.h"
#include "ui/forms/GridWindow.h"

#include <QStringList>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace tr::entries {

class CompetitorsWindow : public tr::ui::GridWindow {
    Q_OBJECT
public:
    explicit CompetitorsWindow(QWidget *parent = nullptr);
    ~CompetitorsWindow() override;

    void refreshGrid();
    void setGridHeadings();
    void loadEventLookup();
    void showEventLookup();
    void hideEventLookup();
    bool isValidEvent(const QString &text) const;
    bool rowHasEmptyCell(int row) const;
    // Row change markers: a marked stored row is written back by the next save.
    bool rowMarked(int row) const;

    void deleteClicked() override;
    void eventChosen(int index);
    void eventCancelClicked();

    // The search panel.
    void viewSearchClicked();
    void searchClicked();
    void cancelSearchClicked();
    void searchEventChosen(int index);
    void registeredFilterChosen(int index);
    void searchOrderChosen(int index);
    void loadSearchEventList();
    void showSearchScreen();
    void hideSearchScreen();

protected:
    // The list's table, by the query the grid shows (all, or a search).
    tr::ui::GridTable gridTable() override { return makeTable(competitorSql_); }
    void onLoad() override;
    void loadGrid() override;
    bool saveChanges() override;

private:
    void buildControls();
    void buildSearchPanel();
    void setupGrid();
    tr::ui::GridTable makeTable(const CompetitorQuery &query);
    void markRow(int row);
    void clearMarkers();
    void afterLoad();
    bool handleKey(QObject *watched, QEvent *event);
    void closeEditorWithoutCommit();

    class KeyFilter;
    // The events the save or deletion being made could not total.
    tr::scrut::Retotals retotals_;
    KeyFilter *keys_ = nullptr;

    CompetitorQuery competitorSql_;
    CompetitorSearch search_;
    QStringList eventCodes_;       // the F2 list's codes, by item data
    QStringList searchEventCodes_; // Combo1's codes, by position

    QAbstractButton *viewSearchButton_ = nullptr;

    QGroupBox *eventFrame_ = nullptr;
    QListWidget *eventList_ = nullptr;
    QLabel *eventHint_ = nullptr;
    QAbstractButton *eventCancelButton_ = nullptr;

    QGroupBox *searchFrame_ = nullptr;
    QLineEdit *searchNumberEdit_ = nullptr;
    QLineEdit *searchForenameEdit_ = nullptr;
    QLineEdit *searchSurnameEdit_ = nullptr;
    QComboBox *searchEventChoice_ = nullptr;
    QLineEdit *searchAgeFromEdit_ = nullptr;
    QLineEdit *searchAgeToEdit_ = nullptr;
    QLineEdit *searchTeacherEdit_ = nullptr;
    QComboBox *registeredChoice_ = nullptr;
    QComboBox *orderChoice_ = nullptr;
    QCheckBox *winnersOnlyCheck_ = nullptr;
    QAbstractButton *searchButton_ = nullptr;
    QAbstractButton *cancelSearchButton_ = nullptr;
};

} // namespace tr::entries
