// The check-in desk window driven by its controls, with scripted message boxes.
#include "entries/forms/CheckInWindow.h"

#include "EntriesFixture.h"
#include "LocalServers.h"
#include "UserInput.h"
#include "app/State.h"
#include "platform/Pause.h"
#include "platform/gui/MessageBox.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QTest>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using tr::gui::Answer;
namespace app = tr::app;

// The refusal text that both age tests compare against. It states the accepted range of 0 to 32767
// and that an empty box is allowed.
const QString kAgeRefused =
    QStringLiteral("Invalid Age! Enter a whole number from 0 to 32767, or leave the box empty.");

// Sends a press and its release straight to w, so the key reaches that widget wherever the focus
// is. text carries the character when a character is typed and is empty for named keys such as
// Return.
void keyTo(QWidget *w, int key, const QString &text = QString()) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
}

// Focuses the box, then sends each character as a key press and release, so the box's edit
// handling runs as it does for a user. A backspace character becomes Backspace. Letters use the
// upper-case code because Qt key codes for letters are upper case.
void typeInto(QLineEdit *box, const QString &text) {
    box->setFocus();
    for (const QChar c : text) {
        if (c == QLatin1Char('\b'))
            keyTo(box, Qt::Key_Backspace);
        else
            keyTo(box, c.toUpper().unicode(), QString(c));
    }
}

