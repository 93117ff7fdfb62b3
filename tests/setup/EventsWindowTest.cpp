// The events window driven by its buttons, keys and category list.
#include "SetupFixtures.h"
#include "UserInput.h"

#include "platform/FailureLog.h"
#include "setup/AgeGroups.h"
#include "setup/forms/EventsWindow.h"
#include "ui/forms/GridEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

#include <memory>

namespace {

using tr::gui::Answer;
using tr::setup::EventsWindow;
namespace app = tr::app;
namespace G = tr::setup::AgeGroupCol;

// Sends the press and then the release straight through QApplication::sendEvent, so the widget has
// handled both before keyTo returns and nothing waits in the event queue. `text` carries the typed
// character and stays empty for keys such as F2 or Return.
void keyTo(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString()) {
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &up);
}

// Each test starts with the competition "Cowal" opened and a second competition "Luss" held in
// `other`. Events stored under `other` must never reach the window or the counts. The helpers read
// the grid directly, or count rows straight from the database, to check what the window stored.
class EventsWindowTest : public trtest::WindowFixture<EventsWindow> {
protected:
    void SetUp() override {
        // The base SetUp runs before anything here touches db().
        WindowFixture::SetUp();
        comp = openCompetition(QStringLiteral("Cowal"), true);
        other = trtest::addCompetition(db(), QStringLiteral("Luss"));
    }

    // Shown and active, so focus moves as the user's would.
    EventsWindow &openWindow() {
        // Assigning a new window destroys any window left by an earlier call in the same test, so
        // each loop pass that calls openWindow starts from what is stored. A failed load() is
        // reported, but the window is still returned.
        window_ = std::make_unique<EventsWindow>();
        window_->show();
        window_->activateWindow();
        QApplication::setActiveWindow(window_.get());
        EXPECT_TRUE(window_->load());
        return *window_;
    }
    // grid(), flex() and edit() dereference window_, so they are valid only after openWindow.
    // flex() takes keys while no cell is being edited; edit() is the editor of the open cell.
    tr::ui::GridEditor &grid() { return *window_->grid(); }
    QWidget *flex() { return grid().grid(); }
    QWidget *edit() { return grid().editor(); }

    // Every event is stored under `comp` with six prizes and Split H/N set to N. A null title is
    // passed as a null QVariant, so the stored title is NULL rather than an empty string.
    qint64 addEvent(const QString &name, const QString &code, const QString &category = QStringLiteral("H"),
                    const QString &title = QString()) {
        return trtest::insertEvent(db(), comp, name, code, category,
                                   {{QStringLiteral("no_prizes"), 6},
                                    {QStringLiteral("split_overalls"), QStringLiteral("N")},
                                    {QStringLiteral("championship_title"), title.isNull() ? QVariant() : QVariant(title)}});
    }
    // Adds one competitor_groups row and one overall_results row for competitor 7 under the group
    // code. references(code) then reads 2 until deleting that event removes both rows.
    void referTo(const QString &code) {
        db().exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) VALUES (?, 7, "
                                 "?)"),
                  {comp, code});
        db().exec(QStringLiteral("INSERT INTO overall_results (competition_id, group_id, competitor_id) VALUES (?, ?, "
                                 "7)"),
                  {comp, code});
    }
    int references(const QString &code) {
        // The numbered parameters ?1 and ?2 let one pair of bound values serve both subqueries;
        // the result is the sum of the two tables' counts for the code.
        return db()
            .scalar(QStringLiteral("SELECT (SELECT count(*) FROM competitor_groups WHERE competition_id = ?1 AND "
                                   "group_id = ?2) + (SELECT count(*) FROM overall_results WHERE competition_id = ?1 "
                                   "AND group_id = ?2)"),
                    {comp, code})
            .toInt();
    }
    int events() {
        // Counts only the open competition's events, so rows belonging to `other` never change the
        // result.
        return db().scalar(QStringLiteral("SELECT count(*) FROM age_groups WHERE competition_id = ?"), {comp}).toInt();
    }
    // Sets the cells directly, without opening the editor; the category defaults to "H".
    void fillRow(int row, const QString &name, const QString &code, const QString &category = QStringLiteral("H")) {
        grid().setText(row, G::Name, name);
        grid().setText(row, G::Code, code);
        grid().setText(row, G::Category, category);
    }

    int comp = 0;
    int other = 0;
};

