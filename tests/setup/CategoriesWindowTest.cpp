// The dance categories window, driven offscreen by its controls.
#include "setup/forms/CategoriesWindow.h"
#include "setup/Categories.h"

#include "GradedFixture.h"
#include "SetupFixtures.h"
#include "UserInput.h"

#include "scrutineer/Progress.h"
#include "scrutineer/graded/MarksEntry.h"
#include "scrutineer/premiership/PremiershipEvent.h"
#include "scrutineer/threejudge/ThreeJudge.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

namespace {

using tr::gui::Answer;
using tr::setup::CategoriesWindow;
namespace app = tr::app;

using trtest::listTexts;

// Opens the categories window on the competition Cowal. `comp` holds its id so helpers can read
// rows directly.
class CategoriesWindowTest : public trtest::WindowFixture<CategoriesWindow> {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        comp = openCompetition(QStringLiteral("Cowal"), true);
    }
    // Controls are looked up by object name.
    QComboBox *sections() { return control<QComboBox>("LstSections"); }
    QListWidget *list(const char *name) { return control<QListWidget>(name); }
    void choose(const QString &name) {
        const int i = sections()->findText(name);
        // A failed ASSERT returns only from this helper, so the calling test goes on with the old
        // section chosen.
        ASSERT_GE(i, 0) << name.toStdString();
        sections()->setCurrentIndex(i);
    }
    void select(QListWidget *l, const QString &text) {
        const auto found = l->findItems(text, Qt::MatchExactly);
        // The text must match exactly one entry; otherwise nothing is selected.
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        l->setCurrentItem(found.front());
    }
    std::vector<std::pair<qint64, double>> stored(const QString &code) {
        std::vector<std::pair<qint64, double>> out;
        // Unlike the logic test's helper, this sorts by orderby alone, so the order of tied
        // positions is not fixed.
        for (const tr::Row &r :
             db().query(QStringLiteral("SELECT dance_id, orderby FROM category_dances WHERE competition_id = ? AND "
                                       "category_id = ? ORDER BY orderby"),
                        {comp, code}))
            out.emplace_back(r[0].toLongLong(), r[1].toDouble());
        return out;
    }
    void editAndSave(void (CategoriesWindow::*opener)(), const QString &id, const QString &name) {
        (window_.get()->*opener)();
        control<QLineEdit>("TxtID")->setText(id);
        control<QLineEdit>("TxtSection")->setText(name);
        control("CmdSave")->click();
    }

    int comp = 0;
};

TEST_F(CategoriesWindowTest, OpensOnTheFirstCategoryByNameWithTheFixedOneLocked) {
    auto &w = openWindow();
    // The title is the competition name followed by " - Dance Categories".
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Cowal - Dance Categories"));
    QStringList names;
    for (int i = 0; i < sections()->count(); ++i)
        names << sections()->itemText(i);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Championship"), QStringLiteral("Highland"),
                                  QStringLiteral("Premiership"), QStringLiteral("Primary Dances")}));
    EXPECT_EQ(sections()->currentIndex(), 0);
    // C is listed first by name and is a fixed category. Both lists and the Delete and Edit
    // buttons are therefore disabled, while New stays enabled.
    EXPECT_EQ(w.currentCategory(), QStringLiteral("C"));
    for (const char *name : {"List1", "List2"})
        EXPECT_FALSE(control<QListWidget>(name)->isEnabled()) << name;
    EXPECT_FALSE(control("cmdDel")->isEnabled());
    EXPECT_FALSE(control("CmdEdit")->isEnabled());
    EXPECT_TRUE(control("CmdNew")->isEnabled());
    // isVisibleTo is checked against the window, so the edit panel counts as hidden even though
    // the window itself is never shown here.
    for (const char *name : {"FrmEdit", "TxtID", "TxtSection", "CmdSave", "CmdCancel", "Label1", "Label2"})
        EXPECT_FALSE(control<QWidget>(name)->isVisibleTo(&w)) << name;
    // List2 shows C's four dances even though it is disabled.
    EXPECT_EQ(listTexts(list("List2")), (QStringList{QStringLiteral("Highland Fling"), QStringLiteral("Sword Dance"),
                                                 QStringLiteral("Seann Truibhas"), QStringLiteral("Reel")}));
    EXPECT_EQ(control("CmdNew")->toolTip(), QStringLiteral("Add New Category"));
    EXPECT_TRUE(messages_.shown().empty());
}