// Fixture for the window on an AppDb. SetUp makes comp the current competition and adds numbers
// 12, 7 and 3 to it, plus a number 12 in other. A write that strays across competitions therefore
// shows up on other's 12.
class CheckInWindowTest : public entriestest::Competition<trtest::AppDb> {
protected:
    void SetUp() override {
        Competition::SetUp();
        // The window takes its competition and its title from these globals, so they are set
        // before any open().
        app::Current_Competition_Id = qint16(comp);
        app::Current_Competition_Name = QStringLiteral("Cowal");
        addCompetitor(comp, 12, QStringLiteral("Mary"), QStringLiteral("O'Neill"), QStringLiteral("Dunoon"));
        addCompetitor(comp, 7, QStringLiteral("Anne"), QStringLiteral("Young"), QStringLiteral("Oban"));
        // Number 3 has a NULL town, so its list entry ends in ", ".
        addCompetitor(comp, 3, QStringLiteral("Joanna"), QStringLiteral("Brown"), QVariant());
        addCompetitor(other, 12, QStringLiteral("Kate"), QStringLiteral("Ross"), QStringLiteral("Ballater"));
    }
    void TearDown() override {
        // The window is destroyed first, so it never outlives the global state and the database it
        // was opened on.
        w.reset();
        app::Reset_State();
        Competition::TearDown();
    }
    void addCompetitor(int competition, int number, const QString &forename, const QString &surname,
                       const QVariant &town) {
        // Every dancer here has age 10. The save tests read this back as the unchanged value after
        // a refused save.
        insertCompetitor(competition, number, forename, surname, town, 10);
    }
    // Replaces any earlier window. load() must succeed, and show, activate and processEvents let
    // visibility and focus settle before the test looks.
    tr::entries::CheckInWindow &open() {
        w = std::make_unique<tr::entries::CheckInWindow>();
        EXPECT_TRUE(w->load());
        w->show();
        w->activateWindow();
        QApplication::processEvents();
        return *w;
    }
    // Looks up a control by its object name. A missing name fails the current test and returns
    // null.
    template <class T> T *get(const char *name) {
        T *c = w->findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QLineEdit *box(const char *name) { return get<QLineEdit>(name); }
    QPushButton *button(const char *name) { return get<QPushButton>(name); }
    // isVisibleTo the window rather than isVisible, so the answer depends only on the window's own
    // showing and hiding of its children.
    bool visible(const char *name) { return get<QWidget>(name)->isVisibleTo(w.get()); }
    // Sets all three search boxes, emptying any that are not given, then clicks Search. Each call
    // therefore searches with exactly these values and nothing left over from before.
    void search(const QString &number, const QString &first = QString(), const QString &last = QString()) {
        box("search_num")->setText(number);
        box("search_firstname")->setText(first);
        box("search_lastname")->setText(last);
        button("cmd_search")->click();
    }
    QString status() { return get<QLabel>("lbl_no_card")->text(); }
    // What the desk's confirmation line says; empty while it is hidden.
    QString confirmation() {
        // A hidden line reads as empty, which lets a test tell that a search has cleared it.
        auto *line = get<QLabel>("lbl_confirmation");
        return line->isVisibleTo(w.get()) ? line->text() : QString();
    }
    // Names of the status images that are shown, joined with commas. The tests expect one name for
    // each state.
    QString image() {
        QStringList on;
        for (const char *i : {"img_reg_yes", "img_amber", "img_reg_no"})
            if (visible(i))
                on << QLatin1String(i);
        return on.join(QLatin1Char(','));
    }
    QStringList hits() {
        QStringList out;
        auto *l = get<QListWidget>("lst_results");
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }

    // Records every message box the window would show, and answer() scripts the reply.
    tr::gui::ScriptedMessages msgs;
    std::unique_ptr<tr::entries::CheckInWindow> w;
};

// Only the search part is shown at first, and the number in the details is not editable. Search is
// the default button, and opening shows no box.
TEST_F(CheckInWindowTest, OpensInTheSearchingState) {
    auto &f = open();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Cowal - Registration"));
    EXPECT_EQ(f.placement(), tr::ui::ChildWindow::Placement::Centred);
    EXPECT_TRUE(f.isDatabaseOpen());
    EXPECT_FALSE(f.layoutStored()); // the desk keeps its designed layout
    EXPECT_FALSE(visible("frm_reg"));
    EXPECT_FALSE(visible("lst_results"));
    EXPECT_FALSE(visible("lbl_search"));
    EXPECT_FALSE(box("update_num")->isEnabled());
    EXPECT_EQ(button("cmd_reg_all")->toolTip(), QStringLiteral("Register all dancers with judges points"));
    EXPECT_EQ(button("cmd_no_card")->text(), QStringLiteral("No &Card Shown"));
    EXPECT_EQ(f.defaultButton(), button("cmd_search"));
    EXPECT_TRUE(msgs.shown().empty());
}

// One hit fills the details boxes. Several hits fill the list instead and leave the dancer shown
// before still on view. Choosing a row in the list replaces that dancer.
TEST_F(CheckInWindowTest, OneHitShowsTheCompetitorAndSeveralAreListedBySurname) {
    auto &f = open();
    search(QStringLiteral("12"));
    ASSERT_TRUE(visible("frm_reg"));
    EXPECT_EQ(box("update_num")->text(), QStringLiteral("12"));
    EXPECT_EQ(box("update_lastname")->text(), QStringLiteral("O'Neill"));
    EXPECT_EQ(box("update_town")->text(), QStringLiteral("Dunoon"));
    EXPECT_EQ(box("update_age")->text(), QStringLiteral("10"));
    EXPECT_EQ(box("update_notes")->text(), QString());
    EXPECT_EQ(status(), QStringLiteral("Incomplete"));
    EXPECT_EQ(image(), QStringLiteral("img_reg_no"));
    EXPECT_EQ(f.defaultButton(), button("cmd_register"));
    EXPECT_FALSE(visible("lst_results"));
    EXPECT_FALSE(f.detailsChanged()) << "filling the boxes is not typing";

    search(QString(), QStringLiteral("AN"));
    EXPECT_TRUE(visible("lst_results"));
    EXPECT_TRUE(visible("lbl_search"));
    EXPECT_EQ(hits(), (QStringList{QStringLiteral("3 Joanna Brown, "), QStringLiteral("7 Anne Young, Oban")}));
    EXPECT_EQ(box("update_num")->text(), QStringLiteral("12")) << "the last competitor stays shown";
    EXPECT_TRUE(visible("frm_reg"));

    // Row 1 is number 7, because the hits are in surname order: Brown, then Young.
    get<QListWidget>("lst_results")->setCurrentRow(1);
    EXPECT_EQ(box("update_num")->text(), QStringLiteral("7"));
    EXPECT_EQ(box("update_firstname")->text(), QStringLiteral("Anne"));

    // Cancel empties the search boxes and hides the list, not the competitor.
    box("search_lastname")->setText(QStringLiteral("x"));
    button("cmd_cancel")->click();
    EXPECT_EQ(box("search_lastname")->text(), QString());
    EXPECT_FALSE(visible("lst_results"));
    EXPECT_FALSE(visible("lbl_search"));
    EXPECT_TRUE(visible("frm_reg"));

    // A search with no hit empties the number box and leaves the list shown,
    // empty; the dancer shown before stays, and Enter searches again.
    search(QString(), QStringLiteral("AN"));
    // 99 belongs to nobody in comp. The box names the number and points to a search by name.
    search(QStringLiteral("99"));
    EXPECT_EQ(msgs.last()->text, QStringLiteral("No competitors found!\r\nNo dancer has number 99 now. A dancer given a new number is found by "
                                  "name: type the first or last name and search."));
    EXPECT_EQ(msgs.last()->title, QStringLiteral("Tallyreel"));
    EXPECT_EQ(box("search_num")->text(), QString());
    EXPECT_TRUE(visible("lst_results"));
    EXPECT_TRUE(hits().isEmpty());
    EXPECT_TRUE(visible("frm_reg"));
    EXPECT_EQ(box("update_num")->text(), QStringLiteral("7"));
    // With nobody found, Search is the default again, so an Enter does not register dancer 7, who
    // is still on view.
    EXPECT_EQ(f.defaultButton(), button("cmd_search"));
}

// Each invalid text gives exactly one box and no search at all. The details stay hidden because
// nobody was searched for.
TEST_F(CheckInWindowTest, AnInvalidNumberIsRefusedBeforeAnySearch) {
    open();
    for (const char *text : {"abc", "-1", "40000", " "}) {
        SCOPED_TRACE(text);
        msgs.clear();
        search(QString::fromLatin1(text));
        ASSERT_EQ(msgs.shown().size(), 1u);
        EXPECT_EQ(msgs.last()->text, QStringLiteral("You must enter a valid competitor number!"));
        EXPECT_EQ(box("search_num")->text(), QString::fromLatin1(text)) << "the box keeps the text";
        EXPECT_FALSE(visible("frm_reg"));
    }
}

// Each step searches 12 again and presses one status button. It checks the value stored, the
// hidden details, the emptied number box and other's 12. Then it searches again to see the new
// state read back.
TEST_F(CheckInWindowTest, StatusButtonsCycleTheRegistrationAndReturnToSearching) {
    auto &f = open();
    struct Step {
        const char *button;
        const char *confirmation;
        QVariant stored;
        const char *status;
        const char *image;
    };
    const Step steps[] = {
        {"cmd_register", "Registration Complete! 12 Mary O'Neill", 1, "Complete", "img_reg_yes"},
        {"cmd_no_card", "Registration Complete! 12 Mary O'Neill", 0, "No Card Shown", "img_amber"},
        {"cmd_unreg", "Unregister Complete! 12 Mary O'Neill", QVariant(), "Incomplete", "img_reg_no"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.button);
        search(QStringLiteral("12"));
        msgs.clear();
        button(s.button)->click();
        EXPECT_TRUE(msgs.shown().empty()) << "told on a line, not in a box that would take the next keys";
        EXPECT_EQ(confirmation(), QLatin1String(s.confirmation));
        const QVariant stored = column(comp, 12, "registered");
        ASSERT_EQ(stored.isNull(), s.stored.isNull());
        if (!stored.isNull()) {
            EXPECT_EQ(stored.toLongLong(), s.stored.toLongLong());
        }
        // Other's number 12 is another dancer, and no button here may write to it.
        EXPECT_TRUE(column(other, 12, "registered").isNull());
        EXPECT_FALSE(visible("frm_reg"));
        EXPECT_EQ(f.defaultButton(), button("cmd_search"));
        EXPECT_EQ(box("search_num")->text(), QString());

        search(QStringLiteral("12"));
        EXPECT_EQ(confirmation(), QString()) << "the next search clears the line";
        EXPECT_EQ(status(), QLatin1String(s.status));
        EXPECT_EQ(image(), QLatin1String(s.image));
    }
}

// Answering Yes saves the typed surname, then registers, and the line shows both. Answering No
// registers with the stored surname untouched. The row is reset before each case, so both start as
// O'Neill and unregistered.
TEST_F(CheckInWindowTest, TypedDetailsAreOfferedForSavingBeforeTheRegistration) {
    struct Case {
        Answer answer;
        const char *stored;
        QString told; // on the confirmation line
    };
    const Case cases[] = {
        {Answer::Yes, "O'Brien", "Save Complete! 12 Mary O'Brien\nRegistration Complete! 12 Mary O'Brien"},
        {Answer::No, "O'Neill", "Registration Complete! 12 Mary O'Neill"},
    };
    auto &f = open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        db().exec(QStringLiteral("UPDATE competitors SET surname = 'O''Neill', registered = NULL "
                                 "WHERE competition_id = ? AND competitor_id = 12"),
                  {comp});
        search(QStringLiteral("12"));
        box("update_lastname")->clear();
        // Typed key by key, so the window sees a user's edit and marks the details changed, which
        // the next line confirms.
        typeInto(box("update_lastname"), QStringLiteral("O'Brien"));
        EXPECT_TRUE(f.detailsChanged());
        msgs.clear();
        msgs.answer(c.answer);
        // Register with changed details asks the save question first. Only after it is answered
        // does the registration happen.
        button("cmd_register")->click();
        ASSERT_EQ(msgs.shown().size(), 1u);
        EXPECT_EQ(msgs.shown().front().text, QStringLiteral("Do you want to save your changes? "));
        EXPECT_EQ(confirmation(), c.told);
        EXPECT_EQ(msgs.shown().front().title, QStringLiteral("Save Changes Confirmation"));
        EXPECT_EQ(column(comp, 12, "surname").toString(), QLatin1String(c.stored));
        EXPECT_EQ(column(comp, 12, "registered").toLongLong(), 1);
        EXPECT_EQ(column(other, 12, "surname").toString(), QStringLiteral("Ross"));
    }
}

