// The graded scrutineering window, driven offscreen by its controls.
#include "scrutineer/graded/forms/GradedScrutineerWindow.h"

#include "SetupFixtures.h"
#include "GradedFixture.h"

#include "crosscheck/CompareFile.h"
#include "crosscheck/forms/CheckResults.h"
#include "scrutineer/graded/MarksEntry.h"
#include "ui/forms/Controls.h"
#include "ui/forms/GridEditor.h"
#include "UserInput.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QProgressBar>
#include <QTableWidget>
#include <QTimer>

#include <functional>

namespace {

using tr::gui::Answer;
using tr::scrut::graded::GradedScrutineerWindow;
using namespace trtest::graded;
namespace app = tr::app;

// Matched as the exact text, trailing space included, so a reworded prompt fails every test that
// counts it.
const QString kQuestion = QStringLiteral("Do you want to save your changes? ");
// The message shown when saving the marks fails; SavePrologueOfEveryHandler provokes it with a
// committed "abc".
const QString kUpdateError = QStringLiteral("There was an error doing the update!");

// A grid as lines: the headings, then each row, cells joined by "|".
QStringList gridLines(const QTableWidget *g) {
    // An empty grid gives no lines at all, headings included, so it equals resultLines of an empty
    // row list; a missing item reads as an empty cell.
    QStringList out;
    if (g->rowCount() == 0)
        return out;
    QStringList head;
    for (int c = 0; c < g->columnCount(); ++c)
        head << (g->horizontalHeaderItem(c) ? g->horizontalHeaderItem(c)->text() : QString());
    out << head.join(QLatin1Char('|'));
    for (int r = 0; r < g->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->columnCount(); ++c)
            cells << (g->item(r, c) ? g->item(r, c)->text() : QString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Builds the same "Num|Place|Name" lines from the engine's rows, so a window grid can be compared
// with what Result_Rows returns for the same table.
QStringList resultLines(const std::vector<tr::scrut::graded::ResultRow> &rows) {
    QStringList out;
    if (rows.empty())
        return out;
    out << QStringLiteral("Num|Place|Name");
    for (const auto &r : rows)
        out << r.num + QLatin1Char('|') + r.place + QLatin1Char('|') + r.name;
    return out;
}

// Press and release go straight to the widget through sendEvent, not the queue, so both are
// handled when this returns; text is what the event carries as typed.
void press(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString()) {
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &up);
}

void type(QWidget *w, const QString &text) {
    // Letters are sent with Qt's upper-case key code, as a keyboard sends them, while the event
    // text keeps the character as given.
    for (QChar c : text)
        press(w, c.isLetter() ? c.toUpper().unicode() : c.unicode(), Qt::NoModifier, QString(c));
}

// SetUp stores eight events of assorted categories, of which the tests show only G, S and X
// reaching the event list. Category G has dances 1 to 3 and S has 1 and 4. Dancers 1 to 7 are in
// U12 and Adults, markUnder12 gives U12 its marks, dancers 11 to 13 enter Small alone, and two
// judges are added.
class GradedScrutineerWindowTest : public trtest::WindowFixture<GradedScrutineerWindow> {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        comp = openCompetition(QStringLiteral("Cowal"), false);
        app::Data_Folder = folder();
        tr::Database &d = db();
        addEvent(d, comp, {QStringLiteral("U12"), QStringLiteral("Under 12"), QStringLiteral("G"), 2});
        addEvent(d, comp, {QStringLiteral("U10"), QStringLiteral("Under 10"), QStringLiteral("G"), 1});
        addEvent(d, comp, {QStringLiteral("AD"), QStringLiteral("Adults"), QStringLiteral("G"), 2});
        addEvent(d, comp, {QStringLiteral("PR"), QStringLiteral("Premier"), QStringLiteral("PS"), 0});
        addEvent(d, comp, {QStringLiteral("CH"), QStringLiteral("Championship"), QStringLiteral("C"), 0});
        addEvent(d, comp, {QStringLiteral("NC"), QStringLiteral("No category"), QVariant(), 0});
        addEvent(d, comp, {QStringLiteral("SM"), QStringLiteral("Small"), QStringLiteral("S"), 3});
        addEvent(d, comp, {QStringLiteral("ND"), QStringLiteral("No dances"), QStringLiteral("X"), 4});
        setDances(d, comp, QStringLiteral("G"), {1, 2, 3});
        setDances(d, comp, QStringLiteral("S"), {1, 4});
        for (int n = 1; n <= 7; ++n)
            addDancer(d, comp, n, {QStringLiteral("U12"), QStringLiteral("AD")}, n == 7 ? QVariant() : QVariant(1));
        markUnder12(d, comp);
        for (int n = 11; n <= 13; ++n)
            addDancer(d, comp, n, {QStringLiteral("SM")});
        // The judge list sorts by surname, so Alan Brown comes before Moira Young.
        d.exec("INSERT INTO judges (competition_id, forename, surname) VALUES (?, 'Moira', 'Young')", {comp});
        d.exec("INSERT INTO judges (competition_id, forename, surname) VALUES (?, 'Alan', 'Brown')", {comp});
    }

    QListWidget *events() { return control<QListWidget>("LstGroup"); }
    QTableWidget *grid(const char *name) { return control<QTableWidget>(name); }
    QComboBox *combo(const char *name) { return control<QComboBox>(name); }
    // The editor over MSFlexGrid1, through which marks reach the window as a user's would.
    tr::ui::GridEditor *marks() { return window_->marksEditor(); }

    void choose(const QString &name) {
        // Clicks each row whose text matches; event names are unique here, so exactly one row is
        // clicked.
        for (int i = 0; i < events()->count(); ++i)
            if (events()->item(i)->text() == name)
                trtest::clickRow(events(), i);
    }
    // Types a mark into the cell of data row `row` as the editor does.
    void typeMark(int row, const QString &text) {
        // Column 1 is the mark column; committing writes the cell, and that is what sets the
        // window's changed flag.
        marks()->setCurrent(row, 1);
        marks()->startEdit(text, true);
        marks()->commitEdit();
    }
    QVariant storedMark(const QString &code, int dance, int dancer) {
        // Reads the mark as stored, not as shown, so a test can tell a save from an edit; an
        // emptied mark reads back as null.
        return db().scalar("SELECT points_awarded1 FROM comp_judges_results WHERE competition_id = ? AND group_id = ? "
                           "AND dance_id = ? AND competitor_id = ?",
                           {comp, code, dance, dancer});
    }
    QStringList danceResults(const QString &code) {
        // Rows come back in a fixed order, so a read after the window and a read after the engine
        // compare as equal lists.
        return lines(db(), "SELECT dance_id, competitor_id, points, placing, tie FROM overall_dance_results WHERE "
                           "competition_id = ? AND group_id = ? ORDER BY dance_id, placing, competitor_id",
                     {comp, code});
    }
    QStringList totals(const QString &code) {
        return lines(db(), "SELECT competitor_id, points, dance_points, placing, tie FROM overall_results WHERE "
                           "competition_id = ? AND group_id = ? ORDER BY placing, competitor_id",
                     {comp, code});
    }
    QStringList buttonTexts() {
        QStringList out;
        // Only Cmd1 to Cmd10 exist; hidden buttons are skipped and the bold one, the current
        // dance, gets a leading "*".
        for (int k = 1; k <= 10; ++k) {
            auto *b = control<QPushButton>(QStringLiteral("Cmd%1").arg(k).toLatin1().constData());
            if (b->isVisibleTo(window_.get()))
                out << (b->font().bold() ? QStringLiteral("*") : QString()) + b->text();
        }
        return out;
    }

    int comp = 0;
};

} // namespace

