// The competitor list driven by keys, buttons and the search panel, on a
// temporary database.
#include "BottomLine.h"
#include "EntriesFixture.h"
#include "UserInput.h"

#include "app/State.h"
#include "entries/Competitors.h"
#include "entries/forms/CompetitorsWindow.h"
#include "platform/gui/MessageBox.h"
#include "ui/forms/GridEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

#include <memory>

namespace {

using namespace tr::entries;
using tr::gui::Answer;

// Sends the press and the release straight to the widget with QApplication::sendEvent, so its
// handlers have run when this returns. The text carries the typed character, which key codes alone
// lack for letters outside ASCII.
void keyTo(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString()) {
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &up);
}

// Fixture on the application's database that opens the real CompetitorsWindow on comp, answers its
// message boxes from msgs and records its bottom-line notices in line.
class CompetitorsWindowTest : public entriestest::Competition<trtest::AppDb> {
protected:
    void SetUp() override {
        Competition::SetUp();
        // Three events for the event list and the event checks: U12 and U14 without a title, and
        // C1 with one. They are listed as " Under 12", " Under 14" and "Scottish Adult".
        addEvent(QStringLiteral("U12"), QStringLiteral("Under 12"));
        addEvent(QStringLiteral("U14"), QStringLiteral("Under 14"));
        addEvent(QStringLiteral("C1"), QStringLiteral("Adult"), QStringLiteral("Scottish"));
    }
    // The window is destroyed first, while the application state and database it was opened on
    // still exist. The state is then reset so the next test starts without a current competition.
    void TearDown() override {
        window_.reset();
        tr::app::Reset_State();
        Competition::TearDown();
    }

    // Stores a competitor in comp before the window opens; a null age is stored NULL.
    void add(int n, const char *forename, const char *surname, QVariant age = QVariant(), QStringList events = {}) {
        CompetitorRecord r = entriestest::dancer(n, QLatin1String(forename), QLatin1String(surname), events);
        r.age = age;
        saveCompetitor(db(), comp, r);
    }

    // The window takes its competition from the application state, so the id, narrowed to qint16,
    // and the name are set before it is built; the name gives the title "Cowal - Competitors".
    // Calling this again destroys the previous window, and g, grid and edit are repointed to the
    // new one.
    CompetitorsWindow &openWindow() {
        tr::app::Current_Competition_Id = qint16(comp);
        tr::app::Current_Competition_Name = QStringLiteral("Cowal");
        window_ = std::make_unique<CompetitorsWindow>();
        window_->show();
        window_->activateWindow();
        EXPECT_TRUE(window_->isLoaded());
        g = window_->grid();
        grid = g->grid();
        edit = g->editor();
        return *window_;
    }
    // Looks up a child by object name. A missing one is reported under its name and comes back
    // null.
    template <class T = QAbstractButton> T *control(const char *name) {
        T *w = window_->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Types into a cell through the editor (Delete opens it empty) and leaves it with Tab.
    void typeCell(int row, int col, const QString &text) {
        // Delete opens the editor empty. The text is then set whole, and Tab leaves the cell,
        // which runs the cell checks just as a typed value would.
        g->setCurrent(row, col);
        keyTo(grid, Qt::Key_Delete);
        edit->setText(text);
        keyTo(edit, Qt::Key_Tab);
    }
    // Reads one column of the stored competitor. A competitor no longer stored reads as an empty
    // string in the deletion test below.
    QString field(int n, const char *name) { return column(comp, n, name).toString(); }
    // The competitor's entries by code.
    QStringList groupsOf(int n) {
        // Sorted so a comparison does not depend on the order the entries are stored in.
        QStringList out = Competition::groupsOf(comp, n);
        out.sort();
        return out;
    }
    QList<int> shownNumbers() {
        QList<int> out;
        // Row 0 holds the headings, and a blank row's number reads as 0.
        for (int r = 1; r < g->rows(); ++r)
            out << g->text(r, ColNumber).toInt();
        return out;
    }
    // The whole message a failed save shows, with the offending number after the first sentence.
    // It is compared as a single string, so its line breaks and wording must match exactly.
    QString saveErrorFor(const QString &number) {
        return QStringLiteral("There was an error updating Competitor Number: ") + number +
               QStringLiteral("\r\nPlease ensure that the Number, Forename and Surname are entered and that 'Number "
                              "Field' is unique!'\r\nPlease fix this record and save again, otherwise you may loose "
                              "some data!\r\nIf problems persist, try deleting this record or closing this window!");
    }

    // Answers each message box from a script and records each one shown, with its text and title.
    tr::gui::ScriptedMessages msgs;
    trtest::BottomLine line;
    std::unique_ptr<CompetitorsWindow> window_;
    // Set by openWindow and null until it is called.
    tr::ui::GridEditor *g = nullptr;
    QTableWidget *grid = nullptr;
    QLineEdit *edit = nullptr;
};

} // namespace