TEST_F(CheckInWindowTest, SaveChangesWritesTheAgeAsANumberOrNullAndRefusesText) {
    open();
    search(QStringLiteral("12"));
    box("update_age")->setText(QStringLiteral("ten"));
    // saveClicked() returns false for a word as the age. The stored age stays 10 and the details
    // stay on view.
    EXPECT_FALSE(w->saveClicked());
    EXPECT_EQ(msgs.last()->text, kAgeRefused);
    EXPECT_EQ(column(comp, 12, "age").toLongLong(), 10);
    EXPECT_TRUE(visible("frm_reg")) << "a failed save keeps the competitor shown";

    // Clearing the box saves NULL. In the same save, a teacher name with an apostrophe is stored
    // as typed.
    box("update_age")->setText(QString()); // clearing the age removes it
    box("update_teacher")->setText(QStringLiteral("Mrs D'Arcy"));
    button("cmd_save")->click();
    EXPECT_EQ(confirmation(), QStringLiteral("Save Complete! 12 Mary O'Neill"));
    EXPECT_TRUE(column(comp, 12, "age").isNull());
    EXPECT_EQ(column(comp, 12, "teacher").toString(), QStringLiteral("Mrs D'Arcy"));
    EXPECT_TRUE(column(comp, 12, "registered").isNull()) << "a save leaves the registration alone";
    EXPECT_FALSE(visible("frm_reg"));
}

// Dancer 99 is shown, then deleted behind the window. Register and Save must each show one error
// box. The whole table must hold no registration and no changed forename.
TEST_F(CheckInWindowTest, ACompetitorGoneIsRefusedAndNothingIsWritten) {
    open();
    for (const char *b : {"cmd_register", "cmd_save"}) {
        SCOPED_TRACE(b);
        // Deleting first lets the second pass add 99 again without a duplicate.
        db().exec(QStringLiteral("DELETE FROM competitors WHERE competition_id = ? AND competitor_id = 99"), {comp});
        addCompetitor(comp, 99, QStringLiteral("Gone"), QStringLiteral("Soon"), QVariant());
        search(QStringLiteral("99"));
        ASSERT_TRUE(visible("frm_reg"));
        db().exec(QStringLiteral("DELETE FROM competitors WHERE competition_id = ? AND competitor_id = 99"), {comp});
        box("update_firstname")->setText(QStringLiteral("Changed"));
        msgs.clear();
        button(b)->click();
        ASSERT_EQ(msgs.shown().size(), 1u);
        EXPECT_EQ(msgs.last()->text, QStringLiteral("An error occured. Please email support@tallyreel.invalid"));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM competitors WHERE registered IS NOT NULL OR "
                                             "forename = 'Changed'"))
                      .toInt(),
                  0);
    }
}