TEST_F(GradedScrutineerWindowTest, ListsGradedEventsOnlyByOrderThenName) {
    auto &w = openWindow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Cowal - Scrutineer Competition"));
    // Premier (PS), Championship (C) and the uncategorised event are left out. The rest sort by
    // their order value then by name, so Adults and Under 12, both at 2, follow Under 10 at 1,
    // ahead of Small (3) and No dances (4).
    EXPECT_EQ(trtest::listTexts(events()), (QStringList{"Under 10", "Adults", "Under 12", "Small", "No dances"}));
    EXPECT_EQ(events()->toolTip(), QStringLiteral("Select event"));
    EXPECT_EQ(combo("LstJudge")->itemText(0), QStringLiteral("Alan Brown")) << "forename first, by surname";
    // Sixteen prize choices; a stored number outside them adds one more, as the dance-buttons test
    // shows with 20.
    EXPECT_EQ(combo("LstNoPrizes")->count(), 16);
    EXPECT_EQ(combo("lstnodancers")->itemText(1), QStringLiteral("No"));
    EXPECT_EQ(control("CmdScrut")->text(), QStringLiteral("Scr&utineer"));
    EXPECT_EQ(control("CmdScrut")->toolTip(), QStringLiteral("Save changes and scrutineer"));
    EXPECT_EQ(control("CmdPrepare")->text(), QStringLiteral("Create F&ile"));
    // With no event chosen every command is disabled and no dance button is shown.
    for (const char *off : {"CmdScrut", "CmdRpt", "CmdPRRpt", "cmdCallback", "cmdPRCallback", "CmdCheck", "CmdPrepare"})
        EXPECT_FALSE(control(off)->isEnabled()) << off;
    for (int k = 1; k <= 10; ++k)
        EXPECT_FALSE(control(QStringLiteral("Cmd%1").arg(k).toLatin1().constData())->isVisibleTo(&w));
    EXPECT_TRUE(messages_.shown().empty());
}

TEST_F(GradedScrutineerWindowTest, ChoosingAnEventPlacesItFromTheStoredMarksExactlyAsTheEngineDoes) {
    // Stale rows that the stored marks don't give, and a withdrawn dancer's result.
    db().exec("INSERT INTO overall_dance_results (competition_id, group_id, dance_id, competitor_id, points, placing, "
              "tie) VALUES (?, 'U12', 1, 99, 137, 1, '')",
              {comp});
    db().exec("INSERT INTO overall_results (competition_id, group_id, competitor_id, points, dance_points, placing, "
              "tie) VALUES (?, 'U12', 99, 137, 274, 1, '')",
              {comp});
    // Dance 2 gets its own prize count of 3 in place of the event's 6, which the placing must
    // honour.
    db().exec("INSERT INTO dance_no_prizes (competition_id, group_id, dance_id, no_prizes) VALUES (?, 'U12', 2, 3)",
              {comp});
    auto &w = openWindow();
    // Choosing the event reloads it and places it again from comp_judges_results, so the rows for
    // dancer 99, which the stored marks don't give, disappear.
    choose(QStringLiteral("Under 12"));
    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_EQ(app::Current_Group_Id, QStringLiteral("U12"));
    EXPECT_EQ(app::Current_Dance_Id, 1);
    EXPECT_EQ(buttonTexts(), (QStringList{"*Highland Fling", "Sword Dance", "Seann Truibhas"}))
        << "the event opens on its first dance, in bold";
    EXPECT_EQ(control<QGroupBox>("Frame5")->title(), QStringLiteral("Highland Fling"));
    EXPECT_EQ(w.danceCount(), 3);
    EXPECT_EQ(combo("LstNoPrizes")->currentText(), QStringLiteral("6"));

    const QStringList placed = danceResults(QStringLiteral("U12"));
    const QStringList totalled = totals(QStringLiteral("U12"));
    // Lines starting "2|" are dance 2's results, one per prize.
    EXPECT_EQ(placed.filter(QRegularExpression("^2\\|")).size(), 3) << "dance 2 with its own 3 prizes";
    EXPECT_TRUE(placed.filter(QRegularExpression("\\|99\\|")).isEmpty());
    // The engine on the same stored marks gives the same rows.
    tr::scrut::NoProgress none;
    // Running the engine again over the same marks must reproduce both tables row for row.
    tr::scrut::graded::Recalculate_Event(db(), comp, QStringLiteral("U12"), none);
    EXPECT_EQ(danceResults(QStringLiteral("U12")), placed);
    EXPECT_EQ(totals(QStringLiteral("U12")), totalled);
    using tr::scrut::graded::ResultTable;
    EXPECT_EQ(gridLines(grid("GrdODR")),
              resultLines(tr::scrut::graded::Result_Rows(db(), comp, "U12", ResultTable::Dance, 1)));
    EXPECT_EQ(gridLines(grid("GrdODR")).mid(0, 4),
              (QStringList{"Num|Place|Name", "1|1|Dancer No 1", "2|2=|Dancer No 2", "3|2=|Dancer No 3"}));
    EXPECT_EQ(gridLines(grid("GrdOR")),
              resultLines(tr::scrut::graded::Result_Rows(db(), comp, "U12", ResultTable::Overall)));
    EXPECT_TRUE(gridLines(grid("GrdHR")).isEmpty()) << "an event that does not split";
    // Dance 1's stored marks in the default dancer order, lowest number first.
    EXPECT_EQ(gridLines(grid("MSFlexGrid1")).mid(0, 3), (QStringList{"Num|Mark", "1|90", "2|85"}));
    EXPECT_EQ(marks()->dataRows(), 7);
    for (const char *on : {"CmdScrut", "CmdRpt", "CmdPRRpt", "cmdCallback", "cmdPRCallback", "CmdCheck", "CmdPrepare"})
        EXPECT_TRUE(control(on)->isEnabled()) << on;
    // Loading an event leaves nothing unsaved, so the "off" indicator shows.
    EXPECT_TRUE(control<QLabel>("img_save_off")->isVisibleTo(&w));
    EXPECT_FALSE(control<QLabel>("img_save_on")->isVisibleTo(&w));
}