// Rows 0 and 1 are the two heading rows, and row 2 is the single blank data row, which gives three
// rows. Column 0 has width 0; a later test shows it holds the competition id.
TEST_F(EventsWindowTest, OpensOnACompetitionWithoutEventsWithTwoHeadingRowsAndTheDefaults) {
    auto &w = openWindow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Cowal - Events"));
    ASSERT_EQ(grid().rows(), 3);
    ASSERT_EQ(grid().cols(), 13);
    struct Column {
        int col;
        const char *top;
        const char *second;
        int width;
        const char *value; // data row 2
    };
    const Column columns[] = {
        {1, "Age Group Name", "", 4200, ""}, {2, "Code", "", 800, ""},          {3, "Dance", "Category", 1300, ""},
        {4, "No", "Prizes", 700, "6"},       {5, "Split", "H/N", 550, "N"},     {6, "Split", "Ages", 550, "N"},
        {7, "Championship", "Title", 2000, ""}, {8, "Open", "Closed", 750, ""}, {9, "No O'all", "Prizes", 850, "1"},
        {10, "Dancer", "Order", 750, "A"},   {11, "Group", "Order", 750, ""},   {12, "Inc T", "Fling", 750, "Y"},
    };
    // SCOPED_TRACE names the column in every failure inside this loop.
    for (const Column &c : columns) {
        SCOPED_TRACE(c.col);
        EXPECT_EQ(grid().text(0, c.col), QString::fromLatin1(c.top));
        EXPECT_EQ(grid().text(1, c.col), QString::fromLatin1(c.second));
        EXPECT_EQ(grid().colWidth(c.col), c.width);
        EXPECT_EQ(grid().text(2, c.col), QString::fromLatin1(c.value));
    }
    EXPECT_EQ(grid().colWidth(0), 0);
    EXPECT_EQ(grid().grid()->toolTip(), QStringLiteral("Use arrow keys to navigate"));
    // The category frame stays hidden until F2 is pressed on a category cell.
    EXPECT_FALSE(control<QGroupBox>("frmCat")->isVisible());
    EXPECT_FALSE(w.changed());

    // The blank row has empty cells: Add only moves to it.
    control("CmdAdd")->click();
    // Add leaves the row count at 3, moves to Name and opens no editor.
    EXPECT_EQ(grid().rows(), 3);
    EXPECT_EQ(grid().row(), 2);
    EXPECT_EQ(grid().col(), 1);
    EXPECT_FALSE(grid().isEditing());
}

// Expected order: the untitled Alpha and Zebra first, by name, then Open with its title SCOTTISH.
// Elsewhere belongs to `other` and must not appear, which makes five rows in all.
TEST_F(EventsWindowTest, StoredEventsShowInTitleThenNameOrder) {
    addEvent(QStringLiteral("Zebra"), QStringLiteral("Z1"));
    addEvent(QStringLiteral("Open"), QStringLiteral("O1"), QStringLiteral("C"), QStringLiteral("SCOTTISH"));
    addEvent(QStringLiteral("Alpha"), QStringLiteral("A1"));
    trtest::insertEvent(db(), other, QStringLiteral("Elsewhere"), QStringLiteral("X1"), QStringLiteral("H"),
                        {{QStringLiteral("no_prizes"), 6}, {QStringLiteral("split_overalls"), QStringLiteral("N")}});
    openWindow();
    ASSERT_EQ(grid().rows(), 5);
    EXPECT_EQ(grid().text(2, 1), QStringLiteral("Alpha"));
    EXPECT_EQ(grid().text(3, 1), QStringLiteral("Zebra"));
    EXPECT_EQ(grid().text(4, 1), QStringLiteral("Open"));
    EXPECT_EQ(grid().text(4, G::Title), QStringLiteral("SCOTTISH"));
    // The grid shows 6 for No O'all Prizes, matching no_prizes, though addEvent sets no value for
    // that column.
    EXPECT_EQ(grid().text(2, G::OverallPrizes), QStringLiteral("6"));
    EXPECT_EQ(grid().text(2, G::OrderBy), QString());
    EXPECT_EQ(grid().text(2, G::SplitAges), QStringLiteral("N"));
}