TEST_F(CategoriesWindowTest, ChoosingACategoryShowsItsDancesAndFollowsTheLockRule) {
    openWindow();
    choose(QStringLiteral("Primary Dances"));
    EXPECT_EQ(window_->currentCategory(), QStringLiteral("PRI"));
    EXPECT_EQ(listTexts(list("List2")), (QStringList{QStringLiteral("Pas de Basque"),
                                                 QStringLiteral("Pas de Basque and High Cuts"),
                                                 QStringLiteral("Highland Fling"), QStringLiteral("Sword Dance")}));
    const QListWidget *l1 = list("List1");
    // Thirteen available dances plus the four selected ones make up all the dances. Their ids,
    // kept in UserRole, must rise strictly.
    ASSERT_EQ(l1->count(), 13);
    EXPECT_EQ(l1->item(0)->text(), QStringLiteral("Seann Truibhas"));
    qint64 last = 0;
    for (int i = 0; i < l1->count(); ++i) {
        const qint64 id = l1->item(i)->data(Qt::UserRole).toLongLong();
        EXPECT_GT(id, last);
        last = id;
    }
    // PRI is not fixed, so the buttons and the available list are enabled.
    for (const char *name : {"cmdDel", "CmdEdit"})
        EXPECT_TRUE(control(name)->isEnabled()) << name;
    EXPECT_TRUE(list("List1")->isEnabled());

    choose(QStringLiteral("Highland"));
    // Choosing a fixed category disables the controls again.
    EXPECT_FALSE(list("List2")->isEnabled());
    EXPECT_FALSE(control("cmdDel")->isEnabled());
}

