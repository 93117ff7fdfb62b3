// The report and cross-check buttons of the premiership and championship
// windows, driven offscreen: each runs the save prologue before its sheet,
// prints go through the print dialog, Create File writes the event's file and
// Check Results compares it with the other computer's.
#include "SetupFixtures.h"
#include "PdfText.h"

#include "crosscheck/CompareFile.h"
#include "app/State.h"
#include "crosscheck/forms/CheckResults.h"
#include "platform/NumberFormat.h"
#include "platform/gui/ReportRender.h"
#include "scrutineer/championship/forms/ChampionshipScrutineerWindow.h"
#include "scrutineer/premiership/forms/PremiershipScrutineerWindow.h"
#include "scrutineer/threejudge/forms/ThreeJudgeMarksEditor.h"
#include "ui/forms/GridEditor.h"
#include "UserInput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>

namespace {

using tr::gui::Answer;
namespace app = tr::app;

// The first line of the Check Results message when both computers agree. Only that line is
// compared, because the message goes on after a CRLF.
const QString kMatch = QStringLiteral("!!! Results Match !!!");

// Fixture for both scrutineer windows. SetUp builds event A in its own competition: four dances,
// six dancers and a full set of marks. It routes every print to a PDF file, so report buttons can
// be checked offscreen.
template <class W> class ThreeJudgeButtons : public trtest::WindowFixture<W> {
protected:
    using Base = trtest::WindowFixture<W>;
    void SetUp() override {
        Base::SetUp();
        comp = this->openCompetition(QStringLiteral("Cowal"), false);
        app::Data_Folder = this->folder();
        app::Setting_Check_Dir = QStringLiteral("Peer"); // the other computer's folder
        for (int d = 1; d <= 4; ++d)
            this->db().exec(QStringLiteral("INSERT INTO category_dances (competition_id, category_id, dance_id, "
                                           "orderby) VALUES (?, ?, ?, ?)"),
                            {comp, category(), d, d});
        // The age group row for event 'A' uses the window's category. Its age group and title give
        // the text "10 years Title" that the compare file tests pass as the file name.
        this->db().exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, "
                                       "category, championship_title, orderby, no_overall_prizes) "
                                       "VALUES (?, '10 years', 'A', ?, 'Title', 1, 6)"),
                        {comp, category()});
        for (int n = 1; n <= 6; ++n) {
            this->db().exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, "
                                           "town) VALUES (?, ?, 'Ann', ?, 'Oban')"),
                            {comp, n, QStringLiteral("No%1").arg(n)});
            this->db().exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                                           "VALUES (?, ?, 'A')"),
                            {comp, n});
            // All three judges give dancer n 90 - n in every dance. Dancer 1 (89) therefore wins
            // and dancer 6 (84) comes last, which is the winner the printed result sheet is
            // checked for.
            for (int d = 1; d <= 4; ++d)
                this->db().exec(QStringLiteral("INSERT INTO judges_results (competition_id, group_id, dance_id, "
                                               "competitor_id, points_awarded1, points_awarded2, points_awarded3) "
                                               "VALUES (?, 'A', ?, ?, ?, ?, ?)"),
                                {comp, d, n, 90 - n, 90 - n, 90 - n});
        }
        pdf = this->folder() + QStringLiteral("printed.pdf");
        // The scripted dialog accepts every print and turns it into a PDF at `pdf`. A test tells a
        // print happened by whether that file exists.
        printDialog = std::make_unique<tr::report::ScriptedPrintDialog>([this](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        auto &w = this->openWindow();
        w.show();
        // Choosing the first event here means every test starts with event A's marks shown.
        trtest::clickRow(this->template control<QListWidget>("LstGroup"), 0);
    }
    // The dialog is released and previews are closed before the base teardown, so no preview
    // window lingers from one test into the next.
    void TearDown() override {
        printDialog.reset();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("ReportPreview"))
                w->close();
        Base::TearDown();
    }
    // PS for the premiership window, C for the championship one; the category_dances and
    // age_groups rows use it.
    static QString category() {
        return std::is_same_v<W, tr::scrut::premiership::PremiershipScrutineerWindow> ? QStringLiteral("PS") : QStringLiteral("C");
    }
    // Reads judge 1's mark for dancer 1 in dance 1 as text. With no row, value(0) returns an empty
    // string.
    QString stored() {
        return trtest::queryRows(this->db(),
                                 QStringLiteral("SELECT points_awarded1 FROM judges_results WHERE dance_id = 1 AND "
                                                "competitor_id = 1"),
                                 {}, [](const QVariant &v) { return tr::formatValue(v); })
            .value(0);
    }
    // A mark typed but not saved.
    void edit(const QString &text) {
        // Cell (1, 4) is the one whose save lands in stored(), as the tests check. Setting the
        // changed flag makes the window treat it as unsaved.
        this->window_->marks()->editor()->setText(1, 4, text);
        this->window_->setDataChanged(true);
    }
    // Display buttons open a visible ReportPreview and print buttons do not, so the count
    // separates the two kinds.
    int previews() {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += w->objectName() == QLatin1String("ReportPreview") && w->isVisible();
        return n;
    }
    QString checker(const char *name) { return this->template control<QLineEdit>(name)->text(); }

    // Every report button saves the unsaved mark (auto-save on) before its
    // sheet; a display opens a preview, a print goes through the dialog.
    void reportButtonsSaveFirst() {
        // With auto-save on, the prologue saves without asking. That is why no message is expected
        // for these buttons.
        app::Setting_Auto_Save = true;
        int mark = 70;
        for (const char *name : {"CmdHR", "CmdPRHR", "CmdJR", "CmdPRJR", "CmdSOBHD", "cmdprSOBHD", "cmdCallback",
                                 "cmdPRCallback", "Cmd_Top_10", "Cmd_Top_10_Print"}) {
            SCOPED_TRACE(name);
            // Lowercasing catches both "PR" and "pr". For example, "cmdprSOBHD" and "CmdPRHR"
            // count as prints, while "cmdCallback" and "CmdSOBHD" do not.
            const bool print = QByteArray(name).toLower().contains("pr") || QByteArray(name).endsWith("Print");
            QFile::remove(pdf);
            const int before = previews();
            // Each button gets a fresh mark (71, 72, … 80), so stored() proves this click saved
            // and not an earlier one.
            edit(QString::number(++mark));
            this->messages_.clear();
            this->template control(name)->click();
            EXPECT_TRUE(this->messages_.shown().empty());
            EXPECT_EQ(stored(), QString::number(mark));
            EXPECT_FALSE(this->window_->dataChanged());
            if (print) {
                EXPECT_TRUE(QFileInfo::exists(pdf));
                EXPECT_EQ(previews(), before);
            } else {
                EXPECT_EQ(previews(), before + 1);
            }
        }
        // The result sheet printed last shows the event's winner.
        this->template control("CmdPRHR")->click();
        // "1 1 Ann No1, Oban" is place 1 and dancer 1, following the marks set in SetUp.
        EXPECT_TRUE(trtest::pdfText(pdf).simplified().contains(QStringLiteral("1 1 Ann No1, Oban")));

        // A save that fails stops the button: nothing printed, the flag stays.
        QFile::remove(pdf);
        // The save of "x" fails, so no PDF may appear and the changed flag must stay set.
        edit(QStringLiteral("x"));
        this->template control("CmdPRHR")->click();
        EXPECT_FALSE(QFileInfo::exists(pdf));
        EXPECT_TRUE(this->window_->dataChanged());

        // A fill that fails shows the message and sends nothing to the printer;
        // the mark saved first stays counted as saved.
        edit(QStringLiteral("75"));
        // The table is dropped after editing, so the save of 75 succeeds and only the report fill
        // fails afterwards. This shows the save happens before the sheet is filled.
        this->db().exec(QStringLiteral("DROP TABLE competitions"));
        this->messages_.clear();
        this->template control("CmdPRHR")->click();
        ASSERT_EQ(this->messages_.shown().size(), 1u);
        EXPECT_EQ(this->messages_.shown()[0].text,
                  QStringLiteral("There has been an error udating this result. Please retry!"));
        EXPECT_EQ(this->messages_.shown()[0].title, QStringLiteral("Validation Error"));
        EXPECT_FALSE(QFileInfo::exists(pdf));
        EXPECT_EQ(stored(), QStringLiteral("75"));
        EXPECT_FALSE(this->window_->dataChanged());
    }

    // Check Results against the other computer's file: the same placings
    // match; a changed judge's placing is the first difference.
    void checkMatchAndDifference(const QString &fileName, const char *firstDance) {
        // Sets the current event to A so that Check Results works on the event this test writes.
        app::Current_Group_Id = QStringLiteral("A");
        // The other computer's file holds this computer's placings.
        const QString peerFolder = this->folder() + QStringLiteral("Peer");
        ASSERT_TRUE(QDir().mkpath(peerFolder));
        const QString path = tr::crosscheck::Compare_File_In(peerFolder, fileName);
        // This computer's file is written into the peer folder. The two sides then hold identical
        // placings and the first check must match.
        tr::crosscheck::Write_Compare_File(tr::crosscheck::CheckKind::ThreeJudge, fileName, this->folder(),
                                           app::Db_Password, app::Current_Competition_Id, QStringLiteral("A"),
                                           peerFolder);
        ASSERT_TRUE(QFileInfo::exists(path));
        this->messages_.clear();
        this->template control("CmdCheck")->click();
        ASSERT_NE(this->messages_.last(), nullptr);
        // Only the message's first line is compared; section 0 is the text before the first CRLF.
        EXPECT_EQ(this->messages_.last()->text.section(QStringLiteral("\r\n"), 0, 0), kMatch);
        EXPECT_TRUE(checker("txt_checker1").isEmpty());

        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray peer = f.readAll();
        f.close();
        ASSERT_TRUE(peer.contains("2\t1\t1\t1\t2\r\n"));
        // Changing the third field of this one line from 1 to 3 gives exactly one difference. The
        // checker boxes must then report it as "Place: 3".
        peer.replace("2\t1\t1\t1\t2\r\n", "2\t1\t3\t1\t2\r\n");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(peer);
        f.close();
        this->template control("CmdCheck")->click();
        EXPECT_EQ(this->messages_.last()->text.section(QStringLiteral("\r\n"), 0, 0),
                  QStringLiteral("!!! NO MATCH !!!"));
        EXPECT_TRUE(checker("txt_checker1").startsWith(QStringLiteral("This Computer")));
        EXPECT_TRUE(checker("txt_checker2").contains(QStringLiteral("Place: 3")));
        // The dance as the window's first dance button names it ("Fling", not
        // the dance list's "Highland Fling").
        const QString shown = this->window_->template findChild<QPushButton *>(QLatin1String(firstDance))->text();
        ASSERT_FALSE(shown.isEmpty());
        for (const char *box : {"txt_checker1", "txt_checker2"})
            EXPECT_TRUE(checker(box).contains(QStringLiteral("Dance: ") + shown + QStringLiteral("\r\n")))
                << box << ": " << checker(box).toStdString();
        // Both boxes show their text from its start, each naming its computer.
        for (const char *box : {"txt_checker1", "txt_checker2"})
            EXPECT_EQ(this->window_->template findChild<QLineEdit *>(QLatin1String(box))->cursorPosition(), 0) << box;
    }

    // The ten report buttons: which hide the number search; after No the
    // unsaved marks stay counted, as they are still on screen. A fill that
    // fails shows the update error and leaves the window usable.
    void prologueTable() {
        // hidesSearch records whether the number search is gone after the button runs.
        struct Case {
            const char *button;
            bool hidesSearch;
        };
        const std::vector<Case> cases = {
            {"CmdHR", true},          {"CmdPRHR", true},       {"CmdJR", true},      {"CmdPRJR", true},
            {"CmdSOBHD", false},      {"cmdprSOBHD", true},    {"cmdCallback", true}, {"cmdPRCallback", true},
            {"Cmd_Top_10", false},    {"Cmd_Top_10_Print", false},
        };
        EXPECT_EQ(this->template control("CmdHR")->toolTip(), QStringLiteral("Display championship report"));
        EXPECT_EQ(this->template control("cmdprSOBHD")->toolTip(),
                  QStringLiteral("Print Organiser SOBHD Championship Report"));
        // Every filler fails: the sheets read tables that are gone.
        for (const char *t : {"competitions", "overall_dance_results"})
            this->db().exec(QStringLiteral("DROP TABLE ") + QString::fromLatin1(t));
        // The search is shown before each button is clicked, so whether the button hid it can be
        // read afterwards.
        auto *marks = this->window_->marks();
        for (const Case &c : cases) {
            SCOPED_TRACE(c.button);
            this->messages_.clear();
            // The changed flag is set on every pass so that each button asks the save question.
            this->window_->setDataChanged(true);
            if (!marks->searchShown())
                marks->toggleSearch();
            // Answering No skips the save. The messages are then the question followed by the fill
            // error, and the flag stays set.
            this->messages_.answer(Answer::No);
            this->template control(c.button)->click();
            ASSERT_EQ(this->messages_.shown().size(), 2u);
            EXPECT_EQ(this->messages_.shown()[0].text, QStringLiteral("Do you want to save your changes? "));
            EXPECT_EQ(this->messages_.shown()[1].text,
                      QStringLiteral("There has been an error udating this result. Please retry!"));
            EXPECT_EQ(this->messages_.shown()[1].title, QStringLiteral("Validation Error"));
            EXPECT_EQ(marks->searchShown(), !c.hidesSearch);
            EXPECT_TRUE(this->window_->dataChanged());
            EXPECT_TRUE(this->template control(c.button)->isEnabled());
            EXPECT_FALSE(QFileInfo::exists(pdf));
        }
    }

    // Id returned by openCompetition in SetUp; the inserts use it.
    int comp = 0;
    // File that every scripted print writes to; tests delete it before a print to tell whether one
    // happened.
    QString pdf;
    // Owns the scripted print dialog; TearDown resets it first.
    std::unique_ptr<tr::report::ScriptedPrintDialog> printDialog;
};