// The SQL CREATE TABLE ... AS SELECT copies the columns but none of their constraints or defaults,
// so after the rename age_groups accepts the NULLs inserted below.
TEST_F(EventsWindowTest, MissingValuesOfAnOlderDatabaseAreCleanedOnOpenAndStoredOnSave) {
    // Older databases allowed NULL Split Ages and No O'all Prizes.
    db().execScript(QStringLiteral("CREATE TABLE lax AS SELECT * FROM age_groups; DROP TABLE age_groups; "
                                   "ALTER TABLE lax RENAME TO age_groups;"));
    db().exec(QStringLiteral("INSERT INTO age_groups (group_id, competition_id, age_group, competition_group_id, "
                             "category, no_prizes, split_overalls, split_ages, no_overall_prizes, dancer_order, "
                             "inc_t_fling) VALUES (1, ?, 'Old', 'O1', 'H', 6, 'N', NULL, NULL, 'A', 'Y')"),
              {comp});
    db().exec(QStringLiteral("INSERT INTO age_groups (group_id, competition_id, age_group, competition_group_id, "
                             "split_ages) VALUES (2, ?, 'Theirs', 'T1', NULL)"),
              {other});
    auto stored = [this](const char *column, int competition) {
        // ifnull turns NULL into the text 'NULL', so a missing value reads differently from an
        // empty string.
        return db().scalar(QStringLiteral("SELECT ifnull(%1, 'NULL') FROM age_groups WHERE competition_id = ?")
                               .arg(QLatin1String(column)),
                           {competition});
    };
    auto &w = openWindow();
    // Split Ages is already written as N when the window loads, yet changed() stays false.
    EXPECT_EQ(stored("split_ages", comp).toString(), QStringLiteral("N")) << "before anything is saved";
    EXPECT_EQ(stored("split_ages", other).toString(), QStringLiteral("NULL"));
    EXPECT_EQ(grid().text(2, G::SplitAges), QStringLiteral("N"));
    EXPECT_EQ(grid().text(2, G::OverallPrizes), QStringLiteral("6"));
    EXPECT_FALSE(w.changed());

    // The save stores 6 for No O'all Prizes, which is this row's Prizes value.
    control("CmdSave")->click();
    EXPECT_TRUE(bottomLine_.said(QStringLiteral("Changes Saved!")));
    EXPECT_EQ(stored("no_overall_prizes", comp).toInt(), 6);
}