TEST_F(GradedScrutineerWindowTest, DanceButtonsFollowTheCurrentDanceAndItsPrizes) {
    db().exec("INSERT INTO dance_no_prizes (competition_id, group_id, dance_id, no_prizes) VALUES (?, 'U12', 2, 3)",
              {comp});
    db().exec("INSERT INTO dance_no_prizes (competition_id, group_id, dance_id, no_prizes) VALUES (?, 'U12', 3, 20)",
              {comp});
    app::Current_Dance_Id = 2; // left by an earlier window
    auto &w = openWindow();
    choose(QStringLiteral("Under 12"));
    // The event opens on its first dance, whatever dance was current before.
    EXPECT_EQ(buttonTexts(), (QStringList{"*Highland Fling", "Sword Dance", "Seann Truibhas"}));
    EXPECT_EQ(app::Current_Dance_Id, 1);
    // Cmd2 is the second dance in the event's order, the Sword Dance, dance id 2.
    control("Cmd2")->click();
    EXPECT_EQ(buttonTexts(), (QStringList{"Highland Fling", "*Sword Dance", "Seann Truibhas"}));
    EXPECT_EQ(app::Current_Dance_Id, 2);
    EXPECT_EQ(combo("LstNoPrizes")->currentText(), QStringLiteral("3")) << "the dance's own number, not the event's";

    control("Cmd3")->click();
    EXPECT_EQ(buttonTexts(), (QStringList{"Highland Fling", "Sword Dance", "*Seann Truibhas"}));
    EXPECT_EQ(combo("LstNoPrizes")->currentText(), QStringLiteral("20")) << "a stored number shows as it is";
    // The stored 20 lies outside the sixteen choices, so it is added as a seventeenth; going back
    // to dance 1 drops it again.
    EXPECT_EQ(combo("LstNoPrizes")->count(), 17);
    EXPECT_EQ(control<QGroupBox>("Frame4")->title(), QStringLiteral("Seann Truibhas Result"));
    control("Cmd1")->click();
    EXPECT_EQ(combo("LstNoPrizes")->currentText(), QStringLiteral("6"));
    EXPECT_EQ(combo("LstNoPrizes")->count(), 16);
    EXPECT_EQ(buttonTexts(), (QStringList{"*Highland Fling", "Sword Dance", "Seann Truibhas"}));
    // Frame1 fits its buttons. Three buttons give 7300 - 9*600 = 1900 design units, and ten
    // buttons give 6100 in the many-dances test, so each shown button adds (6100 - 1900) / 7 =
    // 600.
    EXPECT_EQ(tr::ui::px(7300 - 9 * 600), control<QGroupBox>("Frame1")->height());
    // The command buttons sit 200 units below the Dances frame, so they move with its height.
    EXPECT_EQ(control("CmdScrut")->y(), control<QGroupBox>("Frame1")->height() + tr::ui::px(200));

    // An event without dances: no buttons, the dance stays as it was, and
    // the Dances frame keeps room for its whole caption.
    choose(QStringLiteral("No dances"));
    EXPECT_TRUE(buttonTexts().isEmpty());
    EXPECT_EQ(w.danceCount(), 0);
    EXPECT_EQ(app::Current_Dance_Id, 1);
    auto *dances = control<QGroupBox>("Frame1");
    // With no buttons the frame falls back to its own minimum size hint, which is still taller
    // than one text line.
    EXPECT_EQ(dances->height(), dances->minimumSizeHint().height());
    EXPECT_GT(dances->height(), dances->fontMetrics().height());
    EXPECT_EQ(control("CmdScrut")->y(), dances->y() + dances->height() + tr::ui::px(200));
    EXPECT_FALSE(control("CmdScrut")->isEnabled()) << "no marks rows";
    EXPECT_TRUE(messages_.shown().empty());
}

TEST_F(GradedScrutineerWindowTest, DanceNamesShowWholeOrCutAtTheEndAndKeepTheirAmpersand) {
    db().exec("INSERT INTO dances (dance_id, dance) VALUES (18, 'Fling & Fancy')");
    // Dance 7, first in this order, has a name too long for its button, and dance 18 has an
    // ampersand.
    setDances(db(), comp, QStringLiteral("G"), {7, 18, 1});
    auto &w = openWindow();
    // Shown, so the buttons have real widths to elide against.
    w.show();
    choose(QStringLiteral("Under 12"));
    auto *long_ = dynamic_cast<tr::ui::NameButton *>(control<QPushButton>("Cmd1"));
    auto *amp = dynamic_cast<tr::ui::NameButton *>(control<QPushButton>("Cmd2"));
    ASSERT_TRUE(long_ && amp);
    const QString name = QStringLiteral("Pas de Basque and High Cuts");
    EXPECT_EQ(long_->text(), name);
    ASSERT_TRUE(long_->elided()) << long_->shownText().toStdString();
    // chopped(1) drops the trailing ellipsis, so what is left must be a prefix of the full name.
    EXPECT_TRUE(name.startsWith(long_->shownText().chopped(1))) << "cut at the end only";
    EXPECT_TRUE(long_->shownToolTip().contains(name));
    EXPECT_TRUE(long_->shownToolTip().contains(QStringLiteral("Display dance")));

    EXPECT_FALSE(amp->elided());
    amp->click();
    EXPECT_EQ(amp->text(), QStringLiteral("Fling & Fancy"));
    const QString title = control<QGroupBox>("Frame4")->title();
    EXPECT_TRUE(QKeySequence::mnemonic(title).isEmpty()) << "the name's \"&\" is shown, not an access key";
    // Group box titles double the ampersand so that one "&" is drawn instead of being taken as an
    // access key, while the button text keeps it single.
    EXPECT_EQ(title, QStringLiteral("Fling && Fancy Result"));
    EXPECT_EQ(control<QGroupBox>("Frame5")->title(), QStringLiteral("Fling && Fancy"));
}

TEST_F(GradedScrutineerWindowTest, AnEventWithMoreDancesThanButtonsPlacesThemAll) {
    std::vector<int> many;
    for (int d = 1; d <= 14; ++d)
        many.push_back(d);
    setDances(db(), comp, QStringLiteral("G"), many);
    auto &w = openWindow();
    choose(QStringLiteral("Under 12"));
    // Fourteen dances but only ten buttons; danceIds still holds all fourteen in order.
    EXPECT_EQ(buttonTexts().size(), 10);
    EXPECT_EQ(w.danceIds(), many);
    // Dance 14 has no button, yet the load created its marks rows, one for each of the seven U12
    // dancers.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM comp_judges_results WHERE group_id = 'U12' AND dance_id = 14").toInt(), 7);
    // Dance 14 got rows and was placed (no marks: no result rows, and no failure).
    EXPECT_TRUE(messages_.shown().empty());
    // Ten buttons: 1900 + 7 * 600 = 6100 design units.
    EXPECT_EQ(control<QGroupBox>("Frame1")->height(), tr::ui::px(6100));
}

TEST_F(GradedScrutineerWindowTest, ALeftoverEventIsShownButCannotBeScrutineered) {
    tr::scrut::NoProgress none;
    // The event is loaded outside the window, as another window would leave it, and its results
    // are captured before the marks change underneath.
    tr::scrut::graded::Load_Event(db(), comp, QStringLiteral("U12"), none);
    const QStringList placed = danceResults(QStringLiteral("U12"));
    db().exec("UPDATE comp_judges_results SET points_awarded1 = 10 WHERE group_id = 'U12' AND competitor_id = 1");
    // The window opens on this group and dance from the globals, without the user choosing them.
    app::Current_Group_Id = QStringLiteral("U12");
    app::Current_Dance_Id = 1;
    auto &w = openWindow();
    EXPECT_EQ(gridLines(grid("GrdODR")).size(), 7) << "the stored result is shown";
    EXPECT_EQ(marks()->dataRows(), 7);
    // The marks grid and every command are disabled, while the filter stays usable.
    EXPECT_FALSE(grid("MSFlexGrid1")->isEnabled());
    for (const char *off : {"CmdScrut", "CmdRpt", "CmdPRRpt", "cmdCallback", "cmdPRCallback", "CmdCheck", "CmdPrepare"})
        EXPECT_FALSE(control(off)->isEnabled()) << off;
    EXPECT_TRUE(combo("lst_filter")->isEnabled());
    control("CmdScrut")->click();
    // saveAndScrutineer refuses as well, so the results still match the marks as they were before
    // the update to 10.
    EXPECT_FALSE(w.saveAndScrutineer());
    EXPECT_EQ(danceResults(QStringLiteral("U12")), placed);
}