using PremButtons = ThreeJudgeButtons<tr::scrut::premiership::PremiershipScrutineerWindow>;
using ChampButtons = ThreeJudgeButtons<tr::scrut::championship::ChampionshipScrutineerWindow>;

// Each shared test body runs once for the premiership window and once for the championship window.
TEST_F(PremButtons, ReportButtonsRunTheSavePrologueFirst) { reportButtonsSaveFirst(); }
TEST_F(ChampButtons, ReportButtonsRunTheSavePrologueFirst) { reportButtonsSaveFirst(); }
TEST_F(PremButtons, ReportButtonsFollowTheirPrologueTable) { prologueTable(); }
TEST_F(ChampButtons, ReportButtonsFollowTheirPrologueTable) { prologueTable(); }

// Create File and its check run for the premiership window; CheckResults below does the check
// alone for championship.
TEST_F(PremButtons, CreateFileAndCheckResults) {
    // Create File writes whatever the check setting, without a question when nothing changed.
    app::Setting_Check_Mode = 0;
    control("CmdPrepare")->click();
    EXPECT_TRUE(messages_.shown().empty());
    // The compare file lands in the data folder, named for the event's age group and title.
    EXPECT_TRUE(QFileInfo::exists(tr::crosscheck::Compare_File_Path(folder(), QStringLiteral("10 years Title"))));
    checkMatchAndDifference(QStringLiteral("10 years Title"), "Cmd1");
}

// Cmd_Fling is the championship window's first dance button, whose text the checker boxes must
// name.
TEST_F(ChampButtons, CheckResults) { checkMatchAndDifference(QStringLiteral("10 years Title"), "Cmd_Fling"); }

} // namespace