TEST_F(CategoriesWindowTest, DoubleClicksMoveDancesBetweenTheLists) {
    auto &w = openWindow();
    // The window is shown so that the list has a laid-out viewport for the mouse events to hit.
    w.show();
    choose(QStringLiteral("Premiership"));
    QListWidget *l1 = list("List1");
    QListWidget *l2 = list("List2");
    ASSERT_EQ(l2->count(), 0);

    // With the mouse: a double-click on an available dance adds it.
    const QRect at = l1->visualItemRect(l1->item(2));
    // Press, release and double-click go to the viewport in the order a real double click produces
    // them, because the list takes its mouse input there.
    QMouseEvent press(QEvent::MouseButtonPress, at.center(), l1->viewport()->mapToGlobal(at.center()), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(l1->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at.center(), l1->viewport()->mapToGlobal(at.center()),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(l1->viewport(), &release);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at.center(), l1->viewport()->mapToGlobal(at.center()), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(l1->viewport(), &dbl);
    EXPECT_EQ(listTexts(l2), QStringList{QStringLiteral("Seann Truibhas")});

    for (const QString &name : {QStringLiteral("Reel"), QStringLiteral("Blue Bonnets")}) {
        select(l1, name);
        // After selecting, the test calls the double-click slot directly.
        w.availableDanceDoubleClicked();
    }
    // Dances are appended at 0, 1 and 2 in the order they were added. Each dance moved leaves the
    // available list.
    EXPECT_EQ(stored(QStringLiteral("PS")), (std::vector<std::pair<qint64, double>>{{3, 0}, {4, 1}, {10, 2}}));
    EXPECT_TRUE(l1->findItems(QStringLiteral("Reel"), Qt::MatchExactly).isEmpty());

    // Taken out, a dance goes to the top of the available list until the
    // category is chosen again.
    select(l2, QStringLiteral("Seann Truibhas"));
    // Ids 4 and 10 are renumbered to 0 and 1, and 12 is then appended at 2.
    w.selectedDanceDoubleClicked();
    EXPECT_EQ(l1->item(0)->text(), QStringLiteral("Seann Truibhas"));
    EXPECT_EQ(l1->item(1)->text(), QStringLiteral("Highland Fling"));
    select(l1, QStringLiteral("Sailor's Hornpipe"));
    w.availableDanceDoubleClicked();
    EXPECT_EQ(stored(QStringLiteral("PS")), (std::vector<std::pair<qint64, double>>{{4, 0}, {10, 1}, {12, 2}}));

    choose(QStringLiteral("Primary Dances"));
    choose(QStringLiteral("Premiership"));
    // Reloading the category puts Seann Truibhas back in id order, so Highland Fling is first
    // again.
    EXPECT_EQ(l1->item(0)->text(), QStringLiteral("Highland Fling"));
    EXPECT_EQ(listTexts(l2), (QStringList{QStringLiteral("Reel"), QStringLiteral("Blue Bonnets"),
                                      QStringLiteral("Sailor's Hornpipe")}));

    // With nothing selected a double-click does nothing.
    l2->clearSelection();
    // No current item remains, so the slot has no dance to move.
    l2->setCurrentItem(nullptr);
    w.selectedDanceDoubleClicked();
    EXPECT_EQ(l2->count(), 3);
    EXPECT_TRUE(messages_.shown().empty());
}

TEST_F(CategoriesWindowTest, UpAndDownMoveTheSelectedDanceAndStopAtTheEnds) {
    auto &w = openWindow();
    choose(QStringLiteral("Primary Dances"));
    QListWidget *l2 = list("List2");
    const QStringList start = listTexts(l2);

    struct Case {
        int row; // -1: no selection
        const char *button;
    } unchanged[] = {{0, "cmd_up"}, {3, "cmd_down"}, {-1, "cmd_up"}, {-1, "cmd_down"}};
    for (const Case &c : unchanged) {
        SCOPED_TRACE(c.button);
        l2->clearSelection();
        l2->setCurrentRow(c.row);
        control(c.button)->click();
        EXPECT_EQ(listTexts(l2), start);
        EXPECT_EQ(stored(QStringLiteral("PRI")).front(), (std::pair<qint64, double>{6, 1})) << "nothing written";
    }

    // Highland Fling moves from row 2 up to 1, then down twice to 3, and the current row follows
    // it. The stored rows end at 0 to 3 with dance 1 last.
    l2->setCurrentRow(2); // Highland Fling
    control("cmd_up")->click();
    EXPECT_EQ(l2->currentRow(), 1);
    EXPECT_EQ(l2->currentItem()->text(), QStringLiteral("Highland Fling"));
    control("cmd_down")->click();
    control("cmd_down")->click();
    EXPECT_EQ(l2->currentRow(), 3);
    EXPECT_EQ(listTexts(l2), (QStringList{QStringLiteral("Pas de Basque"), QStringLiteral("Pas de Basque and High Cuts"),
                                      QStringLiteral("Sword Dance"), QStringLiteral("Highland Fling")}));
    EXPECT_EQ(stored(QStringLiteral("PRI")),
              (std::vector<std::pair<qint64, double>>{{6, 0}, {7, 1}, {2, 2}, {1, 3}}));
    EXPECT_TRUE(messages_.shown().empty());
    (void)w;
}

TEST_F(CategoriesWindowTest, SavingANewCategoryChecksItsCode) {
    auto &w = openWindow();
    const QString used = QStringLiteral("Category ID already used! Please enter another");
    struct Case {
        const char *id;
        const char *name;
    } refused[] = {{"", "Nothing"}, {"ps", "Other"}, {"PRI", "Other"}};
    for (const Case &c : refused) {
        SCOPED_TRACE(c.id);
        messages_.clear();
        editAndSave(&CategoriesWindow::newClicked, QLatin1String(c.id), QLatin1String(c.name));
        ASSERT_EQ(messages_.shown().size(), 1u);
        EXPECT_EQ(messages_.last()->text, used);
        EXPECT_EQ(messages_.last()->title, QStringLiteral("Tallyreel"));
        EXPECT_EQ(messages_.last()->icon, tr::gui::Icon::Exclamation);
        // After a refusal the panel stays open and no row is added; the count below stays at 4.
        EXPECT_TRUE(control<QGroupBox>("FrmEdit")->isVisibleTo(&w)) << "the panel stays open";
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM categories WHERE competition_id = ?"), {comp}).toInt(), 4);

    // A refused save still looks up the typed name: "High" finds Highland.
    editAndSave(&CategoriesWindow::newClicked, QStringLiteral("C"), QStringLiteral("high"));
    // The section combo moves to the first entry that starts with "high", ignoring case.
    EXPECT_EQ(sections()->currentText(), QStringLiteral("Highland"));

    messages_.clear();
    // After a successful save, the new section is chosen and the panel is hidden. The available
    // list is enabled and the selected list is empty. editMode reads 1 here, and 2 after an edit
    // save.
    editAndSave(&CategoriesWindow::newClicked, QStringLiteral("pnd"), QStringLiteral("Dancers' Choice"));
    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT category FROM categories WHERE competition_id = ? AND "
                                         "category_id = 'PND'"),
                          {comp})
                  .toString(),
              QStringLiteral("Dancers' Choice"));
    EXPECT_EQ(sections()->currentText(), QStringLiteral("Dancers' Choice"));
    EXPECT_EQ(w.currentCategory(), QStringLiteral("PND"));
    EXPECT_FALSE(control<QGroupBox>("FrmEdit")->isVisibleTo(&w));
    EXPECT_TRUE(list("List1")->isEnabled());
    EXPECT_EQ(list("List2")->count(), 0);
    EXPECT_EQ(w.editMode(), 1);
}