// After a load that fails, the list, the dance buttons, the frames' captions
// and the grids all show one event: the chosen one when only its placing
// failed (its marks there to be corrected), none when it could not be read.
TEST_F(GradedScrutineerWindowTest, AFailedLoadShowsOneEvent) {
    // Small gets marks 69, 68 and 67 (80 minus 11, 12 and 13), so its grid has known contents
    // after the failed placing.
    for (int n = 11; n <= 13; ++n)
        setMark(db(), comp, QStringLiteral("SM"), 1, n, 80 - n);
    auto &w = openWindow();
    choose(QStringLiteral("Under 12"));
    control("Cmd2")->click();
    ASSERT_EQ(control<QGroupBox>("Frame5")->title(), QStringLiteral("Sword Dance"));

    // Any insert into overall_dance_results now aborts, so choosing Small reads its marks but
    // fails to place them.
    db().execScript(QStringLiteral("CREATE TRIGGER cut BEFORE INSERT ON overall_dance_results "
                                   "BEGIN SELECT RAISE(ABORT, 'power cut'); END;"));
    choose(QStringLiteral("Small"));
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].text, QString::fromLatin1(tr::scrut::graded::kScrutineerError));
    EXPECT_EQ(events()->currentItem()->text(), QStringLiteral("Small"));
    EXPECT_EQ(buttonTexts(), (QStringList{"*Highland Fling", "Reel"}));
    EXPECT_EQ(control<QGroupBox>("Frame5")->title(), QStringLiteral("Highland Fling"));
    EXPECT_EQ(control<QGroupBox>("Frame4")->title(), QStringLiteral("Highland Fling Result"));
    EXPECT_EQ(gridLines(grid("MSFlexGrid1")), (QStringList{"Num|Mark", "11|69", "12|68", "13|67"}));
    EXPECT_EQ(w.eventText(), QStringLiteral("Small"));
    EXPECT_TRUE(control("CmdScrut")->isEnabled());

    // Now the marks rows can't be written either; Adults has not been loaded in this test, so
    // choosing it fails at the rows.
    db().execScript(QStringLiteral("CREATE TRIGGER no_rows BEFORE INSERT ON comp_judges_results "
                                   "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    messages_.clear();
    choose(QStringLiteral("Adults"));
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].text, QString::fromLatin1(tr::scrut::graded::kScrutineerError));
    // No row is current or selected, so the list shows no event at all.
    EXPECT_EQ(events()->currentRow(), -1);
    EXPECT_TRUE(events()->selectedItems().isEmpty());
    EXPECT_TRUE(buttonTexts().isEmpty());
    EXPECT_EQ(control<QGroupBox>("Frame5")->title(), QString());
    EXPECT_EQ(control<QGroupBox>("Frame4")->title(), QStringLiteral("Dance Result"));
    EXPECT_EQ(marks()->dataRows(), 0);
    EXPECT_FALSE(w.eventChosen());
    EXPECT_FALSE(control("CmdScrut")->isEnabled());
}

TEST_F(GradedScrutineerWindowTest, AnEventLeftCurrentByAnotherWindowGetsNoTrophyRows) {
    tr::scrut::NoProgress none;
    tr::scrut::graded::Load_Event(db(), comp, QStringLiteral("SM"), none); // three dancers
    // Emptied so that any row found afterwards was written by the window.
    db().exec("DELETE FROM dance_no_dancers");
    // Both dance 1 and dance 0 are tried as the dance left current; merely opening on either must
    // write nothing.
    for (int dance : {1, 0}) {
        SCOPED_TRACE(dance);
        app::Current_Group_Id = QStringLiteral("SM");
        app::Current_Dance_Id = qint16(dance);
        openWindow();
        EXPECT_TRUE(lines(db(), "SELECT * FROM dance_no_dancers").isEmpty());
        window_.reset();
    }
    openWindow();
    // Only the user's own choice of Small, with its three dancers, writes a row for each of its
    // dances, 1 and 4.
    choose(QStringLiteral("Small"));
    EXPECT_EQ(lines(db(), "SELECT dance_id FROM dance_no_dancers ORDER BY 1"), (QStringList{"1", "4"}));
}

namespace {

// One row of SavePrologueOfEveryHandler. handler is a control's object name, or "close" for
// closeWindow. saveFails adds a refused mark so that the save fails, and saved means dancer 1's 77
// reached the database (otherwise 90 stays). file means the cross-check file exists afterwards,
// and changedAfter is the window's changed flag at the end.
struct PrologueCase {
    const char *handler;
    bool autoSave;
    std::optional<Answer> answer; // set: the question is expected
    bool saveFails;
    bool saved;
    bool file;
    std::optional<bool> action; // unset: nothing to see
    bool changedAfter;
};

} // namespace

TEST_F(GradedScrutineerWindowTest, SavePrologueOfEveryHandler) {
    // Check mode 1 has a good save also write the event's cross-check file into Compare, which the
    // file column watches.
    app::Setting_Check_Mode = 1;
    const QString file = folder() + QStringLiteral("Compare/Under 12.cmp");
    // A file was written by hand before: Create File writes at once.
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("Compare")));
    app::Last_Compare_Folder = folder() + QStringLiteral("Compare");
    // For example, the fourth row: auto-save, so no question; the refused "abc" makes the save
    // fail, so 77 isn't stored, no file is written, the dance stays on 1 and the window stays
    // changed.
    const PrologueCase cases[] = {
        {"Cmd2", false, Answer::Yes, false, true, true, true, false},
        {"Cmd2", false, Answer::No, false, false, false, true, false},
        {"Cmd2", true, {}, false, true, true, true, false},
        {"Cmd2", true, {}, true, false, false, false, true},
        {"lst_filter", false, Answer::Yes, false, true, true, true, false},
        {"lst_filter", true, {}, true, false, false, false, true},
        {"CmdRpt", true, {}, false, true, true, {}, false},
        // No before a report, a print or a check keeps the unsaved marks counted.
        {"CmdPRRpt", false, Answer::No, false, false, false, {}, true},
        {"cmdCallback", true, {}, true, false, false, {}, true},
        {"CmdCheck", true, {}, false, true, false, {}, false},
        {"CmdCheck", false, Answer::No, false, false, false, {}, true},
        // Create File writes the hand-made file into Compare, whatever the answer.
        {"CmdPrepare", true, Answer::Yes, false, true, true, {}, false},
        {"CmdPrepare", true, Answer::No, false, false, true, {}, true},
        {"LstGroup", true, Answer::Yes, false, true, false, true, false},
        {"LstGroup", false, Answer::No, false, false, false, true, false},
        {"LstGroup", true, Answer::Yes, true, false, false, false, true},
        {"close", true, Answer::Yes, false, true, false, true, false},
        {"close", false, Answer::Yes, true, false, false, false, true},
        {"close", false, Answer::No, false, false, false, true, true},
        {"CmdScrut", false, {}, false, true, true, {}, false},
        {"CmdScrut", false, {}, true, false, true, {}, true},
    };
    for (const PrologueCase &c : cases) {
        SCOPED_TRACE(std::string(c.handler) + (c.autoSave ? " auto-save" : "") + (c.saveFails ? " failing" : ""));
        // Each case starts with no file and dancer 1's dance-1 mark back at 90, whatever the case
        // before left.
        QFile::remove(file);
        db().exec("UPDATE comp_judges_results SET points_awarded1 = 90 WHERE group_id = 'U12' AND dance_id = 1 "
                  "AND competitor_id = 1");
        app::Setting_Auto_Save = c.autoSave;
        app::Current_Dance_Id = 1;
        auto &w = openWindow();
        choose(QStringLiteral("Under 12"));
        // Row 1 is dancer 1 in dance 1, stored as 90; typing 77 makes the window changed.
        typeMark(1, QStringLiteral("77"));
        if (c.saveFails)
            typeMark(2, QStringLiteral("abc"));
        ASSERT_TRUE(w.changed());
        messages_.clear();
        if (c.answer)
            messages_.answer(*c.answer);

        const std::string h = c.handler;
        bool closed = false;
        if (h == "lst_filter")
            combo("lst_filter")->setCurrentIndex(1);
        else if (h == "LstGroup")
            choose(QStringLiteral("Adults"));
        else if (h == "close")
            closed = w.closeWindow();
        else
            control(c.handler)->click();

        const auto &shown = messages_.shown();
        // The question, when asked, is the first message, and it is asked exactly when the case
        // gives an answer.
        EXPECT_EQ(!shown.empty() && shown[0].text == kQuestion, c.answer.has_value());
        if (c.saveFails) {
            EXPECT_TRUE(!shown.empty() && shown.back().text == kUpdateError);
        }
        EXPECT_EQ(storedMark("U12", 1, 1).toDouble(), c.saved ? 77.0 : 90.0);
        EXPECT_EQ(QFile::exists(file), c.file);
        // Each handler's own effect: the dance switched, the filter's six rows, the new event
        // current, or the window closed.
        if (c.action) {
            bool ran = false;
            if (h == "Cmd2")
                ran = app::Current_Dance_Id == 2;
            else if (h == "lst_filter")
                ran = marks()->dataRows() == 6; // dancer 7 is not registered
            else if (h == "LstGroup")
                ran = app::Current_Group_Id == QStringLiteral("AD");
            else if (h == "close")
                ran = closed;
            EXPECT_EQ(ran, *c.action);
        }
        // A failed save before switching events keeps Under 12 highlighted rather than Adults.
        if (h == "LstGroup" && !*c.action) {
            EXPECT_EQ(events()->currentItem()->text(), QStringLiteral("Under 12")) << "the loaded event stays chosen";
        }
        EXPECT_EQ(w.changed(), c.changedAfter);
        // Destroyed after each case, so the next case opens a fresh window on Under 12.
        window_.reset();
    }
}