// An empty competition shows the heading row and one blank row over 25 columns, with column 0
// hidden at width 0. Searching stays disabled until a competitor is stored, and saving the typed
// row enables it.
TEST_F(CompetitorsWindowTest, AnEmptyCompetitionShowsOneBlankRowThatStartsACompetitor) {
    auto &w = openWindow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Cowal - Competitors"));
    EXPECT_EQ(g->rows(), 2);
    EXPECT_EQ(g->cols(), 25);
    EXPECT_EQ(g->text(0, 1), QStringLiteral("Num"));
    EXPECT_EQ(g->text(0, 8), QStringLiteral("ZIP"));
    EXPECT_EQ(g->text(0, 24), QStringLiteral("GRP8"));
    EXPECT_EQ(g->colWidth(2), 1250);
    EXPECT_EQ(g->colWidth(0), 0);
    EXPECT_FALSE(control("CmdViewSearch")->isEnabled());
    EXPECT_FALSE(control<QGroupBox>("FrameSearch")->isVisible());
    EXPECT_FALSE(control<QGroupBox>("FrameAG")->isVisible());
    EXPECT_FALSE(w.changed());

    typeCell(1, ColNumber, QStringLiteral("12"));
    typeCell(1, ColForename, QStringLiteral("Mairi"));
    typeCell(1, ColSurname, QStringLiteral("O'Neill"));
    typeCell(1, ColPostcode, QStringLiteral("pa34 4xx"));
    EXPECT_EQ(g->text(1, ColPostcode), QStringLiteral("PA34 4XX")); // upper-cased at once
    typeCell(1, ColGroup1, QStringLiteral("u12"));
    // saveClicked reports whether the save succeeded.
    ASSERT_TRUE(w.saveClicked());

    EXPECT_EQ(field(12, "surname"), QStringLiteral("O'Neill"));
    EXPECT_EQ(field(12, "group_id1"), QStringLiteral("U12"));
    EXPECT_EQ(groupsOf(12), QStringList{QStringLiteral("U12")});
    EXPECT_TRUE(line.said(QStringLiteral("Changes Saved!")));
    EXPECT_TRUE(control("CmdViewSearch")->isEnabled());
    EXPECT_FALSE(w.changed());
}

// A name typed key by key keeps its first letter in any script.
TEST_F(CompetitorsWindowTest, NamesTypedKeyByKeyKeepTheirFirstLetter) {
    auto &w = openWindow();
    typeCell(1, ColNumber, QStringLiteral("12"));
    // The first key goes to the grid, where it opens the editor and must also become its first
    // letter; the rest go to the editor. Letters outside ASCII are sent as Qt::Key_unknown, so
    // only the event's text carries them.
    const auto typeKeys = [this](int col, const QString &text) {
        g->setCurrent(1, col);
        for (int i = 0; i < text.size(); ++i)
            keyTo(i == 0 ? static_cast<QWidget *>(grid) : edit,
                  text[i].unicode() < 0x80 ? text[i].toUpper().unicode() : int(Qt::Key_unknown), Qt::NoModifier,
                  QString(text[i]));
        keyTo(edit, Qt::Key_Tab);
    };
    // Both names begin with a letter outside ASCII, and that letter is exactly the key that opens
    // the editor.
    typeKeys(ColForename, QStringLiteral("élodie"));
    typeKeys(ColSurname, QStringLiteral("Ørsted"));
    ASSERT_TRUE(w.saveClicked());
    EXPECT_EQ(field(12, "forename"), QStringLiteral("élodie"));
    EXPECT_EQ(field(12, "surname"), QStringLiteral("Ørsted"));
}