TEST_F(CategoriesWindowTest, EditingKeepsOrRenamesTheCodeWithItsDances) {
    auto &w = openWindow();
    choose(QStringLiteral("Primary Dances"));
    w.editClicked();
    // Edit fills the fields with the current code and name, and the code field stays editable.
    EXPECT_EQ(control<QLineEdit>("TxtID")->text(), QStringLiteral("PRI"));
    EXPECT_EQ(control<QLineEdit>("TxtSection")->text(), QStringLiteral("Primary Dances"));
    EXPECT_TRUE(control<QLineEdit>("TxtID")->isEnabled());
    control<QLineEdit>("TxtSection")->setText(QStringLiteral("Primary"));
    control("CmdSave")->click();
    EXPECT_TRUE(messages_.shown().empty()) << "keeping its own code is accepted";
    EXPECT_EQ(sections()->currentText(), QStringLiteral("Primary"));

    // The dances follow the renamed code, which is stored upper-cased as PRM.
    editAndSave(&CategoriesWindow::editClicked, QStringLiteral("prm"), QStringLiteral("Primary"));
    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_EQ(w.currentCategory(), QStringLiteral("PRM"));
    EXPECT_EQ(list("List2")->count(), 4) << "the dances follow the new code";
    EXPECT_EQ(w.editMode(), 2);

    // Cancel writes nothing and hides the panel.
    w.editClicked();
    control<QLineEdit>("TxtID")->setText(QStringLiteral("ZZZ"));
    control("CmdCancel")->click();
    EXPECT_FALSE(control<QGroupBox>("FrmEdit")->isVisibleTo(&w));
    // This count has no competition filter, so ZZZ must be absent everywhere.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM categories WHERE category_id = 'ZZZ'")).toInt(), 0);
}