TEST_F(GradedScrutineerWindowTest, PrizesAndTrophyListsWriteAtOnce) {
    auto &w = openWindow();
    combo("LstNoPrizes")->setCurrentIndex(2);
    combo("lstnodancers")->setCurrentIndex(1);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM dance_no_prizes").toInt() +
                  db().scalar("SELECT count(*) FROM dance_no_dancers").toInt(),
              0)
        << "before any event is chosen the lists do nothing";

    app::Current_Dance_Id = 1;
    choose(QStringLiteral("Under 12"));
    EXPECT_FALSE(w.changed());
    // The prize count alters the placing, so changing it counts as an unsaved change.
    combo("LstNoPrizes")->setCurrentIndex(3); // "4"
    EXPECT_TRUE(w.changed());
    combo("lstnodancers")->setCurrentIndex(1);
    // Both lists write their row at once, keyed by event and dance.
    EXPECT_EQ(lines(db(), "SELECT group_id, dance_id, no_prizes FROM dance_no_prizes"), (QStringList{"U12|1|4"}));
    EXPECT_EQ(lines(db(), "SELECT group_id, dance_id FROM dance_no_dancers"), (QStringList{"U12|1"}));
    messages_.answer(Answer::No);
    // Answering No discards the typed marks but not the prize count already written.
    control("Cmd2")->click();
    EXPECT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(lines(db(), "SELECT group_id, dance_id, no_prizes FROM dance_no_prizes"), (QStringList{"U12|1|4"}))
        << "kept after No";
    EXPECT_FALSE(w.changed());
    control("Cmd1")->click();
    EXPECT_EQ(combo("LstNoPrizes")->currentText(), QStringLiteral("4"));
    EXPECT_EQ(combo("lstnodancers")->currentText(), QStringLiteral("No"));
    combo("lstnodancers")->setCurrentIndex(0);
    EXPECT_TRUE(lines(db(), "SELECT group_id FROM dance_no_dancers").isEmpty());
    EXPECT_FALSE(w.changed()) << "trophy inclusion changes no placing";
    control("CmdScrut")->click();
    // Marks 90, 85, 85 and 80 place 1, 2=, 2= and 4, so 4 prizes give four rows.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM overall_dance_results WHERE group_id = 'U12' AND dance_id = 1").toInt(),
              4) << "placed with its 4 prizes (2= tie kept)";

    // Three entries: every dance of the event counts for no trophy.
    choose(QStringLiteral("Small"));
    // Small has three entries, so each of its dances, 1 and 4, is written as counting for no
    // trophy, and the list is locked at No.
    EXPECT_EQ(lines(db(), "SELECT dance_id FROM dance_no_dancers WHERE group_id = 'SM' ORDER BY 1"),
              (QStringList{"1", "4"}));
    EXPECT_EQ(combo("lstnodancers")->currentText(), QStringLiteral("No"));
    EXPECT_FALSE(combo("lstnodancers")->isEnabled());
}

