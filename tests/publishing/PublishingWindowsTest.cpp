/*
 * GUI tests for the trophy wizard, the trophy reports window, the line-up sheets window and the
 * teachers trophy report, all run against a test database. The fixture adds one competition and
 * copies its id, name and date into the application's current-competition state, which the windows
 * read for titles and queries. Tests find controls by object name and click them. Message boxes
 * are answered from a script queued before the click that shows them. Results are checked through
 * database rows, list texts, report captions and the report previews found among all application
 * widgets.
 */
#include "BottomLine.h"
#include "publishing/forms/LineupSheetsWindow.h"
#include "publishing/forms/PublishingWindows.h"
#include "publishing/forms/TeachersTrophy.h"
#include "publishing/forms/TrophyReportsWindow.h"
#include "publishing/forms/TrophyWizardWindow.h"

#include "PublishingFixture.h"
#include "app/Helpers.h"
#include "app/State.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportPreview.h"
#include "PdfText.h"
#include "UserInput.h"

#include "platform/FailureLog.h"
#include "platform/gui/ReportRender.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPrinter>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tr::publishing;
using pubtest::rows;
using tr::gui::Answer;

namespace {

// The titles of the report previews on screen.
QStringList previews() {
    // Sorted so the comparison does not depend on the order Qt enumerates widgets. Hidden previews
    // are skipped, so one closed by closePreviews no longer counts even if its widget still
    // exists.
    QStringList out;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *p = qobject_cast<tr::report::ReportPreview *>(w); p && !p->isHidden())
            out << p->windowTitle();
    out.sort();
    return out;
}

// The preview on screen titled `title`; null when there is none.
tr::report::ReportPreview *preview(const QString &title) {
    // Returns the first visible match, so with two previews of the same title only one is
    // reachable here; the later test finds both through the parent's children instead.
    for (QWidget *w : QApplication::allWidgets())
        if (auto *p = qobject_cast<tr::report::ReportPreview *>(w); p && !p->isHidden() && p->windowTitle() == title)
            return p;
    return nullptr;
}

// Closes hidden previews too, then runs the events the closes queued so later checks start from an
// empty screen.
void closePreviews() {
    for (QWidget *w : QApplication::allWidgets())
        if (qobject_cast<tr::report::ReportPreview *>(w))
            w->close();
    QApplication::processEvents();
}

// Row texts in list order, including any trailing spaces the windows put in them, such as "Event A
// ".
QStringList texts(const QListWidget *l) {
    QStringList out;
    for (int k = 0; k < l->count(); ++k)
        out << l->item(k)->text();
    return out;
}

// Each test gets a fresh database with one competition; TearDown undoes the global application
// state so tests do not see each other's current competition or group.
class PublishingWindowsTest : public trtest::AppDb {
protected:
    void SetUp() override {
        AppDb::SetUp();
        comp_ = trtest::addCompetition(db(), QStringLiteral("Cowal Gathering"), QStringLiteral("28/08/2026"));
        // The current-competition id is held as a 16-bit value, so the id from addCompetition is
        // narrowed to fit it.
        tr::app::Current_Competition_Id = qint16(comp_);
        tr::app::Current_Competition_Name = QStringLiteral("Cowal Gathering");
        tr::app::Current_Competition_Date = QStringLiteral("28/08/2026");
    }
    // Previews and the wizard are removed first, while the state and database they were built from
    // still exist; only then are the state and database torn down.
    void TearDown() override {
        closePreviews();
        wizard_.reset();
        tr::app::Reset_State();
        AppDb::TearDown();
    }