// Another competition made current while a dancer is shown: the window goes
// on with its own competition's dancer; the same number in the other one is
// another dancer and is never written.
TEST_F(CheckInWindowTest, AnotherCompetitionMadeCurrentLeavesTheWindowOnItsOwn) {
    // Each button is pressed after other has been made the current competition. Dancer 99 of comp
    // must get the write, dancer 99 of other must stay untouched, and no error box may appear.
    open();
    for (const char *b : {"cmd_no_card", "cmd_save", "cmd_reg_all"}) {
        SCOPED_TRACE(b);
        // Each pass clears both 99s and all judges' marks, then gives each 99 a mark. A Register
        // all run would therefore find marks in both competitions.
        db().exec(QStringLiteral("DELETE FROM competitors WHERE competitor_id = 99"));
        db().exec(QStringLiteral("DELETE FROM judges_results"));
        for (int id : {comp, other}) {
            addCompetitor(id, 99, QStringLiteral("Same"), QStringLiteral("Number"), QVariant());
            db().exec(QStringLiteral("INSERT INTO judges_results (competition_id, competitor_id, group_id, dance_id, "
                                     "points_awarded1) VALUES (?, 99, 'U12', 1, 5)"),
                      {id});
        }
        app::Current_Competition_Id = qint16(comp);
        search(QStringLiteral("99"));
        ASSERT_TRUE(visible("frm_reg"));
        app::Current_Competition_Id = qint16(other);
        app::Current_Competition_Name = QStringLiteral("Other");
        box("update_firstname")->setText(QStringLiteral("Changed"));
        msgs.clear();
        // Yes answers any question a button asks, such as the one Register all asks before it
        // runs.
        msgs.answer(tr::gui::Answer::Yes);
        button(b)->click();
        EXPECT_FALSE(msgs.sawText(QStringLiteral("An error occured. Please email support@tallyreel.invalid")));
        // Save is checked by the changed forename, and the registration buttons by a registered
        // value that is not NULL.
        const QString own = QLatin1String(b) == QLatin1String("cmd_save") ? QStringLiteral("forename = 'Changed'")
                                                                         : QStringLiteral("registered IS NOT NULL");
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM competitors WHERE competition_id = ? AND "
                                             "competitor_id = 99 AND ") + own,
                              {comp})
                      .toInt(),
                  1);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM competitors WHERE competition_id = ? AND "
                                             "competitor_id = 99 AND (registered IS NOT NULL OR forename <> 'Same')"),
                              {other})
                      .toInt(),
                  0);
        // The name is restored for the next pass, and the id is set again at the top of the loop.
        app::Current_Competition_Name = QStringLiteral("Cowal");
    }
}

// Enter in a search box searches, and Enter in a details box presses Register for the dancer
// shown. Afterwards Search is the default again.
TEST_F(CheckInWindowTest, EnterSearchesFromTheSearchBoxesAndRegistersTheShownCompetitor) {
    auto &f = open();
    box("search_num")->setFocus();
    box("search_num")->setText(QStringLiteral("12"));
    keyTo(box("search_num"), Qt::Key_Return);
    ASSERT_TRUE(visible("frm_reg"));
    EXPECT_EQ(box("update_num")->text(), QStringLiteral("12"));

    // From a search box Enter still searches; it never registers the dancer shown.
    box("search_num")->setFocus();
    box("search_num")->setText(QStringLiteral("7"));
    // The keypad's Enter key acts the same as Return here.
    keyTo(box("search_num"), Qt::Key_Enter);
    EXPECT_EQ(box("update_num")->text(), QStringLiteral("7"));
    EXPECT_TRUE(column(comp, 12, "registered").isNull());

    box("update_town")->setFocus();
    keyTo(box("update_town"), Qt::Key_Return);
    EXPECT_EQ(column(comp, 7, "registered").toLongLong(), 1);
    EXPECT_EQ(confirmation(), QStringLiteral("Registration Complete! 7 Anne Young"));
    EXPECT_EQ(f.defaultButton(), button("cmd_search"));
}

// Dancer 7 has a mark of 0 and dancer 3 is already registered. No leaves everything as it was. Yes
// registers only 7, as 0, the No Card Shown value, and shows no further box.
TEST_F(CheckInWindowTest, RegisterAllAsksFirstAndShowsNothingAfter) {
    db().exec(QStringLiteral("INSERT INTO comp_judges_results (competition_id, group_id, dance_id, competitor_id, "
                             "points_awarded1) VALUES (?, 'P1', 1, 7, 0)"),
              {comp});
    db().exec(QStringLiteral("UPDATE competitors SET registered = 1 WHERE competitor_id = 3"));
    open();
    msgs.answer(Answer::No);
    button("cmd_reg_all")->click();
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.last()->text,
              QStringLiteral("This will register all dancers who have judges points. Do you want to proceed? "));
    EXPECT_EQ(msgs.last()->title, QStringLiteral("Registration Confirmation"));
    EXPECT_TRUE(column(comp, 7, "registered").isNull());

    button("cmd_reg_all")->click(); // Yes
    EXPECT_EQ(msgs.shown().size(), 2u) << "no confirmation follows";
    EXPECT_EQ(column(comp, 7, "registered").toLongLong(), 0);
    EXPECT_TRUE(column(comp, 12, "registered").isNull());
    EXPECT_EQ(column(comp, 3, "registered").toLongLong(), 1);
}

// Escape inside a control is left to that control. Escape on the window itself closes the window,
// drops the typed note without asking and closes the database.
TEST_F(CheckInWindowTest, EscapeClosesOnlyFromTheWindowItselfAndDropsEditsSilently) {
    auto &f = open();
    search(QStringLiteral("12"));
    typeInto(box("update_notes"), QStringLiteral("late"));
    ASSERT_TRUE(f.detailsChanged());
    msgs.clear();
    keyTo(box("update_notes"), Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible()) << "a control's Escape stays with the control";

    f.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(f.hasFocus());
    keyTo(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(msgs.shown().empty()) << "no save question";
    EXPECT_FALSE(f.isDatabaseOpen());
    EXPECT_EQ(column(comp, 12, "notes").toString(), QString());
}

} // namespace