TEST_F(EventsWindowTest, NewEventsAreStoredUpperCasedAndShownAfterTheReload) {
    auto &w = openWindow();
    // Everything here is typed in lower case. After the reload the code, category, title and split
    // value come back upper-cased, while the name keeps its case.
    fillRow(2, QStringLiteral("Girls' 8 & under"), QStringLiteral("g8"), QStringLiteral("h"));
    grid().setText(2, G::Title, QStringLiteral("open"));
    grid().setText(2, G::SplitOveralls, QStringLiteral("y"));
    // Add on a filled last row appends row 3, opens its Name editor, puts the competition id in
    // column 0 and fills the six defaults checked below.
    control("CmdAdd")->click();
    ASSERT_EQ(grid().rows(), 4);
    ASSERT_TRUE(grid().isEditing());
    EXPECT_EQ(grid().row(), 3);
    EXPECT_EQ(grid().col(), 1);
    EXPECT_EQ(grid().text(3, 0), QString::number(comp));
    const QStringList defaults = {QStringLiteral("6"), QStringLiteral("N"), QStringLiteral("N"),
                                  QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("Y")};
    const int defaultCols[] = {G::Prizes, G::SplitOveralls, G::SplitAges, G::OverallPrizes, G::DancerOrder,
                               G::IncTFling};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(grid().text(3, defaultCols[i]), defaults[i]) << defaultCols[i];
    // The editor is still open, so "Boys" reaches the cell only because the save commits the open
    // edit.
    grid().editor()->setText(QStringLiteral("Boys")); // the save commits the open edit
    grid().setText(3, G::Code, QStringLiteral("b10"));
    grid().setText(3, G::Category, QStringLiteral("PS"));
    grid().setText(3, G::OrderBy, QStringLiteral("4"));
    control("CmdSave")->click();

    // Only the last bottom-line message is compared.
    EXPECT_EQ(bottomLine_.lines.value(bottomLine_.lines.size() - 1), QStringLiteral("Changes Saved!"));
    EXPECT_EQ(events(), 2);
    EXPECT_FALSE(w.changed());
    // Boys (no title) sorts before the event titled OPEN.
    ASSERT_EQ(grid().rows(), 4);
    EXPECT_EQ(grid().text(2, 1), QStringLiteral("Boys"));
    EXPECT_EQ(grid().text(2, G::Code), QStringLiteral("B10"));
    EXPECT_EQ(grid().text(2, G::OrderBy), QStringLiteral("4"));
    EXPECT_EQ(grid().text(3, 1), QStringLiteral("Girls' 8 & under"));
    EXPECT_EQ(grid().text(3, G::Code), QStringLiteral("G8"));
    EXPECT_EQ(grid().text(3, G::Category), QStringLiteral("H"));
    EXPECT_EQ(grid().text(3, G::Title), QStringLiteral("OPEN"));
    EXPECT_EQ(grid().text(3, G::SplitOveralls), QStringLiteral("Y"));
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT orderby FROM age_groups WHERE competition_group_id = 'G8'")).isNull());

    // Saving again without a change writes the same rows and confirms.
    messages_.clear();
    bottomLine_.clear();
    control("CmdSave")->click();
    EXPECT_TRUE(bottomLine_.said(QStringLiteral("Changes Saved!")));
    EXPECT_EQ(events(), 2);
}