    // The same competition SetUp made current, passed explicitly to teachersTrophyReport.
    tr::publishing::Competition sheetCompetition() const {
        return {comp_, QStringLiteral("Cowal Gathering"), QStringLiteral("28/08/2026")};
    }
    // Replaces any earlier wizard, destroying it, so each call starts on the Trophies page with
    // the list reloaded. EXPECT rather than ASSERT lets the caller go on after a failed load.
    TrophyWizardWindow &openWizard() {
        wizard_ = std::make_unique<TrophyWizardWindow>();
        EXPECT_TRUE(wizard_->load());
        return *wizard_;
    }
    // Finds the control by object name anywhere below w. When none is found it records a failure
    // naming it and returns the null pointer as is.
    template <class T = QPushButton> T *control(QWidget &w, const char *name) {
        T *c = w.findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(const char *name) { control(*wizard_, name)->click(); }
    QListWidget *list(const char *name) { return control<QListWidget>(*wizard_, name); }
    // The LblMain caption names the wizard page on show, so tests use it to tell which page they
    // are on.
    QString heading() { return control<QLabel>(*wizard_, "LblMain")->text(); }

    // Records each message box the code under test shows and replies with the answer set
    // beforehand by answer().
    tr::gui::ScriptedMessages messages_;
    // Captures the text written to the status line, checked with said().
    trtest::BottomLine bottomLine_;
    std::unique_ptr<TrophyWizardWindow> wizard_;
    int comp_ = 0;
};

TEST_F(PublishingWindowsTest, WizardCreatesATrophyAndStoresEachPageInListOrder) {
    // Six events in category H, so the age groups page lists "Event A " to "Event F " in that
    // order.
    for (const char *code : {"A", "B", "C", "D", "E", "F"})
        pubtest::addEvent(db(), comp_, QLatin1String(code), QStringLiteral("Event ") + QLatin1String(code),
                          QStringLiteral("H"));
    // Category H offers dances 1 to 3; the dancer below supplies the values the custom values page
    // lists.
    pubtest::addCategory(db(), comp_, QStringLiteral("H"), {1, 2, 3});
    pubtest::addDancer(db(), comp_, pubtest::Dancer{1, "A", "A", {}, {"Club A", "CLUB A"}});
    openWizard();
    EXPECT_EQ(wizard_->windowTitle(), QStringLiteral("Cowal Gathering - Trophies Wizard"));
    // With no trophy yet the selector is empty and the name, delete and next controls stay
    // disabled until Create is pressed.
    EXPECT_EQ(control<QComboBox>(*wizard_, "lstselect")->count(), 0);
    for (const char *off : {"TxtName", "cmddelete0", "cmdnext0"})
        EXPECT_FALSE(control<QWidget>(*wizard_, off)->isEnabled()) << off;

    // Next with an empty name must refuse: a message, no row, and the new-trophy frame still
    // shown.
    click("cmdcreate");
    click("cmdnext0");
    EXPECT_TRUE(messages_.sawText(QStringLiteral("You must enter a trophy name")));
    EXPECT_EQ(messages_.last()->title, QStringLiteral("Tallyreel"));
    EXPECT_TRUE(rows(db(), QStringLiteral("SELECT * FROM custom_reports")).isEmpty());
    EXPECT_TRUE(control<QGroupBox>(*wizard_, "frmnew")->isVisibleTo(wizard_.get()));

    // The apostrophe checks that the name reaches the database exactly as typed.
    control<QLineEdit>(*wizard_, "TxtName")->setText(QStringLiteral("O'Brien Cup"));
    click("cmdnext0");
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT competition_id, name FROM custom_reports")),
              (QStringList{QString::number(comp_) + QStringLiteral("|O'Brien Cup")}));
    EXPECT_EQ(heading(), QStringLiteral("Age Groups"));
    EXPECT_EQ(control<QComboBox>(*wizard_, "lstselect")->currentText(), QStringLiteral("O'Brien Cup"));
    // Kept to query the page tables for this trophy's rows later.
    const int trophy = wizard_->trophyId();