// After a number search that finds nobody, Search is the default again. Enter on the window then
// leaves dancer 12, still on view, unregistered.
TEST_F(CheckInWindowTest, ANumberThatFindsNobodyLeavesNoDancerForEnterToRegister) {
    auto &f = open();
    search(QStringLiteral("12"));
    ASSERT_TRUE(visible("frm_reg"));
    ASSERT_EQ(f.defaultButton(), button("cmd_register"));

    box("search_num")->setFocus();
    box("search_num")->setText(QStringLiteral("99"));
    keyTo(box("search_num"), Qt::Key_Return);
    EXPECT_EQ(msgs.last()->text, QStringLiteral("No competitors found!\r\nNo dancer has number 99 now. A dancer given a new number is found by "
                                  "name: type the first or last name and search."));
    EXPECT_TRUE(visible("frm_reg")) << "the dancer shown before stays in view";
    EXPECT_EQ(box("update_num")->text(), QStringLiteral("12"));
    EXPECT_EQ(f.defaultButton(), button("cmd_search"));
    EXPECT_TRUE(button("cmd_search")->isDefault());
    EXPECT_FALSE(button("cmd_register")->isDefault());
    // The next Enter, wherever the focus is, registers nobody.
    f.setFocus();
    keyTo(&f, Qt::Key_Return);
    EXPECT_TRUE(column(comp, 12, "registered").isNull());
}

// 12.5 is saved as 12, because the grid rounds a half to the even number.
TEST_F(CheckInWindowTest, AnAgeWithAFractionIsReadAsTheGridReadsIt) {
    open();
    search(QStringLiteral("12"));
    box("update_age")->setText(QStringLiteral("12.5"));
    button("cmd_save")->click();
    EXPECT_EQ(confirmation(), QStringLiteral("Save Complete! 12 Mary O'Neill"));
    EXPECT_EQ(column(comp, 12, "age").toLongLong(), 12);
}

namespace {

// Keys as a user at the desk presses them: each goes to whatever has the focus.
void typeKeys(const QString &keys) {
    for (const QChar c : keys) {
        // The focus is read again for each key, because a key can move it, as Enter does after a
        // registration.
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus) << "no focus for '" << c.toLatin1() << "'";
        if (c == QLatin1Char('\n'))
            keyTo(focus, Qt::Key_Return);
        else
            keyTo(focus, c.toUpper().unicode(), QString(c));
        // Events are processed after each key, so any move of the focus happens before the next
        // key is sent.
        QApplication::processEvents();
    }
}

// The desk opened as the main window opens it: in a window area, in front,
// the keys in its number box. The fixture deletes the window, not the area.
class DeskInArea {
public:
    // w is the fixture's pointer and owns the window, while the area only hosts it in a subwindow.
    // Removing it in the destructor detaches it, so the area's teardown does not delete a window
    // the fixture still owns.
    explicit DeskInArea(std::unique_ptr<tr::entries::CheckInWindow> &w) {
        area_.resize(900, 700);
        area_.show();
        w = std::make_unique<tr::entries::CheckInWindow>();
        // The result of load() is kept here, and each test asserts loaded itself.
        loaded = w->load();
        desk_ = w.get();
        // addSubWindow wraps the desk in a subwindow. Showing that subwindow and making it active
        // gives the desk the focus, as the main window would.
        QMdiSubWindow *sub = area_.addSubWindow(desk_);
        sub->show();
        area_.setActiveSubWindow(sub);
        area_.activateWindow();
        QApplication::processEvents();
    }
    ~DeskInArea() { area_.removeSubWindow(desk_); }
    DeskInArea(const DeskInArea &) = delete;
    DeskInArea &operator=(const DeskInArea &) = delete;

    QMdiArea &area() { return area_; }
    bool loaded = false;

private:
    QMdiArea area_;
    QWidget *desk_ = nullptr;
};

} // namespace

// Number and Enter show the dancer. A second Enter registers, empties the number box and gives it
// the focus, so the next number can be typed straight away.
TEST_F(CheckInWindowTest, TheDeskWorksFromTheKeyboardNumberEnterEnterNextNumber) {
    DeskInArea desk(w);
    ASSERT_TRUE(desk.loaded);
    EXPECT_EQ(QApplication::focusWidget(), box("search_num")) << "the desk opens ready for a number";

    typeKeys(QStringLiteral("12\n"));
    ASSERT_TRUE(visible("frm_reg"));
    EXPECT_EQ(box("update_lastname")->text(), QStringLiteral("O'Neill"));
    EXPECT_TRUE(column(comp, 12, "registered").isNull()) << "the first Enter only shows the dancer";
    typeKeys(QStringLiteral("\n"));
    EXPECT_EQ(column(comp, 12, "registered").toLongLong(), 1);
    EXPECT_EQ(confirmation(), QStringLiteral("Registration Complete! 12 Mary O'Neill"));
    EXPECT_EQ(box("search_num")->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), box("search_num"));

    // 7 and two Enters in one go: the details end up hidden, and other's 12 stays NULL throughout.
    typeKeys(QStringLiteral("7\n\n"));
    EXPECT_EQ(column(comp, 7, "registered").toLongLong(), 1);
    EXPECT_FALSE(visible("frm_reg"));
    EXPECT_TRUE(column(other, 12, "registered").isNull());
}