// The keys do what a double click does: Enter or Space on a dance list moves
// the dance the keys are on across, selected or not yet.
TEST_F(CategoriesWindowTest, EnterAndSpaceOnADanceListMoveItsDanceAcross) {
    auto &w = openWindow();
    ASSERT_TRUE(trtest::activate(&w));
    choose(QStringLiteral("Premiership"));
    QListWidget *l1 = list("List1");
    QListWidget *l2 = list("List2");
    // `from` is the list the key is pressed on. `selected` is List2's contents after the key.
    struct Step {
        const char *from;
        const char *dance;
        int key;
        const char *text;
        QStringList selected; // List2 after the key
    };
    // Return, Space and Enter each move one dance. The first three add to List2, and the last two
    // take dances back out.
    const Step steps[] = {
        {"List1", "Reel", Qt::Key_Return, "\r", {QStringLiteral("Reel")}},
        {"List1", "Blue Bonnets", Qt::Key_Space, " ", {QStringLiteral("Reel"), QStringLiteral("Blue Bonnets")}},
        {"List1", "Highland Fling", Qt::Key_Enter, "\r",
         {QStringLiteral("Reel"), QStringLiteral("Blue Bonnets"), QStringLiteral("Highland Fling")}},
        {"List2", "Reel", Qt::Key_Space, " ", {QStringLiteral("Blue Bonnets"), QStringLiteral("Highland Fling")}},
        {"List2", "Blue Bonnets", Qt::Key_Return, "\r", {QStringLiteral("Highland Fling")}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(std::string(s.from) + " " + s.dance);
        QListWidget *from = list(s.from);
        from->setFocus();
        const auto found = from->findItems(QLatin1String(s.dance), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        from->clearSelection();
        // NoUpdate moves the current item without selecting it, which covers the "not yet
        // selected" case.
        from->setCurrentItem(found.front(), QItemSelectionModel::NoUpdate);
        ASSERT_TRUE(from->hasFocus());
        trtest::pressKey(from, s.key, Qt::NoModifier, QLatin1String(s.text));
        EXPECT_EQ(listTexts(l2), s.selected);
        // The stored row count must match List2 after every key.
        EXPECT_EQ(int(stored(QStringLiteral("PS")).size()), int(s.selected.size()));
    }
    EXPECT_FALSE(l1->findItems(QStringLiteral("Reel"), Qt::MatchExactly).isEmpty());
    EXPECT_TRUE(messages_.shown().empty());
}

// Space held on a dance list moves the one dance its press chose, however
// the keyboard sends the repeats: not every dance after it, each stored.
TEST_F(CategoriesWindowTest, SpaceHeldOnADanceListMovesOneDance) {
    auto &w = openWindow();
    ASSERT_TRUE(trtest::activate(&w));
    choose(QStringLiteral("Premiership"));
    QListWidget *l1 = list("List1");
    // Auto-repeats arrive either marked or unmarked. In both cases one held Space must store
    // exactly one more dance.
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "repeats marked" : "repeats unmarked");
        const int before = int(stored(QStringLiteral("PS")).size());
        trtest::HandClock clock;
        l1->setFocus();
        l1->clearSelection();
        l1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        // The key press goes to no particular widget; the list has focus.
        trtest::holdKey(clock, nullptr, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), marked);
        EXPECT_EQ(int(stored(QStringLiteral("PS")).size()), before + 1);
    }
    EXPECT_TRUE(messages_.shown().empty());
}

TEST_F(CategoriesWindowTest, EnterSavesWhileThePanelIsShown) {
    auto &w = openWindow();
    w.show();
    w.newClicked();
    control<QLineEdit>("TxtID")->setText(QStringLiteral("sd"));
    auto *name = control<QLineEdit>("TxtSection");
    name->setText(QStringLiteral("Solo Dances"));
    name->setFocus();
    // Return is sent to the name field while the panel is shown. The code "sd" is stored as SD.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(name, &down);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT category FROM categories WHERE category_id = 'SD'")).toString(),
              QStringLiteral("Solo Dances"));
    EXPECT_FALSE(control<QGroupBox>("FrmEdit")->isVisibleTo(&w));
}