    // Entries 1 and 4 selected: exactly those move, not 2 and 3 between them.
    QListWidget *groups = list("lstgroups");
    // Rows 1 and 4 are Event B and Event E; two unselected rows between them must stay behind.
    groups->clearSelection();
    groups->item(1)->setSelected(true);
    groups->item(4)->setSelected(true);
    click("CmdAdd1");
    EXPECT_EQ(texts(list("lstincgroups")), (QStringList{"Event B ", "Event E "}));
    EXPECT_EQ(texts(groups), (QStringList{"Event A ", "Event C ", "Event D ", "Event F "}));
    groups->clearSelection();
    // After the move, row 0 is still Event A, added last so the stored order differs from the
    // available list's order.
    groups->item(0)->setSelected(true);
    click("CmdAdd1");
    // Next stores the page; the rowid order shows rows are written in the included list's order,
    // B, E, then A.
    click("CmdNext1");
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT group_id FROM custom_reports_groups WHERE id = ? ORDER BY rowid"),
                   {trophy}),
              (QStringList{"B", "E", "A"}));

    // Dances page: the first available dance is chosen on load.
    EXPECT_EQ(heading(), QStringLiteral("Dances"));
    // Next is off while no dance is included; Add works with no click because the first available
    // dance is already chosen.
    EXPECT_FALSE(control(*wizard_, "cmdnext2")->isEnabled());
    click("cmdadd2");
    EXPECT_TRUE(control(*wizard_, "cmdnext2")->isEnabled());
    click("cmdnext2");
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT dance_id FROM custom_reports_dances WHERE id = ?"), {trophy}),
              (QStringList{"1"}));

    EXPECT_EQ(heading(), QStringLiteral("Custom Values"));
    // The dancer's values "Club A" and "CLUB A" appear as a single entry here.
    EXPECT_EQ(texts(list("lstcustom")), (QStringList{"Club A"}));
    click("cmdadd3");
    click("cmdnext3");
    // Next on the last page saves, reports on the status line and returns to the Trophies page.
    EXPECT_TRUE(bottomLine_.said(QStringLiteral("Changes Saved!")));
    EXPECT_EQ(heading(), QStringLiteral("Trophies"));
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT fvalue FROM custom_reports_fields WHERE id = ?"), {trophy}),
              (QStringList{"Club A"}));

    // The Dances reset empties only the dances.
    click("cmdnext0");
    click("CmdNext1");
    // The Yes is queued before the click because the confirmation box is shown during the click.
    messages_.answer(Answer::Yes);
    click("cmdreset2");
    EXPECT_TRUE(rows(db(), QStringLiteral("SELECT * FROM custom_reports_dances")).isEmpty());
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT count(*) FROM custom_reports_groups")), (QStringList{"3"}));
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT count(*) FROM custom_reports_fields")), (QStringList{"1"}));
}

TEST_F(PublishingWindowsTest, AFailedPageSaveShowsTheMessageAndKeepsTheRowsAndTheWindow) {
    // An event code longer than a trophy can hold.
    const QString longCode(51, QLatin1Char('X'));
    pubtest::addEvent(db(), comp_, QStringLiteral("U10"), QStringLiteral("Under 10"), QStringLiteral("H"));
    pubtest::addEvent(db(), comp_, longCode, QStringLiteral("Long"), QStringLiteral("H"));
    const int trophy = pubtest::addTrophy(db(), comp_, QStringLiteral("Cup"), {"U10"}, {});
    openWizard();
    // Setting the index alone is not relied on to load the trophy; the choice handler is called
    // directly.
    control<QComboBox>(*wizard_, "lstselect")->setCurrentIndex(0);
    wizard_->trophyChosen();
    click("cmdnext0");
    EXPECT_EQ(texts(list("lstgroups")), (QStringList{"Long "}));
    EXPECT_EQ(texts(list("lstincgroups")), (QStringList{"Under 10 "}));
    // Both included with the long one first, so the save fails at its first
    // insert, after the page's rows were deleted.
    click("CmdDel1"); // the first included entry is chosen on load
    auto *available = list("lstgroups");
    EXPECT_EQ(texts(available), (QStringList{"Long ", "Under 10 "}));
    available->selectAll();
    click("CmdAdd1");
    EXPECT_EQ(texts(list("lstincgroups")), (QStringList{"Long ", "Under 10 "}));
    // Cleared so the count below holds only what the failed save shows.
    messages_.clear();
    click("CmdNext1");
    // Exactly one message: the generic error text with the support address, titled like the other
    // application messages.
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.last()->text, errorText());
    EXPECT_EQ(messages_.last()->title, QStringLiteral("Tallyreel"));
    EXPECT_TRUE(errorText().contains(QLatin1String(tr::app::kSupportEmail)));
    // The page stays on Age Groups, and U10 is still stored, so the delete made before the failing
    // insert did not stay.
    EXPECT_EQ(heading(), QStringLiteral("Age Groups"));
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT group_id FROM custom_reports_groups WHERE id = ?"), {trophy}),
              (QStringList{"U10"}));

    // Still usable: take the long one out again and go on.
    auto *included = list("lstincgroups");
    included->clearSelection();
    included->item(0)->setSelected(true);
    // Row 0 of the included list is Long, so only it goes back.
    click("CmdDel1");
    EXPECT_EQ(texts(available), (QStringList{"Long "}));
    available->clearSelection();
    // The available list has no selection, so Add moves nothing.
    click("CmdAdd1"); // nothing chosen: nothing moves
    EXPECT_EQ(texts(included), (QStringList{"Under 10 "}));
    // Without the long code the save succeeds and the wizard moves on, storing U10 alone.
    click("CmdNext1");
    EXPECT_EQ(heading(), QStringLiteral("Dances"));
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT group_id FROM custom_reports_groups WHERE id = ?"), {trophy}),
              (QStringList{"U10"}));
}