// The desk by keys alone: No Card Shown and Unregister have keys of their
// own (Alt+C, Alt+U) that work from the number box, and the line names the
// number and the dancer, so a mistyped number reads differently.
TEST_F(CheckInWindowTest, NoCardShownAndUnregisterHaveKeysAndTheLineNamesTheDancer) {
    DeskInArea desk(w);
    ASSERT_TRUE(desk.loaded);
    ASSERT_TRUE(trtest::activate(&desk.area()));
    // Each case searches by number, then presses Alt with the key on whatever has the focus. It
    // checks the stored value, the line naming the dancer, and that the focus is back in the
    // number box.
    const struct {
        const char *number;
        Qt::Key key;
        QVariant stored;
        const char *told;
    } cases[] = {
        {"12", Qt::Key_C, 0, "Registration Complete! 12 Mary O'Neill"},
        {"7", Qt::Key_C, 0, "Registration Complete! 7 Anne Young"},
        {"12", Qt::Key_U, QVariant(), "Unregister Complete! 12 Mary O'Neill"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.told);
        typeKeys(QString::fromLatin1(c.number) + QLatin1Char('\n'));
        ASSERT_TRUE(visible("frm_reg"));
        ASSERT_TRUE(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
        QApplication::processEvents();
        const QVariant stored = column(comp, QString::fromLatin1(c.number).toInt(), "registered");
        EXPECT_EQ(stored.isNull(), c.stored.isNull());
        if (!stored.isNull()) {
            EXPECT_EQ(stored.toLongLong(), c.stored.toLongLong());
        }
        EXPECT_EQ(confirmation(), QString::fromUtf8(c.told));
        EXPECT_EQ(QApplication::focusWidget(), box("search_num")) << "ready for the next number";
    }
    EXPECT_TRUE(msgs.shown().empty());
}

// "Number, Enter, Enter" for one dancer after another, typed ahead of the
// desk with the program's pauses on and its boxes shown for real: no key
// typed while a registration is confirmed is lost.
TEST_F(CheckInWindowTest, DancersTypedAheadAreEachRegistered) {
    // The pause setting in effect is saved. Pauses are then turned on and the scripted answerer
    // removed, so waits and boxes behave as the program's do. Restore puts the setting back
    // however the test ends.
    const bool pauses = tr::pausesEnabled();
    tr::setPausesEnabled(true);
    tr::gui::setAnswerer(nullptr);
    // Restores the pause setting when the scope ends, including when an ASSERT returns early.
    struct Restore {
        bool pauses;
        ~Restore() { tr::setPausesEnabled(pauses); }
    } restore{pauses};
    // Only a box the desk wrongly waits on meets this: it is closed, and the test fails.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a box waited for an answer";
            box->close();
        }
    });
    // Fires once after kRoomyLimitMs. By then every typed key should have been handled and no box
    // should be waiting.
    stuck.start(trtest::kRoomyLimitMs);

    DeskInArea desk(w);
    ASSERT_TRUE(desk.loaded);
    ASSERT_EQ(QApplication::focusWidget(), box("search_num"));

    // All the strokes are queued before any is handled. Each dancer must still be registered, and
    // the last line must name number 3.
    trtest::typeAhead(w.get(), trtest::strokes(QStringLiteral("12 Enter Enter 7 Enter Enter 3 Enter Enter")));
    for (int number : {12, 7, 3})
        EXPECT_EQ(column(comp, number, "registered").toLongLong(), 1) << number;
    EXPECT_TRUE(column(other, 12, "registered").isNull());
    EXPECT_EQ(confirmation(), QStringLiteral("Registration Complete! 3 Joanna Brown"));
    EXPECT_FALSE(visible("lst_results")) << "no Enter searched an empty box";
    EXPECT_EQ(QApplication::focusWidget(), box("search_num"));
}

// "Number, Enter, Enter" keyed at 25 keys a second, as a keypad's macro or a
// scanner types (each key down 20 ms, 20 ms from its release to the next
// press), queued as the keyboard queues them: each Enter is a press of its
// own, and every dancer is registered.
TEST_F(CheckInWindowTest, DancersKeyedAt25KeysASecondAreEachRegistered) {
    DeskInArea desk(w);
    ASSERT_TRUE(desk.loaded);
    ASSERT_TRUE(trtest::activate(&desk.area()));
    ASSERT_EQ(QApplication::focusWidget(), box("search_num"));
    // KeyboardQueue types at the pace the comment above describes. settle then lets the queued
    // events run out before anything is checked.
    trtest::KeyboardQueue(w.get()).type(QStringLiteral("12 Enter Enter 7 Enter Enter 3 Enter Enter"));
    trtest::settle();
    for (int number : {12, 7, 3})
        EXPECT_EQ(column(comp, number, "registered").toLongLong(), 1) << number;
    EXPECT_EQ(confirmation(), QStringLiteral("Registration Complete! 3 Joanna Brown"));
    EXPECT_EQ(box("search_num")->text(), QString());
    EXPECT_TRUE(msgs.shown().empty());
}

// A number that finds nobody, and the dancers keyed on after it at 25 keys
// a second, "number, Enter, Enter" each: the box sets every later number
// aside and names them, so the secretary knows whom to check in again;
// none is registered. Its letter closes it, and the keys go back to the
// number box.
TEST_F(CheckInWindowTest, TheBoxAfterAWrongNumberNamesTheNumbersItSetAside) {
    DeskInArea desk(w);
    ASSERT_TRUE(desk.loaded);
    ASSERT_TRUE(trtest::activate(&desk.area()));
    ASSERT_EQ(QApplication::focusWidget(), box("search_num"));
    // No scripted answer is set, so the refusal is a real modal box that the keys have to reach.
    tr::gui::setAnswerer(nullptr);
    const QString typedOn = QStringLiteral("12 Enter Enter 7 Enter Enter 3 Enter Enter");
    // Ten keys: "12" Enter Enter is 4, "7" Enter Enter is 3, and "3" Enter Enter is 3.
    constexpr int kTypedOn = 10;
    QString told;
    int taken = -1;
    bool askingAfter = false;
    QPointer<QMessageBox> asked;
    QTimer look;
    // Checked on each pass of the event loop. First it waits for the modal box and types the later
    // dancers into it. Once the box has taken all ten keys or has closed, it records the count,
    // whether the box is still up and its set-aside line. Then it answers with O after a wait.
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!asked) {
            asked = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (asked) // the numbers keyed on reach the box
                trtest::KeyboardQueue(asked).type(typedOn);
            return;
        }
        // Nothing is recorded while the box is still taking keys, or once the record has already
        // been made.
        if (taken >= 0 || (tr::gui::keysTaken(*asked) < kTypedOn && asked->isVisible()))
            return;
        taken = tr::gui::keysTaken(*asked);
        askingAfter = asked->isVisible();
        const auto *line = asked->findChild<QLabel *>(QStringLiteral("lblKeysSetAside"));
        told = line ? line->text() : QString();
        // O, the box's key for OK, is typed after a one-second wait and must close the box.
        trtest::KeyboardQueue(asked).wait(1000).type(QStringLiteral("o"));
    });
    // An interval of 0 runs the check each time the event loop has no events waiting.
    look.start(0);
    // Only a box nobody answers meets this: it is closed, and the test fails.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a box waited for an answer";
            modal->close();
        }
    });
    stuck.start(trtest::kRoomyLimitMs);
    // The wrong number that raises the box. The rest of the keys are typed into the box by the
    // look timer.
    trtest::KeyboardQueue(w.get()).type(QStringLiteral("99 Enter"));
    // Waits until the record is made and no modal box remains, allowing up to twice the stuck
    // timer's limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return taken >= 0 && !QApplication::activeModalWidget(); },
                                2 * trtest::kRoomyLimitMs));
    look.stop();
    // The box was still up after taking every key, so none of them answered it.
    EXPECT_TRUE(askingAfter);
    EXPECT_EQ(taken, kTypedOn);
    EXPECT_EQ(told, QStringLiteral("What you typed answers nothing here: 10 keys were not used (12, 7 and 3). "
                                   "To answer, press O for OK."));
    for (int number : {12, 7, 3})
        EXPECT_TRUE(column(comp, number, "registered").isNull()) << number;
    // Once the box is gone, the desk works again from its number box.
    trtest::KeyboardQueue(w.get()).type(QStringLiteral("7 Enter Enter"));
    trtest::settle();
    EXPECT_EQ(column(comp, 7, "registered").toLongLong(), 1);
}

