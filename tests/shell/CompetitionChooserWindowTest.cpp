/*
 * Tests the competition chooser in two layers: the loading functions that list, count and read
 * competitions from the test database, and the window that shows that list. The window makes a
 * clicked row current, then closes its database connection and hides. The window reads the
 * database only when load() runs, so each test adds its rows first.
 */
#include "app/CompetitionChoice.h"
#include "app/State.h"
#include "shell/CompetitionChooserWindow.h"

#include "TestDb.h"
#include "platform/gui/MessageBox.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>

namespace {

class ChooserTest : public trtest::AppDb {
protected:
    // Keeps only each item's display text, in list order, so a whole ordering can be checked in
    // one assertion.
    QStringList texts(const std::vector<tr::app::CompetitionItem> &items) {
        QStringList out;
        for (const auto &i : items)
            out << i.text;
        return out;
    }
};

} // namespace

TEST_F(ChooserTest, ListsNamesAscendingEachWithItsId) {
    // B is added before A, so the expected order shows sorting rather than insertion order.
    const int b = trtest::addCompetition(db(), "B", "2016");
    const int a = trtest::addCompetition(db(), "A", "2015");
    const auto items = tr::app::Load_Competitions(db());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "A 2015");
    EXPECT_EQ(items[0].id, a);
    EXPECT_EQ(items[1].text, "B 2016");
    EXPECT_EQ(items[1].id, b);
}

TEST_F(ChooserTest, OrdersByTheNameColumnNotTheJoinedTextAndTreatsNullAsEmpty) {
    trtest::addCompetition(db(), "games", "2015");
    trtest::addCompetition(db(), "Games", "2016");
    trtest::addCompetition(db(), "Games Extra", "2001");
    // A NULL date or name joins as an empty string, giving "Nodate " with a trailing space and "
    // 1999" with a leading one; the empty name sorts first.
    db().exec("INSERT INTO competitions (competition_name, competition_date) VALUES ('Nodate', NULL)");
    db().exec("INSERT INTO competitions (competition_name, competition_date) VALUES (NULL, '1999')");
    // Names without regard to case; a name's dates newest first.
    EXPECT_EQ(texts(tr::app::Load_Competitions(db())),
              QStringList({" 1999", "Games 2016", "games 2015", "Games Extra 2001", "Nodate "}));
}

TEST_F(ChooserTest, CountsAndReadsCompetitions) {
    EXPECT_EQ(tr::app::Count_Competitions(db()), 0);
    // The apostrophe must come back unchanged, and an empty date reads back as an empty string.
    const int id = trtest::addCompetition(db(), "O'Neil Games", "");
    EXPECT_EQ(tr::app::Count_Competitions(db()), 1);
    const auto info = tr::app::Read_Competition(db(), id);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name, "O'Neil Games");
    EXPECT_EQ(info->date, "");
    // id + 1 names no row, so the read gives an empty result.
    EXPECT_FALSE(tr::app::Read_Competition(db(), id + 1));
}

TEST_F(ChooserTest, ChoosingSetsTheCurrentCompetitionAndClosesTheWindow) {
    trtest::addCompetition(db(), "B", "2016");
    const int a = trtest::addCompetition(db(), "A", "2015");
    // Old values are set first, so the asserts show that all three are overwritten by the choice.
    tr::app::Current_Competition_Id = 99;
    tr::app::Current_Competition_Name = "Old";
    tr::app::Current_Competition_Date = "Old date";

    CompetitionChooserWindow w;
    ASSERT_TRUE(w.load());
    w.show();
    EXPECT_EQ(w.windowTitle(), "Select Competition");
    auto *frame = w.findChild<QGroupBox *>("Frame1");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->title(), "Select Competition");
    auto *list = w.findChild<QListWidget *>("LstComp");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->toolTip(), "Select competition");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "A 2015");
    // Each row carries its competition id under Qt::UserRole, which the choice reads back.
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toInt(), a);
    EXPECT_TRUE(w.isDatabaseOpen());

    // Emitting itemClicked reaches the same handler a click would.
    emit list->itemClicked(list->item(0));
    EXPECT_EQ(tr::app::Current_Competition_Id, a);
    EXPECT_EQ(tr::app::Current_Competition_Name, "A");
    EXPECT_EQ(tr::app::Current_Competition_Date, "2015");
    EXPECT_FALSE(w.isDatabaseOpen());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ChooserTest, EscapeLeavesTheChoiceAndClosesTheConnection) {
    trtest::addCompetition(db(), "A", "2015");
    CompetitionChooserWindow w;
    ASSERT_TRUE(w.load());
    w.show();
    auto *list = w.findChild<QListWidget *>("LstComp");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(list, &esc);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.isDatabaseOpen());
    // Escape makes no choice, so the id and name stay at 0 and empty.
    EXPECT_EQ(tr::app::Current_Competition_Id, 0);
    EXPECT_EQ(tr::app::Current_Competition_Name, "");
}

TEST_F(ChooserTest, ACompetitionDeletedMeanwhileIsNotChosen) {
    const int a = trtest::addCompetition(db(), "A", "2015");
    trtest::addCompetition(db(), "B", "2016");
    CompetitionChooserWindow w;
    ASSERT_TRUE(w.load());
    w.show();
    // After this delete, row 0 still shows a competition that is gone; choosing it makes nothing
    // current, keeps the window open and refills the list with B alone.
    db().exec("DELETE FROM competitions WHERE competition_id = ?", {a});
    w.chooseRow(0);
    EXPECT_EQ(tr::app::Current_Competition_Id, 0);
    EXPECT_TRUE(w.isVisible());
    auto *list = w.findChild<QListWidget *>("LstComp");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "B 2016");
}