TEST_F(PublishingWindowsTest, AddWithoutAChoiceMovesNothingWhenTheTrophyHoldsTheFirstEntry) {
    for (const char *code : {"A", "B"})
        pubtest::addEvent(db(), comp_, QLatin1String(code), QStringLiteral("Event ") + QLatin1String(code),
                          QStringLiteral("H"));
    pubtest::addCategory(db(), comp_, QStringLiteral("H"), {1, 2});
    pubtest::addDancer(db(), comp_, pubtest::Dancer{1, "A", "A", {}, {"Club A", "Club B"}});
    // The trophy already holds the first entry of each page: group A, dance 1 and Club A.
    const int trophy = pubtest::addTrophy(db(), comp_, QStringLiteral("Cup"), {"A"}, {1}, {"Club A"});
    openWizard();
    control<QComboBox>(*wizard_, "lstselect")->setCurrentIndex(0);
    wizard_->trophyChosen();
    click("cmdnext0");
    // On each page the first entry is included: the one now first in the
    // available list is not chosen, so Add moves nothing.
    const struct {
        const char *available, *included, *add, *next;
        QStringList left, held;
    } pages[] = {{"lstgroups", "lstincgroups", "CmdAdd1", "CmdNext1", {"Event B "}, {"Event A "}},
                 {"lstdances", "lstincdances", "cmdadd2", "cmdnext2", {"Sword Dance"}, {"Highland Fling"}},
                 {"lstcustom", "lstinccustom", "cmdadd3", "cmdnext3", {"Club B"}, {"Club A"}}};
    for (const auto &p : pages) {
        SCOPED_TRACE(p.available);
        // On load nothing is selected in the available list while one included entry is, so Add
        // has nothing to move.
        EXPECT_TRUE(list(p.available)->selectedItems().isEmpty());
        EXPECT_EQ(list(p.included)->selectedItems().size(), 1) << "the first included entry is chosen";
        click(p.add);
        EXPECT_EQ(texts(list(p.available)), p.left);
        EXPECT_EQ(texts(list(p.included)), p.held);
        click(p.next);
    }
    // Walking through all three pages stores each page back unchanged.
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT group_id FROM custom_reports_groups WHERE id = ?"), {trophy}),
              (QStringList{"A"}));
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT dance_id FROM custom_reports_dances WHERE id = ?"), {trophy}),
              (QStringList{"1"}));
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT fvalue FROM custom_reports_fields WHERE id = ?"), {trophy}),
              (QStringList{"Club A"}));
}