// Alt+C (No Card Shown) held down registers once: its repeats, marked or a
// release and a press at once, neither press the button again nor type
// "ccc" into the number box that has the keys once the button hid.
TEST_F(CheckInWindowTest, AHeldKeyOfTheDeskActsOnceAndTypesNothing) {
    // Runs twice, once with the repeats marked as auto-repeat and once as plain release-and-press
    // pairs. Each pass must click No Card Shown exactly once and leave the number box empty.
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "repeats marked" : "repeats unmarked");
        DeskInArea desk(w);
        ASSERT_TRUE(desk.loaded);
        ASSERT_TRUE(trtest::activate(&desk.area()));
        typeKeys(QStringLiteral("12\n"));
        ASSERT_TRUE(visible("frm_reg"));
        trtest::HandClock clock;
        int pressed = 0;
        QObject::connect(button("cmd_no_card"), &QAbstractButton::clicked, [&pressed] { ++pressed; });
        trtest::holdKey(clock, nullptr, Qt::Key_C, Qt::AltModifier, QStringLiteral("c"), marked);
        EXPECT_EQ(pressed, 1);
        EXPECT_EQ(column(comp, 12, "registered").toLongLong(), 0);
        EXPECT_EQ(QApplication::focusWidget(), box("search_num"));
        EXPECT_EQ(box("search_num")->text(), QString());
        // Undoes this pass's write and clears the changed flag before the next pass's DeskInArea
        // replaces this window.
        db().exec(QStringLiteral("UPDATE competitors SET registered = NULL"));
        w->setChanged(false);
    }
}