// Rows run from the highest number down. A NULL age or fee shows as an empty cell, and the
// competition column holds the competition's id.
TEST_F(CompetitorsWindowTest, RowsComeByDescendingNumberWithNullsEmpty) {
    add(3, "A", "Three", 9);
    add(10, "B", "Ten");
    add(7, "C", "Seven", 11);
    openWindow();
    EXPECT_EQ(shownNumbers(), (QList<int>{10, 7, 3}));
    EXPECT_EQ(g->text(1, ColAge), QString());
    EXPECT_EQ(g->text(2, ColAge), QStringLiteral("11"));
    EXPECT_EQ(g->text(1, ColFee), QString());
    EXPECT_EQ(g->text(1, ColCompetition), QString::number(comp));
    EXPECT_TRUE(control("CmdViewSearch")->isEnabled());
}

// Each refused value shows one message and keeps the editor open with the text as typed, so the
// user can correct it in place; an accepted value then closes the editor.
TEST_F(CompetitorsWindowTest, RefusedCellsKeepTheEditorOpen) {
    openWindow();
    struct Case {
        int col;
        const char *text;
        const char *message;
    };
    const Case cases[] = {{ColNumber, "12.5", "Invalid number!"},
                          {ColNumber, "40000", "Invalid Number! Re-enter or Hit <Escape> to exit"},
                          {ColAge, "-1", "Value must be positive!"},
                          {ColGroup1 + 2, "U99", "Invalid event! Use 'F2' for list"}};
    for (const Case &c : cases) {
        msgs.clear();
        g->setCurrent(1, c.col);
        keyTo(grid, Qt::Key_Delete);
        edit->setText(QLatin1String(c.text));
        keyTo(edit, Qt::Key_Tab);
        // Exactly one message per refusal; leaving the cell shows no second one.
        ASSERT_EQ(msgs.shown().size(), 1u) << c.text;
        EXPECT_EQ(msgs.last()->text, QLatin1String(c.message));
        EXPECT_TRUE(g->isEditing()) << c.text;
        EXPECT_EQ(edit->text(), QLatin1String(c.text));
        edit->setText(QString()); // an empty text passes in these columns but the number's
        // The number cell refuses an empty text, so a valid number is typed instead.
        if (c.col == ColNumber)
            edit->setText(QStringLiteral("1"));
        keyTo(edit, Qt::Key_Tab);
        EXPECT_FALSE(g->isEditing());
    }
}