TEST_F(PublishingWindowsTest, EachPageResetsOnlyItsOwnRowsAndPreviousStoresItBeforeGoingBack) {
    for (const char *code : {"A", "B"})
        pubtest::addEvent(db(), comp_, QLatin1String(code), QStringLiteral("Event ") + QLatin1String(code),
                          QStringLiteral("H"));
    pubtest::addCategory(db(), comp_, QStringLiteral("H"), {1, 2});
    pubtest::addDancer(db(), comp_, pubtest::Dancer{1, "A", "A", {}, {"Club A", "Club B"}});
    const int trophy = pubtest::addTrophy(db(), comp_, QStringLiteral("Cup"), {"A"}, {1}, {"Club A"});
    // Reads one page table's values for the trophy; the column and table names come from the
    // test's own literals.
    const auto stored = [&](const char *column, const char *table) {
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE id = ?");
        return rows(db(), sql.arg(QLatin1String(column), QLatin1String(table)), {trophy});
    };
    // Concatenated in page order, so entry k of the result matches pages[k]; the removeAt below
    // relies on this.
    const auto allStored = [&] {
        return stored("group_id", "custom_reports_groups") + stored("dance_id", "custom_reports_dances") +
               stored("fvalue", "custom_reports_fields");
    };
    const QStringList before{"A", "1", "Club A"};
    ASSERT_EQ(allStored(), before);

    const struct {
        std::vector<const char *> reach; // from the age groups page
        // The custom values page has no entry here: the test never checks its next button for
        // being disabled.
        const char *reset, *previous, *add, *next; // next: null where it never waits for an entry
        const char *available, *included, *question, *column, *table;
        QStringList all;
        // previousIncluded is null for the age groups page, whose Previous leads to the Trophies
        // page, checked through the new-trophy frame instead.
        const char *heading, *previousHeading, *previousIncluded;
        QStringList previousHeld;
    } pages[] = {
        {{}, "CmdReset", "cmdprev0", "CmdAdd1", "CmdNext1", "lstgroups", "lstincgroups",
         "Do you wish remove all selected age groups from this trophy?", "group_id", "custom_reports_groups",
         {"Event A ", "Event B "}, "Age Groups", "Trophies", nullptr, {}},
        {{"CmdNext1"}, "cmdreset2", "cmdprev", "cmdadd2", "cmdnext2", "lstdances", "lstincdances",
         "Do you wish remove all selected dances from this trophy?", "dance_id", "custom_reports_dances",
         {"Highland Fling", "Sword Dance"}, "Dances", "Age Groups", "lstincgroups", {"Event A "}},
        {{"CmdNext1", "cmdnext2"}, "cmdreset3", "cmdprev3", "cmdadd3", nullptr, "lstcustom", "lstinccustom",
         "Do you wish remove all selected custom values from this trophy?", "fvalue", "custom_reports_fields",
         {"Club A", "Club B"}, "Custom Values", "Dances", "lstincdances", {"Highland Fling"}},
    };
    for (size_t k = 0; k < std::size(pages); ++k) {
        const auto &p = pages[k];
        SCOPED_TRACE(p.heading);
        // A fresh wizard each round, because the round before left the old one on another page.
        openWizard();
        control<QComboBox>(*wizard_, "lstselect")->setCurrentIndex(0);
        wizard_->trophyChosen();
        click("cmdnext0");
        for (const char *b : p.reach)
            click(b);
        ASSERT_EQ(heading(), QLatin1String(p.heading));
        // Kept to prove that answering No leaves the included list as it was.
        const QStringList held = texts(list(p.included));

        // Answered No: nothing changes.
        messages_.clear();
        // No is answered first; the same reset button then gets Yes.
        messages_.answer(Answer::No);
        click(p.reset);
        ASSERT_EQ(messages_.shown().size(), 1u);
        EXPECT_EQ(messages_.last()->text, QLatin1String(p.question));
        EXPECT_EQ(messages_.last()->title, QStringLiteral("Deletion Confirmation"));
        EXPECT_EQ(texts(list(p.included)), held);
        EXPECT_EQ(allStored(), before);

        // Yes: only this page's rows go, at once; the page shows every entry available.
        messages_.answer(Answer::Yes);
        click(p.reset);
        EXPECT_TRUE(stored(p.column, p.table).isEmpty());
        QStringList others = before;
        // Removes this page's value from the expected list; the other two pages must still hold
        // theirs.
        others.removeAt(qsizetype(k));
        EXPECT_EQ(allStored(), others);
        EXPECT_TRUE(texts(list(p.included)).isEmpty());
        EXPECT_EQ(texts(list(p.available)), p.all);
        EXPECT_EQ(heading(), QLatin1String(p.heading));
        // Pages with a next button must disable it once nothing is included.
        if (p.next) {
            EXPECT_FALSE(control(*wizard_, p.next)->isEnabled());
        }

        // The first entry is chosen again: Add and Previous store it back
        // and show the page before, read afresh.
        click(p.add);
        if (p.next) {
            EXPECT_TRUE(control(*wizard_, p.next)->isEnabled());
        }
        messages_.clear();
        click(p.previous);
        // Previous stores without asking, so no message box is shown.
        EXPECT_TRUE(messages_.shown().empty());
        EXPECT_EQ(allStored(), before);
        EXPECT_EQ(heading(), QLatin1String(p.previousHeading));
        if (p.previousIncluded) {
            EXPECT_EQ(texts(list(p.previousIncluded)), p.previousHeld);
        } else {
            EXPECT_TRUE(control<QGroupBox>(*wizard_, "frmnew")->isVisibleTo(wizard_.get()));
        }
    }
}