// After dancer 12 is shown, each case edits a search box, searches the list again or cancels. Even
// an edit that leaves "12" counts. After any of these, Search is the default, and Enter searches
// instead of registering.
TEST_F(CheckInWindowTest, EnterRegistersOnlyTheDancerTheSearchBoxesStillAskFor) {
    // What happens between the search that showed dancer 12 and the Enter.
    struct Case {
        const char *what;
        std::function<void()> between;
        const char *enterIn;
        qint64 shown; // the dancer shown after the Enter
    };
    const Case cases[] = {
        {"number changed", [this] { typeInto(box("search_num"), QStringLiteral("\b\b7")); }, "search_num", 7},
        {"number retyped", [this] { typeInto(box("search_num"), QStringLiteral("\b2")); }, "search_num", 12},
        {"first name typed", [this] { typeInto(box("search_firstname"), QStringLiteral("M")); }, "search_firstname",
         12},
        {"several found since", [this] { search(QString(), QStringLiteral("an")); }, "search_firstname", 12},
        {"cancelled", [this] { button("cmd_cancel")->click(); }, "search_lastname", 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open();
        search(QStringLiteral("12"));
        ASSERT_TRUE(visible("frm_reg"));
        c.between();
        msgs.clear();
        // The button drawn as the default is the one Enter presses.
        EXPECT_EQ(w->defaultButton(), button("cmd_search"));
        EXPECT_TRUE(button("cmd_search")->isDefault());
        EXPECT_FALSE(button("cmd_register")->isDefault());
        QLineEdit *focus = box(c.enterIn);
        focus->setFocus();
        keyTo(focus, Qt::Key_Return);
        EXPECT_TRUE(column(comp, 12, "registered").isNull()) << "Enter searched again";
        EXPECT_TRUE(column(comp, 7, "registered").isNull());
        ASSERT_TRUE(visible("frm_reg"));
        EXPECT_EQ(box("update_num")->text(), QString::number(c.shown));
        // Each case opens its own window, and the reset discards it before the next case.
        w.reset();
    }
}

// Each bad age is refused with one exclamation box titled Invalid Data. The text stays in the age
// box, which gets the focus for correcting, and the stored age stays 10.
TEST_F(CheckInWindowTest, AnAgeTheColumnCantTakeIsRefusedNamingTheFieldAndKeptForCorrecting) {
    open();
    for (const char *age : {"abc", "-3", "1e1", "40000", "12 years"}) {
        SCOPED_TRACE(age);
        search(QStringLiteral("12"));
        box("update_age")->setText(QString::fromLatin1(age));
        msgs.clear();
        button("cmd_save")->click();
        ASSERT_EQ(msgs.shown().size(), 1u);
        EXPECT_EQ(msgs.last()->text, kAgeRefused);
        EXPECT_EQ(msgs.last()->title, QStringLiteral("Invalid Data"));
        EXPECT_EQ(msgs.last()->icon, tr::gui::Icon::Exclamation);
        EXPECT_TRUE(visible("frm_reg"));
        EXPECT_EQ(box("update_age")->text(), QString::fromLatin1(age));
        EXPECT_EQ(QApplication::focusWidget(), box("update_age"));
        EXPECT_EQ(column(comp, 12, "age").toLongLong(), 10);
    }

    // Offered for saving before a registration, the slip stops the
    // registration too, so what was typed can be put right.
    typeInto(box("update_firstname"), QStringLiteral("x"));
    box("update_age")->setText(QStringLiteral("-3"));
    msgs.clear();
    msgs.answer(Answer::Yes);
    button("cmd_register")->click();
    // Two boxes appear: the save question, answered Yes, then the age refusal. Neither the new
    // forename nor the registration is written, and the typed forename stays in its box.
    ASSERT_EQ(msgs.shown().size(), 2u);
    EXPECT_EQ(msgs.last()->text, kAgeRefused);
    EXPECT_TRUE(column(comp, 12, "registered").isNull());
    EXPECT_EQ(column(comp, 12, "forename").toString(), QStringLiteral("Mary"));
    EXPECT_EQ(box("update_firstname")->text(), QStringLiteral("Maryx"));
    EXPECT_TRUE(visible("frm_reg"));
}

// However the dancer shown was found, Enter registers that dancer while the
// search boxes still hold what found them, and Register is drawn as the default.
TEST_F(CheckInWindowTest, EnterRegistersTheDancerTheSearchBoxesFound) {
    // A dancer with non-Latin names, so searches by Cyrillic and accented text are covered. This
    // includes the lower-case "súill" finding "Súilleabháin".
    addCompetitor(comp, 21, QStringLiteral("Жан"), QStringLiteral("Ó Súilleabháin"), QStringLiteral("Łódź"));
    struct Case {
        const char *what;
        const char *number, *first, *last; // typed into the search boxes, then Enter
        int pick;                           // the hit chosen from the list; -1: one hit
        qint64 registered;
    };
    const Case cases[] = {
        {"number", "21", "", "", -1, 21},
        {"first name", "", "Жан", "", -1, 21},
        {"last name", "", "", "súill", -1, 21},
        {"first and last name", "", "ma", "neill", -1, 12},
        {"number and last name", "7", "", "you", -1, 7},
        {"chosen from the hits", "", "an", "", 1, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db().exec(QStringLiteral("UPDATE competitors SET registered = NULL"));
        auto &f = open();
        const std::pair<const char *, const char *> typed[] = {
            {"search_num", c.number}, {"search_firstname", c.first}, {"search_lastname", c.last}};
        // Enter goes to the last box typed into, as when a user types there and presses Enter.
        QLineEdit *last = box("search_num");
        for (const auto &[name, text] : typed)
            if (*text) {
                last = box(name);
                typeInto(last, QString::fromUtf8(text));
            }
        keyTo(last, Qt::Key_Return);
        ASSERT_TRUE(msgs.shown().empty()) << msgs.last()->text.toStdString();
        // With several hits, choosing a row shows that dancer. The focus goes back to the search
        // box, so the next Enter comes from there.
        if (c.pick >= 0) {
            ASSERT_TRUE(visible("lst_results"));
            EXPECT_EQ(f.defaultButton(), button("cmd_search")) << "no dancer chosen yet";
            trtest::clickRow(get<QListWidget>("lst_results"), c.pick);
            last->setFocus();
        }
        ASSERT_TRUE(visible("frm_reg"));
        EXPECT_EQ(box("update_num")->text(), QString::number(c.registered));
        EXPECT_EQ(f.defaultButton(), button("cmd_register"));
        EXPECT_TRUE(button("cmd_register")->isDefault());
        EXPECT_FALSE(button("cmd_search")->isDefault());

        const QString shown = box("update_firstname")->text() + QLatin1Char(' ') + box("update_lastname")->text();
        // Enter goes to the focused widget, or to the last search box if nothing has the focus.
        keyTo(QApplication::focusWidget() ? QApplication::focusWidget() : last, Qt::Key_Return);
        // The line names the dancer registered: the one the boxes found.
        EXPECT_EQ(confirmation(), QStringLiteral("Registration Complete! %1 %2").arg(c.registered).arg(shown));
        EXPECT_EQ(column(comp, c.registered, "registered").toLongLong(), 1);
        // Exactly one dancer is registered across both competitions, so Enter registered only the
        // one shown.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM competitors WHERE registered IS NOT NULL")).toInt(),
                  1);
        EXPECT_EQ(f.defaultButton(), button("cmd_search"));
        msgs.clear();
        w.reset();
    }
}

// A dancer renumbered since the entries went out comes to the desk with the
// old number: nothing keeps it, so the desk says the number is nobody's now
// and that a dancer given a new number is found by name, which finds them
// under the new one. A search by name alone says only that nobody matched.
TEST_F(CheckInWindowTest, AnOldNumberSaysToSearchByNameWhichFindsTheNewOne) {
    // Renumbers comp's dancer 12 to 21. Other's 12 remains, but it belongs to another competition.
    db().exec("UPDATE competitors SET competitor_id = 21 WHERE competition_id = ? AND competitor_id = 12", {comp});
    open();
    search(QStringLiteral("12"));
    ASSERT_NE(msgs.last(), nullptr);
    EXPECT_EQ(msgs.last()->text, QStringLiteral("No competitors found!\r\nNo dancer has number 12 now. A dancer given "
                                                "a new number is found by name: type the first or last name and "
                                                "search."));
    search(QString(), QString(), QStringLiteral("O'Neill"));
    EXPECT_EQ(box("update_num")->text(), QStringLiteral("21"));
    // A search by name alone that finds nobody gives the short message, without the advice about
    // numbers.
    search(QString(), QStringLiteral("Nobody"));
    EXPECT_EQ(msgs.last()->text, QStringLiteral("No competitors found!"));
}