// F2 in an event column opens the event list instead of the editor and marks the row; in any other
// column it opens the editor. The list holds the competition's events as eventLookup labels them.
TEST_F(CompetitorsWindowTest, F2OpensTheEventListInEventColumnsOnly) {
    add(5, "A", "Five", QVariant(), {QStringLiteral("U12")});
    auto &w = openWindow();
    QListWidget *list = control<QListWidget>("LstAG");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral(" Under 12"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Scottish Adult"));

    g->setCurrent(1, ColTown);
    // Town is not an event column, so F2 opens the editor and no list.
    keyTo(grid, Qt::Key_F2);
    EXPECT_TRUE(g->isEditing());
    EXPECT_FALSE(control<QGroupBox>("FrameAG")->isVisible());
    keyTo(edit, Qt::Key_Tab);

    g->setCurrent(1, ColGroup1 + 2);
    keyTo(grid, Qt::Key_F2);
    EXPECT_TRUE(control<QGroupBox>("FrameAG")->isVisible());
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(g->isEditing());
    EXPECT_TRUE(w.rowMarked(1));

    // Cancel leaves the cell as it was.
    control("CmdGroupCancel")->click();
    EXPECT_FALSE(control<QGroupBox>("FrameAG")->isVisible());
    EXPECT_EQ(g->text(1, ColGroup1 + 2), QString());

    // Choosing puts the code in and reopens the editor on it, all selected.
    keyTo(grid, Qt::Key_F2);
    // Index 2 is "Scottish Adult", so C1 goes into the third event column.
    w.eventChosen(2);
    EXPECT_FALSE(control<QGroupBox>("FrameAG")->isVisible());
    EXPECT_EQ(g->text(1, ColGroup1 + 2), QStringLiteral("C1"));
    ASSERT_TRUE(g->isEditing());
    EXPECT_EQ(edit->text(), QStringLiteral("C1"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("C1"));
    EXPECT_TRUE(w.changed());

    // F2 in the open editor of an event column drops what was typed.
    edit->setText(QStringLiteral("zz"));
    // The list reopens from the editor, and cancelling it leaves the cell at C1, not the typed
    // "zz".
    keyTo(edit, Qt::Key_F2);
    EXPECT_TRUE(list->isVisible());
    control("CmdGroupCancel")->click();
    EXPECT_EQ(g->text(1, ColGroup1 + 2), QStringLiteral("C1"));

    // The saved entries combine the stored U12 with the chosen C1, and C1 is stored in the third
    // event column.
    ASSERT_TRUE(w.saveClicked());
    EXPECT_EQ(groupsOf(5), (QStringList{QStringLiteral("C1"), QStringLiteral("U12")}));
    EXPECT_EQ(field(5, "group_id3"), QStringLiteral("C1"));
}

// Keys typed faster than the window handles them all wait in its queue
// before the first is handled. Through the event list (F2, Down, Enter) they
// store what they store typed one at a time; what is typed at once after a
// choice goes into the editor opened on it.
TEST_F(CompetitorsWindowTest, KeysTypedAheadThroughTheEventListStoreWhatTheyStoreOneAtATime) {
    // Competitor 5 starts with no events. Each case is run both typed one at a time and typed
    // ahead, and must store the same events and show no message either way.
    saveCompetitor(db(), comp, entriestest::dancer(5, QStringLiteral("Łucja"), QStringLiteral("Wiśniewska")));
    const struct {
        const char *keys;
        QStringList events;
    } cases[] = {
        {"F2 Down Enter Tab F2 Down Enter Tab", {"C1", "U14"}},
        {"F2 Down Down Enter U12 | Tab", {"U12"}},
        {"Delete U12 Tab F2 Down Down Enter Tab", {"C1", "U12"}},
    };
    for (const auto &c : cases)
        for (const bool ahead : {false, true}) {
            SCOPED_TRACE(std::string(c.keys) + (ahead ? " typed ahead" : " one at a time"));
            // Clears the entries and the first three event columns so each run starts from no
            // events.
            db().exec(QStringLiteral("DELETE FROM competitor_groups"));
            db().exec(QStringLiteral("UPDATE competitors SET group_id1 = NULL, group_id2 = NULL, group_id3 = NULL"));
            msgs.clear();
            // Opens a fresh window on each run, destroying the previous one.
            auto &w = openWindow();
            ASSERT_TRUE(trtest::activate(&w));
            grid->setFocus();
            g->setCurrent(1, ColGroup1);
            // trtest::strokes turns the space-separated key names into strokes. typeAhead queues
            // all of them before the window handles the first; typeOneByOne lets each be handled
            // before the next is sent.
            const auto keys = trtest::strokes(QLatin1String(c.keys));
            if (ahead)
                trtest::typeAhead(grid, keys);
            else
                trtest::typeOneByOne(grid, keys);
            // The streamed text is evaluated only when the check fails, that is, when a message
            // was shown, so last() is not read on an empty list.
            EXPECT_TRUE(msgs.shown().empty()) << msgs.last()->text.toStdString();
            ASSERT_TRUE(w.saveClicked());
            EXPECT_EQ(groupsOf(5), c.events);
        }
}

// Ctrl+S, the desktop's Save, stores what is typed, the edit still open
// too, and keeps the window open with the keys in the grid.
TEST_F(CompetitorsWindowTest, CtrlSStoresWhatIsTypedAndKeepsTheWindowOpen) {
    saveCompetitor(db(), comp, entriestest::dancer(5, QStringLiteral("Anna"), QStringLiteral("Wiśniewska")));
    auto &w = openWindow();
    ASSERT_TRUE(trtest::activate(&w));
    grid->setFocus();
    g->setCurrent(1, ColForename);
    // The editor is still open on "Łucja" when Ctrl+S arrives in the same queue, and the save
    // takes that open edit too.
    QList<trtest::Stroke> keys = trtest::strokes(QStringLiteral("Delete Łucja"));
    keys << trtest::Stroke{Qt::Key_S, Qt::ControlModifier, QString()};
    trtest::typeAhead(grid, keys);
    // The window stays open, nothing is left unsaved, focus stays in the grid, and the bottom line
    // reports the save.
    EXPECT_EQ(field(5, "forename"), QStringLiteral("Łucja"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.changed());
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_TRUE(line.said(QStringLiteral("Changes Saved!")));
}

// Opening the editor counts as a change even with nothing typed. Escape here closes the window,
// which first asks whether to save, and the No answer closes it without saving.
TEST_F(CompetitorsWindowTest, OpeningAnEditorAndEscapingStillAsksToSaveOnClose) {
    add(5, "A", "Five");
    auto &w = openWindow();
    g->setCurrent(1, ColTown);
    keyTo(grid, Qt::Key_F2);
    msgs.answer(Answer::No);
    keyTo(edit, Qt::Key_Escape);
    ASSERT_FALSE(msgs.shown().empty());
    EXPECT_EQ(msgs.shown().front().text, QStringLiteral("Do you want to save your changes? "));
    EXPECT_FALSE(w.isVisible());
}

// Add appends a row carrying the competition id, with the editor open on its number. When the last
// row lacks its number, forename or surname, Add moves to that row's number cell instead, without
// a new row or an editor.
TEST_F(CompetitorsWindowTest, AddSelectsAnIncompleteLastRowAndOtherwiseAppendsOne) {
    add(5, "A", "Five");
    auto &w = openWindow();
    w.addClicked();
    ASSERT_EQ(g->rows(), 3);
    EXPECT_EQ(g->text(2, ColCompetition), QString::number(comp));
    EXPECT_TRUE(g->isEditing());
    EXPECT_EQ(g->col(), ColNumber);
    edit->setText(QStringLiteral("6"));
    keyTo(edit, Qt::Key_Tab);
    typeCell(2, ColForename, QStringLiteral("B"));
    // The cursor moves away to another row first, so Add has to return to row 2 on its own.
    g->setCurrent(1, ColTown);

    w.addClicked(); // row 2 has no surname
    EXPECT_EQ(g->rows(), 3);
    EXPECT_EQ(g->row(), 2);
    EXPECT_EQ(g->col(), ColNumber);
    EXPECT_FALSE(g->isEditing());
}

// Only rows edited in the window are written, so a change made elsewhere to an untouched row
// survives. The written row follows the write-back rules: notes and events are upper-cased, while
// the teacher and the fourth custom field stay as typed.
TEST_F(CompetitorsWindowTest, SavingWritesOnlyEditedRowsWithTheirCaseRules) {
    add(5, "A", "Five");
    add(6, "B", "Six");
    auto &w = openWindow(); // rows: 6, 5
    // Changed elsewhere while the window is open (the check-in desk's details).
    db().exec(QStringLiteral("UPDATE competitors SET forename = 'Bea' WHERE competitor_id = 6"));
    typeCell(2, ColNotes, QStringLiteral("late entry"));
    typeCell(2, ColTeacher, QStringLiteral("miss gray"));
    typeCell(2, ColCustom1 + 3, QStringLiteral("club"));
    typeCell(2, ColGroup1 + 1, QStringLiteral("u14"));
    ASSERT_TRUE(w.saveClicked());

    EXPECT_EQ(field(6, "forename"), QStringLiteral("Bea")); // untouched row not written
    EXPECT_EQ(field(5, "notes"), QStringLiteral("LATE ENTRY"));
    EXPECT_EQ(field(5, "teacher"), QStringLiteral("miss gray"));
    EXPECT_EQ(field(5, "custom4"), QStringLiteral("club"));
    EXPECT_EQ(field(5, "group_id2"), QStringLiteral("U14"));
    EXPECT_EQ(groupsOf(5), QStringList{QStringLiteral("U14")});

    // Clearing the event removes the entry at the next save.
    g->setCurrent(2, ColGroup1 + 1);
    // Delete then Tab leaves the event cell empty, which the next save stores as NULL and turns
    // into no entry.
    keyTo(grid, Qt::Key_Delete);
    keyTo(edit, Qt::Key_Tab);
    ASSERT_TRUE(w.saveClicked());
    EXPECT_TRUE(groupsOf(5).isEmpty());
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT group_id2 FROM competitors WHERE competitor_id = 5")).isNull());
}

// Row 1 gets a town, and two new rows follow: 8 with an event, and 5, a number already stored. The
// save fails on 5, names it in one message, moves the cursor to its number cell and rolls back the
// whole save, so neither the town nor competitor 8 is stored.
TEST_F(CompetitorsWindowTest, AFailedSaveNamesTheNumberAndStoresNothing) {
    add(5, "A", "Five");
    auto &w = openWindow();
    typeCell(1, ColTown, QStringLiteral("Oban"));
    w.addClicked();
    edit->setText(QStringLiteral("8"));
    keyTo(edit, Qt::Key_Tab);
    typeCell(2, ColForename, QStringLiteral("B"));
    typeCell(2, ColSurname, QStringLiteral("Eight"));
    typeCell(2, ColGroup1, QStringLiteral("U12"));
    w.addClicked();
    edit->setText(QStringLiteral("5")); // the number of the stored competitor
    keyTo(edit, Qt::Key_Tab);
    typeCell(3, ColForename, QStringLiteral("C"));
    typeCell(3, ColSurname, QStringLiteral("Again"));
    msgs.clear();

    EXPECT_FALSE(w.saveClicked());
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.last()->text, saveErrorFor(QStringLiteral("5")));
    EXPECT_EQ(msgs.last()->title, QStringLiteral("Tallyreel"));
    // The cursor lands on the refused row's number cell.
    EXPECT_EQ(g->row(), 3);
    EXPECT_EQ(g->col(), ColNumber);
    EXPECT_TRUE(w.changed());
    // The whole save is undone: nothing half-written, a later save writes each row once.
    EXPECT_EQ(field(5, "surname"), QStringLiteral("Five"));
    EXPECT_EQ(field(5, "town"), QString());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM competitors")).toInt(), 1);
    EXPECT_TRUE(groupsOf(8).isEmpty());

    // With the duplicate renumbered to 9, one save writes row 1's town and both new rows, each
    // once.
    typeCell(3, ColNumber, QStringLiteral("9"));
    ASSERT_TRUE(w.saveClicked());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM competitors")).toInt(), 3);
    EXPECT_EQ(field(5, "town"), QStringLiteral("Oban"));
    EXPECT_EQ(groupsOf(8), QStringList{QStringLiteral("U12")});
}

// Refused as its number cell refuses an empty number, the cell then open to
// correct, on every save until the row is deleted.
TEST_F(CompetitorsWindowTest, ANewRowWithoutANumberMakesEverySaveFail) {
    // Row 1 gets a changed forename, and row 2 gets a surname but no number. Every save shows the
    // required-number message, stores nothing, and leaves the editor open on row 2's number.
    add(5, "A", "Five");
    auto &w = openWindow();
    typeCell(1, ColForename, QStringLiteral("Ann"));
    w.addClicked(); // the editor opens on the new row's number and is left empty
    keyTo(edit, Qt::Key_Tab);
    typeCell(2, ColSurname, QStringLiteral("Six")); // a row wholly empty would just be dropped
    for (int attempt = 0; attempt < 2; ++attempt) {
        msgs.clear();
        EXPECT_FALSE(w.saveClicked());
        ASSERT_EQ(msgs.shown().size(), 1u);
        EXPECT_TRUE(msgs.last()->text.startsWith(QStringLiteral("Number is required!")));
        // Row 1's typed forename "Ann" is not stored while the save keeps failing.
        EXPECT_EQ(field(5, "forename"), QStringLiteral("A"));
        EXPECT_TRUE(g->isEditing());
        EXPECT_EQ(g->editRow(), 2);
        EXPECT_EQ(g->editCol(), ColNumber);
    }
    // Deleting the numberless row, which the failed save left the editor on, lets the next save
    // succeed and store row 1's forename.
    w.deleteClicked();
    ASSERT_TRUE(w.saveClicked());
    EXPECT_EQ(field(5, "forename"), QStringLiteral("Ann"));
}

// Deleting asks for confirmation. A stored row is deleted with its entries and results by its
// stored number, a row never saved is removed without touching the database, and deleting the last
// row leaves one blank row with the headings.
TEST_F(CompetitorsWindowTest, DeletingAStoredRowTakesItsResultsAndANewRowTouchesNothing) {
    add(5, "A", "Five", QVariant(), {QStringLiteral("U12")});
    add(6, "B", "Six", QVariant(), {QStringLiteral("U12")});
    for (int n : {5, 6})
        db().exec(QStringLiteral("INSERT INTO highland_results (competition_id, group_id, competitor_id, placing) "
                                 "VALUES (?, 'U12', ?, 1)"),
                  {comp, n});
    auto &w = openWindow(); // rows: 6, 5

    // No: nothing changes, the headings are written again.
    g->setCurrent(2, ColTown);
    msgs.answer(Answer::No);
    w.deleteClicked();
    // With No, the single confirmation message is the only effect: three rows remain and 5's entry
    // is still stored.
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.last()->text,
              QStringLiteral("Are you sure you want to delete entry? \r\nIt will also delete entry from any results."));
    EXPECT_EQ(msgs.last()->title, QStringLiteral("Deletion Confirmation"));
    EXPECT_EQ(g->rows(), 3);
    EXPECT_EQ(groupsOf(5), QStringList{QStringLiteral("U12")});

    // A new row carrying a stored competitor's number deletes nobody's data.
    w.addClicked();
    edit->setText(QStringLiteral("5"));
    keyTo(edit, Qt::Key_Tab);
    g->setCurrent(3, ColNumber);
    w.deleteClicked();
    // The new row is removed, leaving three rows again, and competitor 5's entry and result stay
    // stored although the row showed number 5.
    EXPECT_EQ(g->rows(), 3);
    EXPECT_EQ(groupsOf(5), QStringList{QStringLiteral("U12")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM highland_results WHERE competitor_id = 5")).toInt(), 1);

    // Yes on a stored row whose number was typed over: deleted by its stored number.
    typeCell(2, ColNumber, QStringLiteral("6"));
    // Row 2 holds competitor 5, its number cell now typed over to 6. The deletion goes by the
    // stored 5 and leaves competitor 6 intact.
    g->setCurrent(2, ColTown);
    w.deleteClicked();
    EXPECT_EQ(g->rows(), 2);
    EXPECT_EQ(field(5, "surname"), QString());
    EXPECT_TRUE(groupsOf(5).isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM highland_results WHERE competitor_id = 5")).toInt(), 0);
    EXPECT_EQ(field(6, "surname"), QStringLiteral("Six"));
    EXPECT_EQ(groupsOf(6), QStringList{QStringLiteral("U12")});
    EXPECT_EQ(g->text(0, 1), QStringLiteral("Num"));

    // The last row: the grid keeps one blank row with its headings.
    w.deleteClicked();
    // The remaining row was competitor 6. With it deleted, the competition has no competitors, the
    // grid shows one blank row, and nothing counts as changed.
    EXPECT_EQ(g->rows(), 2);
    EXPECT_EQ(g->text(1, ColNumber), QString());
    EXPECT_EQ(g->text(0, 3), QStringLiteral("Surname"));
    EXPECT_FALSE(w.changed());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM competitors")).toInt(), 0);
}

// The search panel replaces the grid's rows with the matching competitors, in the chosen order,
// until the next search. A save reloads the same search, and cancelling the panel leaves the grid
// unchanged.
TEST_F(CompetitorsWindowTest, TheSearchPanelNarrowsTheGridUntilTheNextSearch) {
    add(1, "Amy", "Smith", 10, {QStringLiteral("U12")});
    add(2, "Beth", "Smithers", 11, {QStringLiteral("U14")});
    add(3, "Cara", "Brown", 12, {QStringLiteral("U12")});
    auto &w = openWindow();

    w.viewSearchClicked();
    EXPECT_TRUE(control<QGroupBox>("FrameSearch")->isVisible());
    QComboBox *events = control<QComboBox>("Combo1");
    // The event box uses the search list's labels, name then title, so U12 shows as "Under 12 ".
    ASSERT_EQ(events->count(), 3);
    EXPECT_EQ(events->itemText(0), QStringLiteral("Under 12 "));
    EXPECT_EQ(control<QComboBox>("SearchOrder")->currentText(), QStringLiteral("Competitor No Desc"));
    EXPECT_EQ(control<QComboBox>("Search_Registered")->currentText(), QStringLiteral("All"));

    control<QLineEdit>("SearchSurname")->setText(QStringLiteral("mit"));
    control<QComboBox>("SearchOrder")->setCurrentIndex(1); // ascending
    // Switching the registration filter away and back leaves it at All, so only the surname and
    // the order narrow this search.
    control<QComboBox>("Search_Registered")->setCurrentIndex(1);
    control<QComboBox>("Search_Registered")->setCurrentIndex(0); // back to All
    control("CmdSearch")->click();
    EXPECT_FALSE(control<QGroupBox>("FrameSearch")->isVisible());
    EXPECT_EQ(shownNumbers(), (QList<int>{1, 2}));

    // A save reloads the same search.
    typeCell(1, ColTown, QStringLiteral("Oban"));
    ASSERT_TRUE(w.saveClicked());
    EXPECT_EQ(shownNumbers(), (QList<int>{1, 2}));

    // Cancel leaves the grid as it was, whatever was typed.
    w.viewSearchClicked();
    // The panel reopens with its fields cleared.
    EXPECT_EQ(control<QLineEdit>("SearchSurname")->text(), QString());
    control<QLineEdit>("SearchNo")->setText(QStringLiteral("3"));
    control("CmdCancelSearch")->click();
    EXPECT_EQ(shownNumbers(), (QList<int>{1, 2}));

    // An event with a number outside it finds nothing: blank rows remain, and
    // saving stores none of them.
    w.viewSearchClicked();
    events->setCurrentIndex(0); // U12
    control<QLineEdit>("SearchNo")->setText(QStringLiteral("2"));
    control("CmdSearch")->click();
    // No competitor matches, so the grid keeps only the heading and blank rows. A save then stores
    // none of the blank rows, leaving three competitors.
    EXPECT_EQ(g->rows(), 3);
    EXPECT_EQ(g->text(1, ColNumber), QString());
    EXPECT_TRUE(control("CmdViewSearch")->isEnabled());
    msgs.clear();
    EXPECT_TRUE(w.saveClicked());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM competitors WHERE competition_id = ?"), {comp}).toInt(),
              3);

    w.viewSearchClicked();
    events->setCurrentIndex(0);
    // The number typed earlier was cleared when the panel reopened, so U12 with age 12 finds only
    // 3; as the search tests show, an age from on its own matches that age exactly.
    control<QLineEdit>("SearchAgeFrom")->setText(QStringLiteral("12"));
    control("CmdSearch")->click();
    EXPECT_EQ(shownNumbers(), (QList<int>{3}));
}

// With an unsaved edit, Search first asks whether to save: Yes stores the town and No drops it.
// Either way the search runs, the grid shows what is stored, and nothing is left unsaved.
TEST_F(CompetitorsWindowTest, ASearchAsksAboutUnsavedEditsFirst) {
    add(1, "Amy", "Smith");
    add(2, "Beth", "Brown");
    struct Case {
        Answer answer;
        const char *town; // what is stored afterwards
    } cases[] = {{Answer::Yes, "Oban"}, {Answer::No, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer == Answer::Yes ? "Yes" : "No");
        // Each run starts with an empty town for both competitors.
        db().exec(QStringLiteral("UPDATE competitors SET town = ''"));
        auto &w = openWindow(); // rows: 2, 1
        // Row 2 is competitor 1, shown below number 2.
        typeCell(2, ColTown, QStringLiteral("Oban"));
        ASSERT_TRUE(w.changed());
        msgs.clear();
        msgs.answer(c.answer);
        w.viewSearchClicked();
        control<QLineEdit>("SearchSurname")->setText(QStringLiteral("Smith"));
        control("CmdSearch")->click();
        ASSERT_FALSE(msgs.shown().empty());
        EXPECT_EQ(msgs.shown().front().text, QStringLiteral("Do you want to save your changes? "));
        EXPECT_EQ(msgs.shown().front().title, QStringLiteral("Save Changes Confirmation"));
        EXPECT_EQ(field(1, "town"), QString::fromLatin1(c.town));
        // The search ran, and the window shows what is stored.
        EXPECT_EQ(shownNumbers(), (QList<int>{1}));
        EXPECT_EQ(g->text(1, ColTown), QString::fromLatin1(c.town));
        EXPECT_FALSE(w.changed());
        msgs.clear();
        // Closes this window before the next run opens its own.
        window_.reset();
    }
}