TEST_F(PublishingWindowsTest, DeletingAfterCreateNewDeletesNothing) {
    // One trophy with group A and dance 1, deleted only in the second half.
    pubtest::addTrophy(db(), comp_, QStringLiteral("Cup"), {"A"}, {1});
    openWizard();
    control<QComboBox>(*wizard_, "lstselect")->setCurrentIndex(0);
    wizard_->trophyChosen();
    // Create clears the current trophy, so the confirmed delete that follows has nothing to remove
    // and the Cup row remains.
    click("cmdcreate");
    messages_.answer(Answer::Yes);
    click("cmddelete0");
    EXPECT_EQ(messages_.last()->text, QStringLiteral("Do you wish to delete this trophy?"));
    EXPECT_EQ(messages_.last()->title, QStringLiteral("Deletion Confirmation"));
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT name FROM custom_reports")), (QStringList{"Cup"}));
    EXPECT_FALSE(control<QLineEdit>(*wizard_, "TxtName")->isEnabled());

    // Choosing the Cup again makes the same confirmed delete remove it together with its age group
    // rows.
    control<QComboBox>(*wizard_, "lstselect")->setCurrentIndex(0);
    wizard_->trophyChosen();
    messages_.answer(Answer::Yes);
    click("cmddelete0");
    EXPECT_TRUE(rows(db(), QStringLiteral("SELECT * FROM custom_reports")).isEmpty());
    EXPECT_TRUE(rows(db(), QStringLiteral("SELECT * FROM custom_reports_groups")).isEmpty());
    EXPECT_EQ(control<QComboBox>(*wizard_, "lstselect")->count(), 0);
}

TEST_F(PublishingWindowsTest, TrophyAndLineUpWindowsFillTheirReportsAndSurviveAFailure) {
    pubtest::addEvent(db(), comp_, QStringLiteral("U10"), QStringLiteral("Under 10"), QStringLiteral("H"));
    // Dancer 7 has teacher Mrs Reid and no custom values; the result below gives dancer 7 score
    // 137 in U10.
    pubtest::addDancer(db(), comp_, pubtest::Dancer{7, "Amy", "Aird", "Mrs Reid", {}});
    pubtest::addResult(db(), comp_, QStringLiteral("U10"), 1, 7, 137);
    // Puts dancer 7 in U10 so the line-up sheet for that event lists a row.
    db().exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                             "VALUES (?, 7, 'U10')"),
              {comp_});
    pubtest::addTrophy(db(), comp_, QStringLiteral("Cup"), {"U10"}, {1});

    TrophyReportsWindow trophies;
    ASSERT_TRUE(trophies.load());
    auto *list1 = control<QListWidget>(trophies, "List1");
    ASSERT_EQ(texts(list1), (QStringList{"Cup"}));
    // Choosing row 0 and calling the handler fills the report and shows its preview; captions end
    // lines with "\r\n".
    list1->setCurrentRow(0);
    trophies.trophyChosen();
    EXPECT_EQ(trophies.report().caption(QStringLiteral("Label1")), QStringLiteral("Cup"));
    EXPECT_EQ(trophies.report().caption(QStringLiteral("lbl_overall")), QStringLiteral("7 Amy Aird\r\n"));
    EXPECT_EQ(trophies.report().caption(QStringLiteral("cname")), QStringLiteral("Cowal Gathering"));
    EXPECT_EQ(previews(), (QStringList{"Overall Trophy"}));

    LineupSheetsWindow sheets;
    ASSERT_TRUE(sheets.load());
    EXPECT_EQ(sheets.windowTitle(), QStringLiteral("Cowal Gathering - Line up sheets"));
    auto *events = control<QListWidget>(sheets, "LstGroup");
    ASSERT_EQ(texts(events), (QStringList{"Under 10 "}));
    // A click on the row makes U10 the current group as well as filling the sheet.
    trtest::clickRow(events, 0);
    EXPECT_EQ(tr::app::Current_Group_Id, QStringLiteral("U10"));
    ASSERT_EQ(sheets.report().rows().size(), 1u);
    EXPECT_EQ(sheets.report().rows()[0].at("name"), QStringLiteral("Amy Aird"));
    EXPECT_EQ(previews(), (QStringList{"Line up sheet", "Overall Trophy"}));

    // No parent window: the report is found by its preview title.
    ASSERT_TRUE(teachersTrophyReport(nullptr, sheetCompetition()));
    const tr::report::ReportPreview *teachers = preview(QStringLiteral("Teachers Trophy"));
    ASSERT_NE(teachers, nullptr);
    EXPECT_EQ(teachers->report().caption(QStringLiteral("lbl1")), QStringLiteral("Mrs Reid - 137\r\n"));
    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_EQ(previews(), (QStringList{"Line up sheet", "Overall Trophy", "Teachers Trophy"}));
    // Closed so the failure checks below start with no preview on screen.
    closePreviews();

    // A damaged database: each shows the message, logs the cause and stays usable.
    tr::installFailureLog(folder(), {});
    // Renaming the tables makes each report's query fail with "no such table" without touching the
    // other tables.
    db().exec(QStringLiteral("ALTER TABLE overall_dance_results RENAME TO odr_away"));
    db().exec(QStringLiteral("ALTER TABLE competitor_groups RENAME TO cg_away"));
    trophies.trophyChosen();
    sheets.eventChosen();
    EXPECT_FALSE(teachersTrophyReport(nullptr, sheetCompetition()));
    // One message per report, each with the generic error text, no icon, and either no title or
    // the application title.
    ASSERT_EQ(messages_.shown().size(), 3u);
    for (const auto &m : messages_.shown()) {
        EXPECT_EQ(m.text, errorText());
        EXPECT_TRUE(m.title.isEmpty() || m.title == QStringLiteral("Tallyreel")) << m.title.toStdString();
        EXPECT_EQ(m.icon, tr::gui::Icon::None);
    }
    // A failed report opens no preview.
    EXPECT_TRUE(previews().isEmpty());
    QFile logFile(tr::failureLogPath());
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(logFile.readAll());
    // Reset after reading so later tests do not write to this folder's log.
    tr::installFailureLog(QString(), {});
    const QString competition = QStringLiteral(" | competition %1").arg(comp_);
    // Each entry names the action and the competition; the line-up entry also names the event.
    for (const QString &entry : {QStringLiteral("Print overall trophy") + competition + QStringLiteral(" | "),
                                 QStringLiteral("Print lineup sheet") + competition + QStringLiteral(" | event U10"),
                                 QStringLiteral("Print teachers trophy") + competition + QStringLiteral(" | ")})
        EXPECT_TRUE(log.contains(entry)) << entry.toStdString() << "\n" << log.toStdString();
    // Exactly three failures were logged, one per report.
    EXPECT_EQ(log.count(QStringLiteral("no such table")), 3) << log.toStdString();
    // With the tables back, the same windows fill their reports again without further messages, so
    // a failure leaves them usable.
    db().exec(QStringLiteral("ALTER TABLE odr_away RENAME TO overall_dance_results"));
    db().exec(QStringLiteral("ALTER TABLE cg_away RENAME TO competitor_groups"));
    trophies.trophyChosen();
    sheets.eventChosen();
    EXPECT_EQ(trophies.report().caption(QStringLiteral("lbl_points")), QStringLiteral("137\r\n"));
    EXPECT_EQ(sheets.report().rows().size(), 1u);
    EXPECT_EQ(messages_.shown().size(), 3u);
}