TEST_F(EventsWindowTest, CodesThatDifferOnlyInCaseAreRefusedBeforeAnythingIsWritten) {
    addEvent(QStringLiteral("Under 8"), QStringLiteral("U8"));
    auto &w = openWindow();
    grid().setText(2, 1, QStringLiteral("Renamed"));
    control("CmdAdd")->click();
    // Closes the Name editor that Add opened before cells are set directly.
    grid().commitEdit();
    // The code "u8" differs from the stored "U8" only in case, and the save refuses it as a
    // duplicate.
    fillRow(3, QStringLiteral("Other"), QStringLiteral("u8"));
    control("CmdSave")->click();
    ASSERT_TRUE(messages_.last());
    EXPECT_EQ(messages_.last()->text,
              QStringLiteral("You have entered a duplicate group code!. Please re-enter unique ones."));
    EXPECT_EQ(messages_.last()->title, QStringLiteral("Validation Error"));
    EXPECT_EQ(messages_.last()->icon, tr::gui::Icon::Exclamation);
    EXPECT_EQ(events(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT age_group FROM age_groups")).toString(), QStringLiteral("Under 8"));
    EXPECT_TRUE(w.changed());

    // A new event typed without a code is refused as its code cell refuses
    // it, the cell open to correct.
    grid().setText(3, G::Code, QString());
    messages_.clear();
    control("CmdSave")->click();
    ASSERT_TRUE(messages_.last());
    EXPECT_TRUE(messages_.last()->text.startsWith(QStringLiteral("All fields are required!")));
    // The refusal leaves the editor open on the empty code cell of row 3.
    EXPECT_TRUE(grid().isEditing());
    EXPECT_EQ(grid().editRow(), 3);
    EXPECT_EQ(grid().editCol(), G::Code);
    EXPECT_EQ(events(), 1);
}

// A trigger refuses only the insert of "Second". After the failure, not even "First" stays stored.
// Once the name is changed, a second save inserts both rows, each exactly once.
TEST_F(EventsWindowTest, AFailedSaveNamesTheRowAndASecondSaveInsertsEachRowOnce) {
    auto &w = openWindow();
    fillRow(2, QStringLiteral("First"), QStringLiteral("F1"));
    control("CmdAdd")->click();
    grid().commitEdit();
    fillRow(3, QStringLiteral("Second"), QStringLiteral("S1"));
    // RAISE(ABORT) inside a BEFORE INSERT trigger makes that insert fail with the text "refused";
    // the WHEN clause limits this to the name "Second".
    db().execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON age_groups "
                                   "WHEN NEW.age_group = 'Second' BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    control("CmdSave")->click();

    ASSERT_TRUE(messages_.last());
    EXPECT_EQ(messages_.last()->text,
              QStringLiteral("There was an error updating event: Second\r\n"
                             "Please ensure that that all fields have values entered and that 'Event Code' is "
                             "unique!'\r\n"
                             "Please fix this record and save again, otherwise you may lose some data!\r\n"
                             "If problems persist, try deleting this record or closing this window!"));
    EXPECT_EQ(messages_.last()->title, QStringLiteral("Data Error"));
    // The grid moves to the Name cell of the row that failed.
    EXPECT_EQ(grid().row(), 3);
    EXPECT_EQ(grid().col(), 1);
    // Zero rows: First was not kept, though it comes before Second.
    EXPECT_EQ(events(), 0);
    EXPECT_TRUE(w.changed());

    grid().setText(3, 1, QStringLiteral("Second, fixed"));
    control("CmdSave")->click();
    // Two rows, not three, so First was not inserted twice.
    EXPECT_EQ(events(), 2);
    EXPECT_FALSE(w.changed());
}

TEST_F(EventsWindowTest, ACategoryNoLongerThereStopsTheSaveAtItsCell) {
    // DNC9 is a category the lookup list does not hold, unlike H or C.
    addEvent(QStringLiteral("Own set"), QStringLiteral("O1"), QStringLiteral("DNC9"));
    openWindow();
    grid().setText(2, 1, QStringLiteral("Renamed"));
    control("CmdAdd")->click();
    grid().commitEdit();
    fillRow(3, QStringLiteral("New"), QStringLiteral("N1"));
    tr::installFailureLog(folder(), {});
    control("CmdSave")->click();
    // The user's to correct, not a failure: nothing is logged.
    EXPECT_FALSE(QFile::exists(tr::failureLogPath()));
    tr::installFailureLog(QString(), {});

    ASSERT_TRUE(messages_.last());
    EXPECT_EQ(messages_.last()->text, QStringLiteral("You must select an existing category. (Use 'F2' for list)"));
    EXPECT_EQ(messages_.last()->title, QStringLiteral("Validation Error"));
    // The save stops at the stored row's category cell, before row 3 is looked at.
    EXPECT_EQ(grid().row(), 2);
    EXPECT_EQ(grid().col(), G::Category);
    EXPECT_EQ(events(), 1); // the new row is not stored either
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT age_group FROM age_groups")).toString(), QStringLiteral("Own set"));
}

TEST_F(EventsWindowTest, DeletingAStoredEventKeepsNewRowsForTheNextSave) {
    addEvent(QStringLiteral("Alpha"), QStringLiteral("P1"));
    addEvent(QStringLiteral("Beta"), QStringLiteral("P2"));
    referTo(QStringLiteral("P1"));
    referTo(QStringLiteral("P2"));
    auto &w = openWindow();
    control("CmdAdd")->click();
    grid().commitEdit();
    // Gamma is a new row that has not been saved and sits below the two stored rows.
    fillRow(4, QStringLiteral("Gamma"), QStringLiteral("P3"));

    // No changes nothing.
    grid().setCurrent(2, 1);
    messages_.answer(Answer::No);
    control("cmdDel")->click();
    ASSERT_TRUE(messages_.last());
    EXPECT_EQ(messages_.last()->text, QStringLiteral("Are you sure you want to delete Event? \r\n"
                                                     "It will also delete all associated results."));
    EXPECT_EQ(messages_.last()->title, QStringLiteral("Deletion Confirmation"));
    EXPECT_EQ(events(), 2);
    EXPECT_EQ(grid().rows(), 5);

    // Yes deletes Alpha at once, by the code it is stored with, not the one typed over it.
    grid().setText(2, G::Code, QStringLiteral("P2"));
    grid().setCurrent(2, 1);
    messages_.answer(Answer::Yes);
    control("cmdDel")->click();
    // The delete reaches the database at once, without waiting for Save.
    EXPECT_EQ(events(), 1);
    EXPECT_EQ(references(QStringLiteral("P1")), 0);
    EXPECT_EQ(references(QStringLiteral("P2")), 2);
    ASSERT_EQ(grid().rows(), 4);
    EXPECT_EQ(grid().text(2, 1), QStringLiteral("Beta"));
    EXPECT_EQ(grid().text(3, 1), QStringLiteral("Gamma"));
    // The window stays changed because Gamma is still unsaved.
    EXPECT_TRUE(w.changed());

    control("CmdSave")->click();
    // The next Save then inserts Gamma, exactly once.
    EXPECT_EQ(events(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM age_groups WHERE competition_group_id = 'P3'")).toInt(),
              1);
}

TEST_F(EventsWindowTest, DeletingTheOnlyEventLeavesTheBlankRowWithItsDefaults) {
    addEvent(QStringLiteral("Only"), QStringLiteral("P1"));
    referTo(QStringLiteral("P1"));
    auto &w = openWindow();
    grid().setText(2, 1, QStringLiteral("Edited"));
    grid().setChanged(true);
    grid().setCurrent(2, 1);
    messages_.answer(Answer::Yes);
    control("cmdDel")->click();

    EXPECT_EQ(events(), 0);
    EXPECT_EQ(references(QStringLiteral("P1")), 0);
    ASSERT_EQ(grid().rows(), 3);
    for (int c : {1, 2, 3, 7, 8, 11})
        EXPECT_EQ(grid().text(2, c), QString()) << c;
    EXPECT_EQ(grid().text(2, G::Prizes), QStringLiteral("6"));
    EXPECT_EQ(grid().text(2, G::SplitOveralls), QStringLiteral("N"));
    EXPECT_EQ(grid().text(2, G::SplitAges), QStringLiteral("N"));
    EXPECT_EQ(grid().text(2, G::OverallPrizes), QStringLiteral("1"));
    EXPECT_EQ(grid().text(2, G::DancerOrder), QStringLiteral("A"));
    EXPECT_EQ(grid().text(2, G::IncTFling), QStringLiteral("Y"));
    EXPECT_EQ(grid().text(0, 1), QStringLiteral("Age Group Name"));
    EXPECT_EQ(grid().text(1, 3), QStringLiteral("Category"));
    EXPECT_FALSE(w.changed());

    // Saving the untouched blank row stores no event.
    control("CmdSave")->click();
    EXPECT_TRUE(bottomLine_.said(QStringLiteral("Changes Saved!")));
    EXPECT_EQ(events(), 0);
}

TEST_F(EventsWindowTest, F2OnTheCategoryOpensTheListAndAChoiceGoesIntoTheCell) {
    // The blank row of a competition without events: its category is still empty.
    auto &w = openWindow();
    // The list is filled on load, before F2 is ever pressed.
    auto *list = control<QListWidget>("LstCatLookup");
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Championship"));
    EXPECT_EQ(list->item(3)->text(), QStringLiteral("Primary Dances"));

    // F2 on any column other than Category opens the plain editor without the list.
    grid().setCurrent(2, G::Code);
    keyTo(flex(), Qt::Key_F2);
    EXPECT_TRUE(grid().isEditing());
    EXPECT_FALSE(list->isVisible());
    grid().commitEdit();
    grid().setChanged(false);
    grid().setCurrent(2, G::Category);
    keyTo(flex(), Qt::Key_F2);
    EXPECT_TRUE(control<QGroupBox>("frmCat")->isVisible());
    EXPECT_TRUE(list->isVisible());
    // The remembered row and column are the cell the list will fill.
    EXPECT_EQ(w.rememberedRow(), 2);
    EXPECT_EQ(w.rememberedCol(), G::Category);
    EXPECT_TRUE(list->hasFocus());

    // The choice writes the code "H" into the remembered cell and reopens its editor with the
    // whole text selected, so the next key replaces it.
    w.categoryChosen(1); // Highland
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(grid().text(2, G::Category), QStringLiteral("H"));
    ASSERT_TRUE(grid().isEditing());
    EXPECT_EQ(grid().editor()->text(), QStringLiteral("H"));
    EXPECT_EQ(grid().editor()->selectedText(), QStringLiteral("H"));
    EXPECT_TRUE(w.changed());
    EXPECT_TRUE(messages_.shown().empty()); // no check refused anything on the way

    // F2 in the open editor shows the list again; leaving it hides it.
    keyTo(edit(), Qt::Key_F2);
    ASSERT_TRUE(list->isVisible());
    // Moving focus back to the grid hides both the list and its frame, and the chosen value stays
    // in the cell.
    flex()->setFocus();
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(control<QGroupBox>("frmCat")->isVisible());
    EXPECT_EQ(grid().row(), 2);
    EXPECT_EQ(grid().col(), G::Category);
    EXPECT_EQ(grid().text(2, G::Category), QStringLiteral("H"));
}

// Keys typed faster than the window handles them all wait in its queue
// before the first is handled. Through the category list (F2, Down, Enter)
// they store what they store typed one at a time; what is typed at once
// after a choice goes into the editor opened on it.
TEST_F(EventsWindowTest, KeysTypedAheadThroughTheCategoryListStoreWhatTheyStoreOneAtATime) {
    addEvent(QStringLiteral("Ó Súilleabháin & Co"), QStringLiteral("U12"), QStringLiteral("C"));
    const struct {
        const char *keys;
        const char *category;
    } cases[] = {
        {"F2 Down Enter Tab", "H"},
        {"F2 Down Enter PRI | Tab", "PRI"},
        {"F2 Down Down Down Enter F2 Up Enter Tab", "PS"},
    };
    // Each key string runs twice, once through typeAhead and once key by key; both runs must store
    // the same category.
    for (const auto &c : cases)
        for (const bool ahead : {false, true}) {
            SCOPED_TRACE(std::string(c.keys) + (ahead ? " typed ahead" : " one at a time"));
            db().exec(QStringLiteral("UPDATE age_groups SET category = 'C'"));
            messages_.clear();
            // A fresh window each pass, so every run starts from what the database holds.
            auto &w = openWindow();
            ASSERT_TRUE(trtest::activate(&w));
            flex()->setFocus();
            grid().setCurrent(2, G::Category);
            const auto keys = trtest::strokes(QLatin1String(c.keys));
            if (ahead)
                trtest::typeAhead(flex(), keys);
            else
                trtest::typeOneByOne(flex(), keys);
            // No message box may appear while the keys are handled.
            EXPECT_TRUE(messages_.shown().empty()) << messages_.last()->text.toStdString();
            control("CmdSave")->click();
            // Save is clicked, and the category read back from the database must match the case.
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT category FROM age_groups WHERE competition_id = ?"), {comp})
                          .toString(),
                      QLatin1String(c.category));
        }
}

// Destroying the window takes the focus off the open category list after the
// window's own part is gone: the list's focus watch must be gone by then (the
// sanitizer build stops on it otherwise).
TEST_F(EventsWindowTest, ClosingWithTheCategoryListOpenAsksNothingOfTheGoneWindow) {
    openWindow();
    grid().setCurrent(2, G::Category);
    keyTo(flex(), Qt::Key_F2);
    // The list holds the focus at the moment the window is destroyed.
    ASSERT_TRUE(control<QListWidget>("LstCatLookup")->hasFocus());
    // Destroying the window here is the step under test; no message may be shown while it happens.
    window_.reset();
    EXPECT_TRUE(messages_.shown().empty());
}

// In each case a key opens the editor and Return refuses the typed text with that column's message
// and title. The editor stays open and the cell is unchanged. A valid value then goes in with Tab.
TEST_F(EventsWindowTest, TheEditorRefusesTextsTheColumnDoesNotTake) {
    addEvent(QStringLiteral("Alpha"), QStringLiteral("A1"));
    openWindow();
    struct Case {
        int col;
        int key;
        const char *text;
        const char *message;
        tr::gui::Icon icon;
        const char *title;
    };
    // Delete empties the No O'all Prizes editor; the empty text is what gets refused.
    const Case cases[] = {
        {G::Prizes, Qt::Key_0, "0", "Value must be greater than 1!", tr::gui::Icon::Exclamation, "Validation Error"},
        {G::OrderBy, Qt::Key_A, "a", "Group Order must be a numberic value", tr::gui::Icon::None, "Tallyreel"},
        {G::OverallPrizes, Qt::Key_Delete, "", "Invalid Number! Re-enter or Hit <Escape> to exit",
         tr::gui::Icon::Exclamation, "Validation Error"},
        {G::Category, Qt::Key_X, "x", "You must select an existing category. 'H' and 'C' are valid or use 'F2' for list",
         tr::gui::Icon::Exclamation, "Validation Error"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.col);
        messages_.clear();
        const QString before = grid().text(2, k.col);
        grid().setCurrent(2, k.col);
        keyTo(flex(), k.key, Qt::NoModifier, QString::fromLatin1(k.text));
        ASSERT_TRUE(grid().isEditing());
        keyTo(edit(), Qt::Key_Return);
        ASSERT_TRUE(messages_.last());
        EXPECT_EQ(messages_.last()->text, QString::fromLatin1(k.message));
        EXPECT_EQ(messages_.last()->icon, k.icon);
        EXPECT_EQ(messages_.last()->title, QString::fromLatin1(k.title));
        EXPECT_TRUE(grid().isEditing());
        EXPECT_EQ(grid().text(2, k.col), before);
        // A good value goes in as typed.
        grid().editor()->setText(QStringLiteral("2"));
        if (k.col == G::Category)
            grid().editor()->setText(QStringLiteral("c"));
        keyTo(edit(), Qt::Key_Tab);
        EXPECT_FALSE(grid().isEditing());
        EXPECT_EQ(grid().text(2, k.col), k.col == G::Category ? QStringLiteral("c") : QStringLiteral("2"));
    }
}

// Opening the editor and leaving it with Tab, text unchanged, still marks the window changed, so
// closing asks the save question.
TEST_F(EventsWindowTest, OpeningTheEditorCountsAsAChangeAndClosingAsksToSave) {
    addEvent(QStringLiteral("Alpha"), QStringLiteral("A1"));
    auto &w = openWindow();
    grid().setCurrent(2, 1);
    keyTo(flex(), Qt::Key_F2);
    keyTo(edit(), Qt::Key_Tab); // same text
    EXPECT_EQ(grid().text(2, 1), QStringLiteral("Alpha"));
    EXPECT_TRUE(w.changed());
    messages_.answer(Answer::No);
    // With No as the answer, close() returns true: the window closes without saving.
    EXPECT_TRUE(w.close());
    ASSERT_TRUE(messages_.last());
    EXPECT_EQ(messages_.last()->text, QStringLiteral("Do you want to save your changes? "));
    EXPECT_EQ(messages_.last()->title, QStringLiteral("Save Changes Confirmation"));
}

// Add will not append while the last row has no Split Ages. It only moves to that row's Name cell,
// and once N is filled in, Add appends and opens the editor.
TEST_F(EventsWindowTest, AddSelectsTheLastRowWhileItLacksASplitAgesValue) {
    openWindow();
    fillRow(2, QStringLiteral("Alpha"), QStringLiteral("A1"));
    grid().setText(2, G::SplitAges, QString());
    grid().setCurrent(2, G::Title);
    control("CmdAdd")->click();
    EXPECT_EQ(grid().rows(), 3);
    EXPECT_EQ(grid().row(), 2);
    EXPECT_EQ(grid().col(), 1);
    grid().setText(2, G::SplitAges, QStringLiteral("N"));
    control("CmdAdd")->click();
    EXPECT_EQ(grid().rows(), 4);
    EXPECT_TRUE(grid().isEditing());
}

} // namespace