TEST_F(CategoriesWindowTest, DeleteAsksAndReloadsWhateverTheAnswer) {
    auto &w = openWindow();
    // The same checks run after either answer.
    for (Answer a : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(a == Answer::Yes ? "yes" : "no");
        choose(QStringLiteral("Primary Dances"));
        messages_.clear();
        messages_.answer(a);
        control("cmdDel")->click();
        ASSERT_EQ(messages_.shown().size(), 1u);
        EXPECT_EQ(messages_.last()->text, QStringLiteral("Are you sure you want to delete this category?"));
        EXPECT_EQ(messages_.last()->title, QStringLiteral("Deletion Confirmation"));
        EXPECT_EQ(messages_.last()->buttons, tr::gui::Buttons::YesNo);
        // Whatever the answer, the window reloads to the first section C, with the lists disabled.
        EXPECT_EQ(sections()->currentIndex(), 0);
        EXPECT_EQ(w.currentCategory(), QStringLiteral("C"));
        EXPECT_FALSE(list("List1")->isEnabled());
        // A Yes leaves PRI with no dances; a No leaves its four.
        const int left = a == Answer::Yes ? 0 : 4;
        EXPECT_EQ(int(stored(QStringLiteral("PRI")).size()), left);
        EXPECT_EQ(sections()->findText(QStringLiteral("Primary Dances")) >= 0, a == Answer::No);
    }
}

TEST_F(CategoriesWindowTest, FailedStatementsAreReported) {
    auto &w = openWindow();
    choose(QStringLiteral("Primary Dances"));
    // With the table dropped, the move statement fails. The error is reported, and the list keeps
    // its order.
    db().exec(QStringLiteral("DROP TABLE category_dances"));
    list("List2")->setCurrentRow(1);
    control("cmd_up")->click();
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_TRUE(messages_.last()->text.startsWith(QStringLiteral("An error occurred. Please report error to ")));
    EXPECT_EQ(messages_.last()->title, QStringLiteral("Tallyreel"));
    EXPECT_EQ(list("List2")->item(1)->text(), QStringLiteral("Pas de Basque and High Cuts")) << "list unchanged";

    // With categories dropped, the save fails with the data error message. The panel stays open
    // and the section stays chosen.
    db().exec(QStringLiteral("DROP TABLE categories"));
    editAndSave(&CategoriesWindow::newClicked, QStringLiteral("NEW"), QStringLiteral("New"));
    EXPECT_EQ(messages_.last()->text,
              QStringLiteral("There was an error updating Category \r\n"
                             "Please ensure that the 'Categoy Code' is unique!'\r\n"
                             "Please fix this record and save again, otherwise you may loose some data!\r\n"
                             "If problems persist, try deleting this record or closing this window!"));
    EXPECT_EQ(messages_.last()->title, QStringLiteral("Data Error"));
    EXPECT_TRUE(control<QGroupBox>("FrmEdit")->isVisibleTo(&w)) << "the panel stays open";
    EXPECT_EQ(sections()->currentText(), QStringLiteral("Primary Dances"));
}