// The publishing windows' previews belong to the main window: shown again
// on changed data, the first preview keeps its own sheet, and it still pages
// and prints once the window that showed it has closed.
TEST_F(PublishingWindowsTest, APreviewOutlivesItsWindowAndKeepsItsOwnSheet) {
    pubtest::addEvent(db(), comp_, QStringLiteral("U10"), QStringLiteral("Under 10"), QStringLiteral("H"));
    // Non-ASCII names check that the text survives from the database to the printed PDF.
    pubtest::addDancer(db(), comp_, pubtest::Dancer{7, "Łucja", "Wiśniewska", "Mrs Reid", {}});
    pubtest::addResult(db(), comp_, QStringLiteral("U10"), 1, 7, 137);
    db().exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                             "VALUES (?, 7, 'U10')"),
              {comp_});
    pubtest::addTrophy(db(), comp_, QStringLiteral("Cup"), {"U10"}, {1});
    // Flattens a report's captions and every row value into one string, so a name can be looked
    // for wherever the report puts it.
    const auto text = [](const tr::report::Report &r) {
        QStringList all;
        for (const auto &[name, caption] : r.captions())
            all << caption;
        for (const auto &row : r.rows())
            for (const auto &[field, value] : row)
                all << value;
        return all.join(QLatin1Char(' '));
    };
    const struct {
        const char *list;
        const char *title;
        // Builds the window with the given widget as its parent.
        std::function<tr::ui::ChildWindow *(QWidget *)> open;
    } windows[] = {
        {"List1", "Overall Trophy", [](QWidget *main) { return new TrophyReportsWindow(main); }},
        {"LstGroup", "Line up sheet", [](QWidget *main) { return new LineupSheetsWindow(main); }},
    };
    for (const auto &w : windows) {
        SCOPED_TRACE(w.title);
        // Restores the surname at the start of each round, since the round before changed it to "A
        // & B".
        db().exec(QStringLiteral("UPDATE competitors SET surname = 'Wiśniewska' WHERE competition_id = ?"), {comp_});
        QWidget main;
        // QPointer clears itself when the window is destroyed, so the later checks can tell it is
        // gone.
        QPointer<tr::ui::ChildWindow> window = w.open(&main);
        ASSERT_TRUE(window->load());
        auto *list = control<QListWidget>(*window, w.list);
        trtest::clickRow(list, 0);
        QPointer<tr::report::ReportPreview> first = preview(QLatin1String(w.title));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->parentWidget(), &main);
        const QString before = text(first->report());
        EXPECT_TRUE(before.contains(QStringLiteral("Wiśniewska"))) << before.toStdString();

        db().exec(QStringLiteral("UPDATE competitors SET surname = 'A & B' WHERE competition_id = ?"), {comp_});
        trtest::clickRow(list, 0);
        // The second click adds a second preview under the same parent instead of replacing the
        // first; the second one shows the changed name.
        const auto shown = main.findChildren<tr::report::ReportPreview *>();
        ASSERT_EQ(shown.size(), 2);
        EXPECT_TRUE(text(shown[1]->report()).contains(QStringLiteral("A & B"))) << text(shown[1]->report()).toStdString();

        // The window is closed and deleted; the first preview survives because it belongs to main,
        // not to the window.
        ASSERT_TRUE(window->closeWindow());
        delete window.data();
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->isVisible());
        EXPECT_EQ(text(first->report()), before);
        // Paging to the last page must still work without the window that made the preview.
        first->findChild<QPushButton *>(QStringLiteral("cmdLast"))->click();
        EXPECT_EQ(first->currentPage(), first->pageCount() - 1);
        const QString pdf = folder() + QStringLiteral("first.pdf");
        // Prints through the preview's own button into the PDF and reads back its text.
        const QString printed =
            trtest::printedText([&] { first->findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click(); }, pdf);
        EXPECT_TRUE(printed.contains(QStringLiteral("Wiśniewska"))) << printed.toStdString();
        // The print comes from the first preview's own sheet, not from the data changed
        // afterwards.
        EXPECT_FALSE(printed.contains(QStringLiteral("A & B"))) << printed.toStdString();
        QFile::remove(pdf);
    }
    EXPECT_TRUE(messages_.shown().empty());
}