TEST_F(GradedScrutineerWindowTest, MarksGridKeys) {
    auto &w = openWindow();
    w.show();
    w.activateWindow();
    // Shown and active, so key presses reach the grid and its editor as a user's would.
    QApplication::setActiveWindow(&w);
    app::Current_Dance_Id = 1;
    choose(QStringLiteral("Under 12"));
    QTableWidget *g = grid("MSFlexGrid1");
    QLineEdit *edit = control<QLineEdit>("txtEdit");
    auto *m = marks();
    g->setFocus();
    // Data row 1, column 1: dancer 1's mark.
    m->setCurrent(1, 1);

    // A typed character opens the editor; Enter keeps it and moves down.
    press(g, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("7"));
    EXPECT_EQ(edit->cursorPosition(), 1);
    EXPECT_TRUE(w.changed());
    press(edit, Qt::Key_Return);
    EXPECT_EQ(m->text(1, 1), QStringLiteral("7"));
    EXPECT_EQ(m->row(), 2);

    // Any other printable letter opens it too, and the mark rule judges it.
    m->setCurrent(3, 1);
    // A letter outside ASCII opens the editor too; Return then shows one refusal and leaves the
    // editor open and the cell at 85.
    press(g, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("é"));
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("é"));
    EXPECT_EQ(edit->cursorPosition(), 1);
    messages_.clear();
    press(edit, Qt::Key_Return);
    EXPECT_EQ(messages_.shown().size(), 1u);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(m->text(3, 1), QStringLiteral("85"));
    // A valid value entered with Return closes the editor.
    edit->setText(QStringLiteral("85"));
    press(edit, Qt::Key_Return);
    EXPECT_FALSE(edit->isVisible());
    m->setCurrent(2, 1);
    g->setFocus();

    struct Refusal {
        const char *text;
        QString message;
    };
    // For each refused text there is one message titled Validation Error, the editor stays open
    // and the cell keeps 85; an empty editor is then accepted and the cell is restored.
    for (const Refusal &r : {Refusal{"abc", "Invalid Number! Re-enter or Hit <Escape> to exit"},
                             Refusal{"40000", "Invalid Number! Re-enter or Hit <Escape> to exit"},
                             Refusal{"100.4", "Nunber must be between 0 and 100! Re-enter or Hit <Escape> to exit"},
                             Refusal{"-0.4", "Nunber must be between 0 and 100! Re-enter or Hit <Escape> to exit"}}) {
        SCOPED_TRACE(r.text);
        messages_.clear();
        press(g, Qt::Key_Delete);
        type(edit, QLatin1String(r.text));
        press(edit, Qt::Key_Return);
        ASSERT_EQ(messages_.shown().size(), 1u);
        EXPECT_EQ(messages_.shown()[0].text, r.message);
        EXPECT_EQ(messages_.shown()[0].title, QStringLiteral("Validation Error"));
        EXPECT_TRUE(edit->isVisible()) << "the editor keeps the refused text";
        EXPECT_EQ(m->text(2, 1), QStringLiteral("85"));
        edit->clear();
        press(edit, Qt::Key_Return); // empty: accepted
        m->setText(2, 1, QStringLiteral("85"));
        m->setCurrent(2, 1);
        g->setFocus();
    }

    // Delete then Enter empties the cell; F2 then Enter changes nothing but counts.
    press(g, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QString());
    press(edit, Qt::Key_Return);
    EXPECT_EQ(m->text(2, 1), QString());
    EXPECT_EQ(m->row(), 3);
    // Saving stores the emptied cell as null and row 1's 7.
    w.saveAndScrutineer();
    EXPECT_TRUE(storedMark("U12", 1, 2).isNull());
    EXPECT_EQ(storedMark("U12", 1, 1).toDouble(), 7.0);
    control("Cmd1")->click(); // saved: reloads without asking
    EXPECT_FALSE(w.changed());
    g->setFocus();
    m->setCurrent(3, 1);
    // F2 opens the editor with the whole mark selected; committing it unchanged still marks the
    // window changed.
    press(g, Qt::Key_F2);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("85"));
    press(edit, Qt::Key_Return);
    EXPECT_EQ(m->text(3, 1), QStringLiteral("85"));
    EXPECT_TRUE(w.changed());

    // Enter on the last row stays there: no row is added.
    m->setCurrent(7, 1);
    press(g, Qt::Key_Return);
    press(g, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    press(edit, Qt::Key_Return);
    EXPECT_EQ(m->row(), 7);
    EXPECT_EQ(m->dataRows(), 7);
    EXPECT_EQ(m->text(7, 1), QStringLiteral("5"));

    // Ctrl+C copies; Ctrl+X cuts and counts as a change; Ctrl+V pastes.
    w.saveAndScrutineer();
    control("Cmd1")->click();
    EXPECT_FALSE(w.changed());
    g->setFocus();
    m->setCurrent(4, 1);
    // Row 4 is dancer 4, stored as 80.
    press(g, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("80"));
    press(g, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(m->text(4, 1), QString());
    EXPECT_TRUE(w.changed()) << "a cut mark is never dropped unasked";
    m->setCurrent(5, 1);
    press(g, Qt::Key_V, Qt::ControlModifier);
    // Paste opens the editor with the clipboard text rather than writing the cell.
    EXPECT_EQ(edit->text(), QStringLiteral("80"));
    // Up commits the pasted 80 into row 5 and moves to row 4.
    press(edit, Qt::Key_Up);
    EXPECT_EQ(m->text(5, 1), QStringLiteral("80"));
    EXPECT_EQ(m->row(), 4);

    // Escape in the editor closes the window first, asking to save.
    messages_.clear();
    press(g, Qt::Key_9, Qt::NoModifier, QStringLiteral("9"));
    messages_.answer(Answer::No);
    press(edit, Qt::Key_Escape);
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].text, kQuestion);
    EXPECT_FALSE(w.isVisible());
    // No discards the cut, so dancer 4 keeps the stored 80.
    EXPECT_EQ(storedMark("U12", 1, 4).toDouble(), 80.0);
}

// Escape in the open editor closes the window after its question without
// the open edit: a typed mark is dropped whatever the answer, and a refused
// text can't keep the window open.
TEST_F(GradedScrutineerWindowTest, EscapeClosesAfterTheQuestionWithoutTheOpenEdit) {
    struct Case {
        const char *typed;
        Answer answer;
    };
    for (const Case &c : {Case{"9", Answer::No}, Case{"9", Answer::Yes}, Case{"x", Answer::Yes}}) {
        SCOPED_TRACE(std::string(c.typed) + (c.answer == Answer::Yes ? " Yes" : " No"));
        auto &w = openWindow();
        w.show();
        app::Current_Dance_Id = 1;
        choose(QStringLiteral("Under 12"));
        typeMark(2, QStringLiteral("5")); // committed: saved on Yes
        QTableWidget *g = grid("MSFlexGrid1");
        g->setFocus();
        marks()->setCurrent(1, 1);
        // The character opens the editor on row 1 without committing anything.
        press(g, QChar::fromLatin1(c.typed[0]).toUpper().unicode(), Qt::NoModifier, QString::fromLatin1(c.typed));
        messages_.clear();
        messages_.answer(c.answer);
        press(control<QLineEdit>("txtEdit"), Qt::Key_Escape);
        ASSERT_EQ(messages_.shown().size(), 1u);
        EXPECT_EQ(messages_.shown()[0].text, kQuestion);
        EXPECT_FALSE(w.isVisible());
        // Row 1's typed text never reaches the database, whatever the answer.
        EXPECT_EQ(storedMark("U12", 1, 1).toDouble(), 90.0);
        // The committed 5 in row 2 is saved only on Yes.
        EXPECT_EQ(storedMark("U12", 1, 2).toDouble(), c.answer == Answer::Yes ? 5.0 : 85.0);
        // Dancer 2's mark is put back to 85 for the next case.
        setMark(db(), comp, QStringLiteral("U12"), 1, 2, 85);
        window_.reset();
    }
}

// Escape on the save question (Cancel) keeps the mark being typed: the
// window stays, its editor open over the same cell with the text as typed,
// and the typing goes on from there.
TEST_F(GradedScrutineerWindowTest, EscapeOnTheSaveQuestionKeepsTheMarkBeingTyped) {
    auto &w = openWindow();
    w.show();
    app::Current_Dance_Id = 1;
    choose(QStringLiteral("Under 12"));
    typeMark(2, QStringLiteral("5"));
    QTableWidget *g = grid("MSFlexGrid1");
    g->setFocus();
    marks()->setCurrent(1, 1);
    press(g, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    auto *edit = control<QLineEdit>("txtEdit");
    // A second key adds to the open editor, which now holds "72".
    press(edit, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
    messages_.clear();
    messages_.answer(Answer::Cancel);
    press(edit, Qt::Key_Escape);
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].text, kQuestion);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.changed());
    EXPECT_TRUE(marks()->isEditing());
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("72"));
    EXPECT_EQ(marks()->row(), 1);
    press(edit, Qt::Key_Return);
    EXPECT_EQ(marks()->text(1, 1), QStringLiteral("72"));
    EXPECT_EQ(marks()->text(2, 1), QStringLiteral("5"));
    // Clears the unsaved state this test leaves in the window.
    w.setDataChanged(false);
}