// A dance taken out or put in here reaches every stored result at once: the
// placings right after are those the events chosen again and scrutineered
// store, and a premiership left with three dances keeps none; no mark goes.
TEST_F(CategoriesWindowTest, ADanceMovedHereReachesEveryResultAtOnce) {
    namespace graded = tr::scrut::graded;
    namespace prem = tr::scrut::premiership;
    // G1 is a graded event in PRI and P1 is a premiership event in PS. Each awards six prizes.
    db().exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, "
                             "no_prizes, split_overalls, no_overall_prizes, dancer_order, inc_t_fling) VALUES "
                             "(?, 'Under 12', 'G1', 'PRI', 6, 'N', 6, 'A', 'Y'), "
                             "(?, 'Open', 'P1', 'PS', 6, 'N', 6, 'A', 'Y')"),
              {comp, comp});
    // PS gets dances 1 to 4 at positions 0 to 3.
    for (int d = 1; d <= 4; ++d)
        db().exec(QStringLiteral("INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) "
                                 "VALUES (?, 'PS', ?, ?)"),
                  {comp, d, d - 1});
    for (int k = 1; k <= 6; ++k) {
        trtest::graded::addDancer(db(), comp, k, {QStringLiteral("G1")});
        trtest::graded::addDancer(db(), comp, 10 + k, {QStringLiteral("P1")});
        // Marks cover dances 1, 2, 3, 4, 6 and 7, which span both sets. For example, k=1 and
        // dance=1 give 50 + ((2 + 1) % 6) * 7 + 1 = 72. P1's three judges get mark, mark - k%3,
        // and mark + dance%2.
        for (int dance : {1, 2, 3, 4, 6, 7}) {
            const int mark = 50 + ((k * (dance + 1) + dance) % 6) * 7 + k;
            trtest::graded::setMark(db(), comp, QStringLiteral("G1"), dance, k, mark);
            db().exec(QStringLiteral("INSERT INTO judges_results (competition_id, group_id, dance_id, competitor_id, "
                                     "points_awarded1, points_awarded2, points_awarded3) VALUES (?, 'P1', ?, ?, ?, ?, ?)"),
                      {comp, dance, 10 + k, mark, mark - k % 3, mark + dance % 2});
        }
    }
    // What the windows do: each event chosen and its first dance scrutineered.
    const auto chooseAgain = [&] {
        tr::scrut::NoProgress none;
        const graded::LoadedEvent g = graded::Load_Event(db(), comp, QStringLiteral("G1"), none);
        graded::Place_And_Total(db(), comp, QStringLiteral("G1"), g.dances.front().id);
        // A premiership with a dance count other than kPremiershipDances is not prepared or
        // placed.
        if (prem::Event_Dance_Count(db(), comp, QStringLiteral("P1")) != prem::kPremiershipDances)
            return; // refused
        const prem::LoadedEvent p = prem::Prepare_Event(db(), comp, QStringLiteral("P1"));
        std::vector<int> ids;
        for (const auto &d : p.dances)
            ids.push_back(d.id);
        tr::scrut::threejudge::Recalculate_Event(db(), comp, QStringLiteral("P1"), ids, none);
        tr::scrut::threejudge::Place_And_Total(db(), comp, QStringLiteral("P1"), ids.front());
    };
    const auto rows = [&](const char *table) {
        // Rows are sorted so that comparisons do not depend on query order.
        QStringList out = trtest::graded::lines(db(), QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        out.sort();
        return out;
    };
    const auto results = [&] {
        QStringList out;
        for (const char *table : {"dance_results", "overall_dance_results", "overall_results", "highland_results",
                                  "national_results", "tie_break", "dance_no_dancers"})
            out << QLatin1String(table) << rows(table);
        return out;
    };
    const auto marks = [&] { return rows("comp_judges_results") + rows("judges_results"); };
    // Stores the baseline results and marks before the window opens.
    chooseAgain();
    const QStringList storedMarks = marks();

    auto &w = openWindow();
    struct Step {
        const char *category;
        const char *from; // List2 takes the dance out, List1 puts it in
        const char *dance;
        bool premiershipPlaced;
    };
    // Taking Reel out leaves PS with three dances, and `premiershipPlaced` false then expects no
    // P1 rows in highland_results.
    const Step steps[] = {
        {"Primary Dances", "List2", "Highland Fling", true},
        {"Primary Dances", "List1", "Highland Fling", true},
        {"Premiership", "List2", "Reel", false},
        {"Premiership", "List1", "Reel", true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(std::string(s.category) + ": " + s.from + " " + s.dance);
        const QStringList before = results();
        choose(QLatin1String(s.category));
        select(list(s.from), QLatin1String(s.dance));
        if (QLatin1String(s.from) == QLatin1String("List2"))
            w.selectedDanceDoubleClicked();
        else
            w.availableDanceDoubleClicked();
        EXPECT_TRUE(messages_.shown().empty());
        const QStringList rightAfter = results();
        // The results change as soon as the dance moves. They already equal what scrutineering
        // again stores, and the marks are untouched.
        EXPECT_NE(rightAfter, before);
        chooseAgain();
        EXPECT_EQ(rightAfter, results());
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM highland_results WHERE group_id = 'P1'")).toInt() > 0,
                  s.premiershipPlaced);
        EXPECT_EQ(marks(), storedMarks);
    }
}