TEST_F(PublishingWindowsTest, TrophyAndLineUpListsShowAReportOnlyWhenTheUserChooses) {
    pubtest::addEvent(db(), comp_, QStringLiteral("U10"), QStringLiteral("Under 10"), QStringLiteral("H"));
    pubtest::addEvent(db(), comp_, QStringLiteral("U12"), QStringLiteral("Under 12"), QStringLiteral("H"));
    pubtest::addTrophy(db(), comp_, QStringLiteral("Cup"), {"U10"}, {1});
    pubtest::addTrophy(db(), comp_, QStringLiteral("Shield"), {"U12"}, {1});
    TrophyReportsWindow trophies;
    LineupSheetsWindow sheets;
    // The windows live on the stack; the table only points at them.
    const struct {
        tr::ui::ChildWindow *window;
        const char *list;
        const char *report;
    } windows[] = {{&trophies, "List1", "Overall Trophy"}, {&sheets, "LstGroup", "Line up sheet"}};
    for (const auto &w : windows) {
        SCOPED_TRACE(w.list);
        ASSERT_TRUE(w.window->load());
        auto *list = control<QListWidget>(*w.window, w.list);
        // Opened and tabbed through: the list is filled and nothing is chosen.
        ASSERT_TRUE(trtest::tabThrough(w.window).contains(list));
        EXPECT_EQ(list->currentRow(), -1);
        EXPECT_TRUE(previews().isEmpty());
        EXPECT_TRUE(tr::app::Current_Group_Id.isEmpty());

        // An arrow key chooses; a click on the row shown shows it again.
        trtest::pressKey(list, Qt::Key_Down);
        EXPECT_EQ(previews(), QStringList{QLatin1String(w.report)});
        closePreviews();
        // Clicking the row already chosen shows the report again after it was closed.
        trtest::clickRow(list, 0);
        EXPECT_EQ(previews(), QStringList{QLatin1String(w.report)});
        EXPECT_EQ(list->selectedItems().value(0), list->item(0));
        closePreviews();
        w.window->close();
    }
    // The current group was also checked empty at the start of the sheets round, so only the
    // line-up window sets it.
    EXPECT_EQ(tr::app::Current_Group_Id, QStringLiteral("U10")) << "the sheet chosen is the current event";
    EXPECT_TRUE(messages_.shown().empty());
}

} // namespace