TEST_F(GradedScrutineerWindowTest, LayoutScalesFromTheRecordedGeometry) {
    auto &w = openWindow();
    w.show();
    QApplication::processEvents();
    // The design size in pixels; the window is resized to twice and to half of it.
    const QSize designed(tr::ui::px(GradedScrutineerWindow::kDesignWidth), tr::ui::px(GradedScrutineerWindow::kDesignHeight));
    const char *names[] = {"Frame7", "GrdOR", "CmdScrut", "LstNoPrizes", "Frame1", "Frame12", "lst_filter", "Frame5"};
    auto geometries = [&] {
        std::vector<QRect> out;
        for (const char *n : names)
            out.push_back(w.findChild<QWidget *>(QLatin1String(n))->geometry());
        return out;
    };
    // Geometries at the size the window was first shown with.
    const std::vector<QRect> recorded = geometries();
    w.resize(designed * 2);
    QApplication::processEvents();
    const std::vector<QRect> maximised = geometries();
    struct Expect {
        const char *what;
        QRect got, want;
    };
    // Doubling scales the position and size of the result frames, scales a combo's width but not
    // its height, and leaves the command button, the Dances frame and the filter frame and list
    // where they were.
    const Expect table[] = {
        {"a result frame doubles", maximised[0],
         QRect(recorded[0].topLeft() * 2, recorded[0].size() * 2)},
        {"the command button stays", maximised[2], recorded[2]},
        {"a combo box keeps its height", maximised[3],
         QRect(recorded[3].x() * 2, recorded[3].y() * 2, recorded[3].width() * 2, recorded[3].height())},
        {"the Dances frame stays", maximised[4], recorded[4]},
        {"the filter frame stays", maximised[5], recorded[5]},
        {"the filter list stays", maximised[6], recorded[6]},
    };
    for (const Expect &e : table)
        EXPECT_EQ(e.got, e.want) << e.what;
    EXPECT_EQ(maximised[1], QRect(recorded[1].topLeft() * 2, recorded[1].size() * 2));

    w.resize(designed / 2);
    QApplication::processEvents();
    const std::vector<QRect> restored = geometries();
    // Frame5, the marks frame, is narrower at half the design size, while the command button stays
    // put.
    EXPECT_LT(restored[7].width(), recorded[7].width()) << "the marks frame shrinks";
    EXPECT_EQ(restored[2], recorded[2]);
    w.showMinimized();
    QApplication::processEvents();
    EXPECT_EQ(geometries(), restored) << "minimised: nothing moves";
    w.showNormal();
    w.resize(designed * 2);
    QApplication::processEvents();
    EXPECT_EQ(geometries(), maximised) << "maximised again: the first layout exactly";
}

TEST_F(GradedScrutineerWindowTest, InputIsHeldOffWhileTheEventIsTotalled) {
    auto &w = openWindow();
    w.show();
    struct Seen {
        bool calculating = false, enabled = true, closed = true;
        QString group;
    } seen;
    // Runs from the events handled between the progress pauses.
    QTimer::singleShot(0, &w, [&] {
        seen.calculating = w.calculating();
        seen.enabled = w.isEnabled();
        // closeWindow returns false while the calculation runs.
        seen.closed = w.closeWindow();
        // Choosing Adults and saving are both ignored during the calculation.
        choose(QStringLiteral("Adults"));
        w.saveAndScrutineer();
        seen.group = app::Current_Group_Id;
    });
    choose(QStringLiteral("Under 12"));
    EXPECT_TRUE(seen.calculating);
    EXPECT_FALSE(seen.enabled);
    EXPECT_FALSE(seen.closed) << "the calculation still needs the window's connection";
    EXPECT_EQ(seen.group, QStringLiteral("U12")) << "no second event load started";
    EXPECT_EQ(app::Current_Group_Id, QStringLiteral("U12"));
    EXPECT_EQ(events()->currentItem()->text(), QStringLiteral("Under 12"));
    // Once the load ends the window is enabled again and its progress bar is hidden.
    EXPECT_TRUE(w.isEnabled());
    EXPECT_FALSE(w.calculating());
    EXPECT_FALSE(control<QProgressBar>("ProgressBar1")->isVisible());
    EXPECT_TRUE(messages_.shown().empty());
}

TEST_F(GradedScrutineerWindowTest, JudgeFilterOrderAndSplitTotals) {
    // Dancer order D lists the marks grid from the highest number down, and split totals bring the
    // highland and national grids into use.
    db().exec("UPDATE age_groups SET dancer_order = 'D', split_overalls = 'Y' WHERE competition_group_id = 'U12'");
    setDances(db(), comp, QStringLiteral("G"), {1, 2, 6});
    // With only dancer 3 marked in dance 6, GrdNR lists dancer 3 alone, in first place.
    setMark(db(), comp, QStringLiteral("U12"), 6, 3, 95);
    auto &w = openWindow();
    app::Current_Dance_Id = 1;
    choose(QStringLiteral("Under 12"));
    EXPECT_EQ(gridLines(grid("MSFlexGrid1")).mid(0, 3), (QStringList{"Num|Mark", "7|50", "6|60"}))
        << "dancer order D: highest number first";
    EXPECT_FALSE(gridLines(grid("GrdHR")).isEmpty());
    EXPECT_EQ(gridLines(grid("GrdNR")), (QStringList{"Num|Place|Name", "3|1|Dancer No 3"}));
    EXPECT_EQ(gridLines(grid("GrdHR")),
              resultLines(tr::scrut::graded::Result_Rows(db(), comp, "U12",
                                                         tr::scrut::graded::ResultTable::Highland)));

    // The judge is stored at once, one row per dance, and shown.
    for (int i : {0, 1}) {
        combo("LstJudge")->setCurrentIndex(i);
    }
    // Choosing Alan Brown and then Moira Young leaves one row for dance 1, result number 0, so the
    // second choice replaces the first.
    EXPECT_EQ(lines(db(), "SELECT group_id, dance_id, result_no FROM judges_results_judges"),
              (QStringList{"U12|1|0"}));
    EXPECT_EQ(control<QLabel>("txtJudge")->text(), QStringLiteral("Moira Young"));
    control("Cmd2")->click();
    // Dance 2 has no judge stored, so the label clears and the list shows no selection.
    EXPECT_EQ(control<QLabel>("txtJudge")->text(), QString());
    EXPECT_EQ(combo("LstJudge")->currentIndex(), -1);
    control("Cmd1")->click();
    EXPECT_EQ(control<QLabel>("txtJudge")->text(), QStringLiteral("Moira Young"));
    // Storing the judge does not count as an unsaved change.
    EXPECT_FALSE(w.changed());

    // With the filter on, the unregistered dancer is neither shown nor written back.
    combo("lst_filter")->setCurrentIndex(1);
    EXPECT_EQ(marks()->dataRows(), 6);
    typeMark(1, QStringLiteral("66")); // dancer 6
    control("CmdScrut")->click();
    EXPECT_EQ(storedMark("U12", 1, 6).toDouble(), 66.0);
    // Dancer 7, hidden by the filter, keeps the stored 50.
    EXPECT_EQ(storedMark("U12", 1, 7).toDouble(), 50.0);
    EXPECT_FALSE(w.changed());
}