TEST_F(CategoriesWindowTest, FindStringAndSelectItemData) {
    QComboBox combo;
    combo.addItems({QStringLiteral("Highland"), QStringLiteral("High"), QStringLiteral("Premiership"),
                    QStringLiteral("Highway")});
    QListWidget lw;
    lw.addItems({QStringLiteral("Highland"), QStringLiteral("High"), QStringLiteral("Premiership"),
                 QStringLiteral("Highway")});
    struct Case {
        const char *search;
        int start;
        bool exact;
        int expected;
    } cases[] = {
        {"high", -1, false, 0}, {"HIGH", -1, true, 1}, {"high", 0, false, 1}, {"high", 1, false, 3},
        {"high", 3, false, 0},  {"prem", -1, false, 2}, {"Prem", -1, true, -1}, {"x", -1, false, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CategoriesWindow::findEntry(&combo, QLatin1String(c.search), c.start, c.exact), c.expected)
            << c.search << " " << c.start;
        EXPECT_EQ(CategoriesWindow::findEntry(&lw, QLatin1String(c.search), c.start, c.exact), c.expected)
            << c.search << " " << c.start;
    }
    QLineEdit other;
    // A widget that is neither a combo box nor a list gives 0.
    EXPECT_EQ(CategoriesWindow::findEntry(&other, QStringLiteral("x"), -1, false), 0);

    for (int i = 0; i < lw.count(); ++i)
        lw.item(i)->setData(Qt::UserRole, 10 + i);
    // Only item 2 of the combo has data, so matching 7 must select it.
    combo.setItemData(2, 7);
    CategoriesWindow::selectItemData(&lw, 12);
    EXPECT_EQ(lw.currentRow(), 2);
    CategoriesWindow::selectItemData(&lw, 99);
    EXPECT_EQ(lw.currentRow(), 2) << "no match leaves the selection";
    CategoriesWindow::selectItemData(&combo, 7);
    EXPECT_EQ(combo.currentIndex(), 2);
}

} // namespace

TEST_F(CategoriesWindowTest, RenamingPremiershipsCodeWithEventsIsRefusedWithTheReason) {
    // P9 is an event that names PS, so moving PS to PX is refused with kPremiershipCodeMessage.
    // The panel stays open, and neither the age group nor the categories change.
    db().exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category) "
                             "VALUES (?, 'Premier', 'P9', 'PS')"),
              {comp});
    auto &w = openWindow();
    choose(QStringLiteral("Premiership"));
    editAndSave(&CategoriesWindow::editClicked, QStringLiteral("PX"), QStringLiteral("Premiership"));
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].text, QString::fromLatin1(tr::setup::kPremiershipCodeMessage));
    EXPECT_EQ(messages_.shown()[0].icon, tr::gui::Icon::Exclamation);
    EXPECT_TRUE(control<QGroupBox>("FrmEdit")->isVisibleTo(&w)) << "the panel stays open";
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT category FROM age_groups WHERE competition_id = ?"), {comp}).toString(),
              QStringLiteral("PS"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM categories WHERE competition_id = ? AND "
                                         "category_id = 'PX'"),
                          {comp})
                  .toInt(),
              0);
}