TEST_F(GradedScrutineerWindowTest, AScrutineerThatFailsAfterTheMarksKeepsTheStoredMarks) {
    openWindow();
    app::Current_Dance_Id = 1;
    choose(QStringLiteral("Under 12"));
    // The trigger aborts after the first insert into overall_results, by which point the marks
    // have been written.
    db().execScript(QStringLiteral("CREATE TRIGGER cut AFTER INSERT ON overall_results "
                                   "BEGIN SELECT RAISE(ABORT, 'power cut'); END;"));
    typeMark(1, QStringLiteral("12.5"));
    control("CmdScrut")->click();
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].text, QString::fromLatin1(tr::scrut::graded::kScrutineerError));
    // Still 90, not 12.5: the marks written earlier in the same run are not kept.
    EXPECT_EQ(storedMark("U12", 1, 1).toDouble(), 90.0);
}

// The placings are stored whatever becomes of the cross-check file: the
// message says so and names the folder, whether the file can't be written
// there or the folder is not there at all (a share not mounted).
TEST_F(GradedScrutineerWindowTest, AGoodSaveCountsAsSavedWhenTheCrossCheckFileThenFails) {
    const QString gone = folder() + QStringLiteral("Łucja's share, not mounted");
    const struct {
        const char *what;
        QString own;    // this computer's folder; empty: the data folder's "Compare"
        QString folder; // the folder named
        QString mark;
    } cases[] = {
        {"a folder where the file should be", QString(), folder() + QStringLiteral("Compare"), "95"},
        {"this computer's folder missing", gone, gone, "99"},
    };
    // A folder where the file should go: the write fails.
    ASSERT_TRUE(QDir().mkpath(tr::crosscheck::Compare_File_Path(folder(), QStringLiteral("Under 12"))));
    app::Setting_Check_Mode = 1;
    app::Setting_Auto_Save = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        app::Setting_Own_Check_Dir = c.own;
        app::Current_Dance_Id = 1;
        auto &w = openWindow();
        choose(QStringLiteral("Under 12"));
        typeMark(1, c.mark);
        messages_.clear();
        // Moving to dance 2 auto-saves, and check mode 1 then tries the cross-check file.
        control("Cmd2")->click();
        ASSERT_EQ(messages_.shown().size(), 1u);
        EXPECT_TRUE(messages_.shown()[0].text.startsWith(
            QStringLiteral("The placings are saved, but the cross-check file could not be written into the folder ") +
            c.folder + QStringLiteral(".\r\n")))
            << messages_.shown()[0].text.toStdString();
        // Stored as typed, 95 and then 99, one mark for each case.
        EXPECT_EQ(storedMark("U12", 1, 1).toString(), c.mark);
        EXPECT_FALSE(w.changed()) << "the marks are stored: closing asks nothing";
        messages_.clear();
        // Closes at once, asking nothing.
        EXPECT_TRUE(w.closeWindow());
        EXPECT_TRUE(messages_.shown().empty());
    }
}

TEST_F(GradedScrutineerWindowTest, MarksGoToThisWindowsEventWhateverAnotherWindowMadeCurrent) {
    auto &w = openWindow();
    choose(QStringLiteral("Under 12"));
    control("Cmd2")->click();
    typeMark(1, QStringLiteral("44"));
    // Another window opens another event meanwhile.
    app::Current_Group_Id = QStringLiteral("AD");
    // A dance id that no event has, so a save that used the globals would go wrong.
    app::Current_Dance_Id = -99;
    control("CmdScrut")->click();
    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_EQ(storedMark("U12", 2, 1).toDouble(), 44.0);
    EXPECT_FALSE(w.changed());
    EXPECT_EQ(app::Current_Group_Id, QStringLiteral("U12")) << "this window's event is current again";
    EXPECT_EQ(app::Current_Dance_Id, 2);
}

TEST_F(GradedScrutineerWindowTest, TheEventListChoosesOnlyWhenTheUserChooses) {
    auto &w = openWindow();
    // A text dump of the whole database, compared after tabbing to show that nothing was written.
    const std::string stored = trtest::databaseText(db());
    // Tabbing through loads no event (the first would write its fewer-than-six rows).
    ASSERT_TRUE(trtest::tabThrough(&w).contains(events()));
    EXPECT_EQ(events()->currentRow(), -1);
    EXPECT_TRUE(events()->selectedItems().isEmpty());
    EXPECT_TRUE(buttonTexts().isEmpty());
    EXPECT_TRUE(app::Current_Group_Id.isEmpty());
    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_EQ(trtest::databaseText(db()), stored);

    // With unsaved marks the list takes the focus without a question; the
    // event loaded stays highlighted and its marks stay unsaved.
    choose(QStringLiteral("Under 12"));
    typeMark(1, QStringLiteral("77"));
    control("CmdScrut")->setFocus();
    // Focus by Tab alone neither loads an event nor asks the question.
    events()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(events()->hasFocus());
    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_EQ(events()->selectedItems().value(0)->text(), QStringLiteral("Under 12"));
    EXPECT_TRUE(w.changed());
    EXPECT_EQ(storedMark("U12", 1, 1).toDouble(), 90.0);

    // An arrow key on the list chooses the next event, with the question first.
    messages_.answer(Answer::No);
    // Down moves from Under 12 to Small, the next in list order, asking first; No leaves the 77
    // unsaved.
    trtest::pressKey(events(), Qt::Key_Down);
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].text, kQuestion);
    EXPECT_EQ(app::Current_Group_Id, QStringLiteral("SM"));
    EXPECT_EQ(events()->selectedItems().value(0)->text(), QStringLiteral("Small"));
}

// A dancer entered or taken out in the competitors window while the event is
// shown reaches the marks grid at the next dance shown, and a dancer taken
// out keeps no place. Marks typed meanwhile are saved first, as asked.
TEST_F(GradedScrutineerWindowTest, EntriesChangedWhileTheEventIsShownReachTheGridAtTheNextDance) {
    openWindow();
    choose(QStringLiteral("Under 12"));
    ASSERT_EQ(marks()->dataRows(), 7);
    typeMark(1, QStringLiteral("91"));

    // Dancer 8 joins and dancer 2 leaves U12 behind the window's back.
    addDancer(db(), comp, 8, {QStringLiteral("U12")});
    db().exec("DELETE FROM competitor_groups WHERE competition_id = ? AND group_id = 'U12' AND competitor_id = 2",
              {comp});

    struct Case {
        const char *button;
        QStringList rows; // number|mark
    };
    // Dance 2 shows dancer 8 with an empty mark and no row for dancer 2; back on dance 1, dancer 1
    // shows the 91 saved when Cmd2 was clicked.
    const Case cases[] = {
        {"Cmd2", {"Num|Mark", "1|70", "3|80", "4|85", "5|90", "6|95", "7|60", "8|"}},
        {"Cmd1", {"Num|Mark", "1|91", "3|85", "4|80", "5|70", "6|60", "7|50", "8|"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.button);
        messages_.clear();
        control(k.button)->click(); // the save question is answered Yes
        EXPECT_EQ(gridLines(grid("MSFlexGrid1")), k.rows);
        // No dance result row for dancer 2 in any dance.
        EXPECT_TRUE(danceResults(QStringLiteral("U12")).filter(QRegularExpression("^\\d+\\|2\\|")).isEmpty());
        EXPECT_TRUE(gridLines(grid("GrdODR")).filter(QRegularExpression("^2\\|")).isEmpty());
    }
    EXPECT_EQ(storedMark(QStringLiteral("U12"), 1, 1).toInt(), 91) << "saved before the rows were synced";
    // Dancer 8 has no mark stored for dance 2.
    EXPECT_TRUE(storedMark(QStringLiteral("U12"), 2, 8).isNull());
}
