/*
 * Checks the cross-check of one event against another computer's compare file. Walk_Compare_Lines
 * finds where two lists of lines first part. checkResults reads the peer file from the check
 * folder and compares it with the lines this computer would write. It reports the outcome in a
 * message box, in a modal report preview of the differences, or, for three-judge events, in two
 * texts. The fixture fills the database with a graded event U12 and a three-judge event P1, makes
 * them current, and points the check folder at a Peer subfolder. Message boxes are captured by
 * ScriptedMessages instead of shown, and previews left open are deleted in TearDown.
 */
#include "ModesObeyed.h"
#include "TestDb.h"

#include "crosscheck/CompareFile.h"
#include "app/State.h"
#include "crosscheck/CompareResults.h"
#include "crosscheck/forms/CheckResults.h"
#include "platform/FailureLog.h"
#include "platform/Report.h"
#include "platform/TextCodec.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportPreview.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <tuple>

using namespace tr::crosscheck;
namespace app = tr::app;

namespace {

using Outcome = CompareWalk::Outcome;

// The event of the competition the tests make current, under `text`.
CheckedEvent current(const QString &text) {
    // The current competition's id and name and the current event code, paired with the event text
    // that the file is named after; the last member is left empty.
    return {app::Current_Competition_Id, app::Current_Competition_Name, app::Current_Group_Id, text, {}};
}

struct WalkCase {
    const char *name;
    QStringList local; // as built: the lines and one empty entry after them
    QString peer;      // the other computer's file text
    Outcome outcome;
    // The indexes where the walk stopped on each side, with −1 for a side that has no line to
    // name.
    int localIndex, remoteIndex;
};

} // namespace

TEST(CompareWalk, FirstDifferenceOrMatch) {
    // The trailing empty entry stands for the end after the last CRLF, so a peer text that ends in
    // a line break lines up with it line for line.
    const QStringList ab{"1\t3\t1\t1", "1\t7\t2\t1", ""};
    const WalkCase cases[] = {
        {"identical", ab, "1\t3\t1\t1\r\n1\t7\t2\t1\r\n", Outcome::Match, -1, -1},
        {"LF alone ends lines too", ab, "1\t3\t1\t1\n1\t7\t2\t1\n", Outcome::Match, -1, -1},
        {"difference at line 1", ab, "1\t3\t1\t1\r\n1\t7\t3\t1\r\n", Outcome::Differ, 1, 1},
        {"tie mark only", {"1\t3\t1 \t1", ""}, "1\t3\t1 =\t1\r\n", Outcome::Differ, 0, 0},
        {"spacing only", {"1\t3\t1\t1", ""}, "1\t3\t1 \t1\r\n", Outcome::Differ, 0, 0},
        {"two differences: the first", ab, "1\t4\t1\t1\r\n1\t8\t2\t1\r\n", Outcome::Differ, 0, 0},
        {"peer file longer", ab, "1\t3\t1\t1\r\n1\t7\t2\t1\r\n1\t9\t3\t1\r\n", Outcome::RemoteLonger, -1, 2},
        {"local lines longer", ab, "1\t3\t1\t1\r\n", Outcome::LocalLonger, 1, -1},
        {"missing final line break", ab, "1\t3\t1\t1\r\n1\t7\t2\t1", Outcome::LocalLonger, 1, -1},
        {"both empty", {""}, "", Outcome::Match, -1, -1},
        {"empty peer file", ab, "", Outcome::LocalLonger, 0, -1},
        {"nothing here, a line there", {""}, "1\t3\t1\t1\r\n", Outcome::RemoteLonger, -1, 0},
    };
    for (const WalkCase &c : cases) {
        const CompareWalk w = Walk_Compare_Lines(c.local, Split_Compare_Text(c.peer));
        // A difference names the first index where the texts part, whether by a placing, a tie
        // mark or a single space. When one side runs out first, the outcome names the longer side
        // and gives only that side's index, the other staying −1.
        EXPECT_EQ(w.outcome, c.outcome) << c.name;
        EXPECT_EQ(w.local, c.localIndex) << c.name;
        EXPECT_EQ(w.remote, c.remoteIndex) << c.name;
    }
}

namespace {

// Event "Under 12" (U12): Highland Fling 1 #3, 2 #7; Sword Dance 1 #7.
// Premiership "Prem" (P1): dance 1 judged by three judges.
class CheckResultsTest : public trtest::AppDb {
protected:
    void SetUp() override {
        AppDb::SetUp();
        comp = trtest::addCompetition(db(), QStringLiteral("Spring Games"));
        // current() builds every checked event from these module-wide values, so the competition
        // and event U12 are made current here.
        app::Current_Competition_Id = qint16(comp);
        app::Current_Competition_Name = QStringLiteral("Spring Games");
        app::Current_Group_Id = QStringLiteral("U12");
        app::Data_Folder = folder();
        // Relative to the data folder; the other computer's folder, not this
        // computer's own "Compare".
        app::Setting_Check_Dir = QStringLiteral("Peer");
        for (int n : {3, 7})
            db().exec("INSERT INTO competitors (competition_id, competitor_id, forename, surname) VALUES (?, ?, 'A', 'B')",
                      {comp, n});
        graded(1, 3, 1);
        graded(1, 7, 2);
        graded(2, 7, 1);
        // In dance 1 of P1, all three judges place #3 first and #7 second, and the dance total
        // places #3 first with a NULL tie.
        for (int judge = 1; judge <= 3; ++judge) {
            db().exec("INSERT INTO dance_results (competition_id, group_id, dance_id, result_no, competitor_id, points, "
                      "placing) VALUES (?, 'P1', 1, ?, 3, 0, 1)",
                      {comp, judge});
            db().exec("INSERT INTO dance_results (competition_id, group_id, dance_id, result_no, competitor_id, points, "
                      "placing) VALUES (?, 'P1', 1, ?, 7, 0, 2)",
                      {comp, judge});
        }
        db().exec("INSERT INTO overall_dance_results (competition_id, group_id, dance_id, competitor_id, points, "
                  "total_dance_points, placing, tie) VALUES (?, 'P1', 1, 3, 137, 0, 1, NULL)",
                  {comp});
    }
    void TearDown() override {
        // A preview a test left open is deleted here, so openPreview in the next test can't find
        // it.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("ReportPreview"))
                delete w;
        app::Reset_State();
        AppDb::TearDown();
    }
    void graded(int dance, int number, int placing) {
        db().exec("INSERT INTO overall_dance_results (competition_id, group_id, dance_id, competitor_id, points, "
                  "placing, tie) VALUES (?, 'U12', ?, ?, 0, ?, NULL)",
                  {comp, dance, number, placing});
    }
    // The other computer's file, as raw text.
    void peer(const QString &event, const QString &text) {
        // mkpath also succeeds when the folder already exists, so any test can write its peer file
        // in any order.
        QDir().mkpath(folder() + "Peer");
        QFile f(folder() + "Peer/" + event + ".cmp");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Written through tr::encodeWindows1252, so the peer file holds single-byte text rather
        // than UTF-8.
        f.write(tr::encodeWindows1252(text));
    }
    // This computer's own file, as the writer writes it.
    QString own(tr::crosscheck::CheckKind mode, const QString &group) {
        tr::Database d = open();
        // The lines joined by CRLF plus a final CRLF: the text a peer file holds when both
        // computers agree.
        return tr::crosscheck::Compare_File_Lines(d, mode, comp, group).join("\r\n") + "\r\n";
    }
    // The filled labels of the report's Section2; mid(9) cuts the nine-character "Section2."
    // prefix, so "Section2.lbldance1" becomes "lbldance1".
    static std::vector<std::pair<QString, QString>> filledRow(const tr::report::Report &r) {
        std::vector<std::pair<QString, QString>> out;
        for (const auto &[name, caption] : r.captions())
            if (name.startsWith("Section2.lbl") && !caption.isEmpty())
                out.emplace_back(name.mid(9), caption);
        return out;
    }
    tr::report::ReportPreview *openPreview() {
        // Only a visible preview counts, so one that is hidden is never taken for the preview the
        // check opened.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("ReportPreview") && w->isVisible())
                return static_cast<tr::report::ReportPreview *>(w);
        return nullptr;
    }
    // The sheet the open preview shows; the preview is closed.
    tr::report::Report takePreview() {
        tr::report::ReportPreview *preview = openPreview();
        // EXPECT rather than ASSERT: a missing preview is reported and an empty Report is
        // returned, so the caller's comparison fails as well.
        EXPECT_NE(preview, nullptr);
        if (!preview)
            return {};
        // The sheet is kept in a local Report before the delete, so the caller still has it once
        // the window is gone.
        tr::report::Report shown = preview->report();
        delete preview;
        return shown;
    }
    int comp = 0;
    tr::gui::ScriptedMessages boxes;
};

// The first lines of the boxes checkResults shows; where more text follows, the tests compare only
// the first line of the box.
const QString kMatch = QStringLiteral("!!! Results Match !!!");
const QString kNoFile = QStringLiteral("The directory selected has no compare files for this group!");
const QString kError = QStringLiteral("There was an error during the result check!");

} // namespace

TEST_F(CheckResultsTest, GradedMatchSaysSoAndADifferenceShowsTheReport) {
    peer("Under 12", own(tr::crosscheck::CheckKind::Graded, "U12"));
    // The peer file is built from this computer's own lines, so the texts are equal and the check
    // ends with the confirmation box alone.
    EXPECT_EQ(checkResults(current("Under 12"), CheckKind::Graded, nullptr).outcome, CheckOutcome::Match);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last()->text.section(QStringLiteral("\r\n"), 0, 0), kMatch);
    EXPECT_EQ(boxes.last()->title, QStringLiteral("Confirmation"));
    EXPECT_EQ(boxes.last()->icon, tr::gui::Icon::Information);
    EXPECT_EQ(openPreview(), nullptr);

    // The other computer placed #7 third in the Fling.
    boxes.clear();
    peer("Under 12", "1\t3\t1\t1\r\n1\t7\t3\t1\r\n1\t7\t1\t2\r\n");
    EXPECT_EQ(checkResults(current("Under 12"), CheckKind::Graded, nullptr).outcome, CheckOutcome::Differ);
    EXPECT_TRUE(boxes.shown().empty());
    const auto *preview = openPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isModal());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Result Checker"));
    // A row pairs this computer's line (suffix 1) with the peer's (suffix 2): the same dance and
    // dancer, with places 2 and 3. Each caption ends in CRLF.
    const std::vector<std::pair<QString, QString>> expected = {
        {"lbldance1", "Highland Fling\r\n"}, {"lblnumber1", "7\r\n"}, {"lblplace1", "2\r\n"},
        {"lbldance2", "Highland Fling\r\n"}, {"lblnumber2", "7\r\n"}, {"lblplace2", "3\r\n"},
    };
    EXPECT_EQ(filledRow(preview->report()), expected);
    EXPECT_EQ(preview->report().caption("cname"), QStringLiteral("Spring Games"));
    EXPECT_EQ(preview->report().caption("aname"), QStringLiteral("Under 12"));
}

// The differences sheet that can't be filled tells the check's error with
// its cause, shows no preview and logs the check's competition and event.
TEST_F(CheckResultsTest, ASheetThatFailsToFillIsToldAndLogged) {
    // The failure log goes into the data folder, so the test can read what the failed check wrote
    // there.
    tr::installFailureLog(folder(), {});
    peer("Under 12", "1\t3\t1\t1\r\n1\t7\t3\t1\r\n1\t7\t1\t2\r\n");
    // Renaming the competitions table makes the sheet fail to fill while the comparison still
    // finds the difference. The name is put back before any ASSERT could stop the test.
    db().exec("ALTER TABLE competitions RENAME TO competitions_gone");
    EXPECT_EQ(checkResults(current("Under 12"), CheckKind::Graded, nullptr).outcome, CheckOutcome::Failed);
    db().exec("ALTER TABLE competitions_gone RENAME TO competitions");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last()->text.toStdString(), (kError + "\r\nno such table: competitions").toStdString());
    EXPECT_EQ(openPreview(), nullptr);
    QFile log(tr::failureLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Installing with an empty folder once the log is read, so the log set up here does not stay
    // in place for later tests.
    tr::installFailureLog(QString(), {});
    EXPECT_TRUE(text.contains(QStringLiteral("Check results | competition %1 | event U12").arg(comp))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("no such table: competitions"))) << text.toStdString();
}

TEST_F(CheckResultsTest, ALineWithoutPartnerFillsOneSide) {
    // The peer file has this computer's three lines plus a fourth for dancer 9, so that line has
    // no local partner and only the remote side (suffix 2) is filled.
    peer("Under 12", own(tr::crosscheck::CheckKind::Graded, "U12") + "1\t9\t2\t2\r\n");
    EXPECT_EQ(checkResults(current("Under 12"), CheckKind::Graded, nullptr).outcome, CheckOutcome::Differ);
    const std::vector<std::pair<QString, QString>> remoteOnly = {
        {"lbldance2", "Sword Dance\r\n"}, {"lblnumber2", "9\r\n"}, {"lblplace2", "2\r\n"}};
    EXPECT_EQ(filledRow(takePreview()), remoteOnly);

    // The other computer's file has one line fewer.
    peer("Under 12", "1\t3\t1\t1\r\n1\t7\t2\t1\r\n");
    EXPECT_EQ(checkResults(current("Under 12"), CheckKind::Graded, nullptr).outcome, CheckOutcome::Differ);
    // The peer file lacks the dance 2 line, so only the local side shows #7 placed first in the
    // Sword Dance.
    const std::vector<std::pair<QString, QString>> localOnly = {
        {"lbldance1", "Sword Dance\r\n"}, {"lblnumber1", "7\r\n"}, {"lblplace1", "1\r\n"}};
    EXPECT_EQ(filledRow(takePreview()), localOnly);
}

// A copy interrupted midway ends without a line end: it is told as
// incomplete, never read as a shorter list (nor as a match of what is left).
TEST_F(CheckResultsTest, AFileCutShortIsToldAsIncomplete) {
    const QString whole = own(tr::crosscheck::CheckKind::Graded, "U12");
    const QString file = folder() + "Peer/Under 12.cmp";
    const struct {
        const char *what;
        QString text;
        int line;
    } cases[] = {
        {"inside the last line", whole.left(whole.size() - 4), 3},
        {"between CR and LF", whole.left(whole.size() - 1), 3},
        {"inside the first line", whole.left(3), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        peer("Under 12", c.text);
        // Cleared on each round, so shown() counts only this check's box.
        boxes.clear();
        // Failed, not Differ: the box gives the path and the line where the file stops, and no
        // sheet opens.
        EXPECT_EQ(checkResults(current("Under 12"), CheckKind::Graded, nullptr).outcome, CheckOutcome::Failed);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.last()->text.toStdString(),
                  (kError + "\r\n" + file + QStringLiteral(" is incomplete: it ends inside line %1, without a line end.")
                                              .arg(c.line))
                      .toStdString());
        EXPECT_EQ(openPreview(), nullptr);
    }
    // An empty file is whole: the other computer placed nobody.
    peer("Under 12", QString());
    // Against this computer's three lines, an empty peer file is a difference, so a preview opens;
    // takePreview closes it.
    EXPECT_EQ(checkResults(current("Under 12"), CheckKind::Graded, nullptr).outcome, CheckOutcome::Differ);
    takePreview();
}

// The check names when the file it read was written, beside a match and a
// difference alike, so a file left from before shows as old.
TEST_F(CheckResultsTest, TheCheckNamesWhenTheFileItReadWasWritten) {
    const QDateTime stale(QDate(2025, 8, 28), QTime(14, 5, 9));
    // The expected wording is built with tr::report::generalDateTime, so it follows whatever date
    // format that function gives.
    const QString written = QStringLiteral("Remote file written ") + tr::report::generalDateTime(stale);
    const auto age = [&](const QString &event) {
        QFile f(folder() + "Peer/" + event + ".cmp");
        // Opened ReadWrite because QFileDevice::setFileTime needs an open file; it sets the
        // modification time back after peer() has written it.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stale, QFileDevice::FileModificationTime));
    };
    peer("Under 12", own(tr::crosscheck::CheckKind::Graded, "U12"));
    age("Under 12");
    EXPECT_EQ(checkResults(current("Under 12"), CheckKind::Graded, nullptr).outcome, CheckOutcome::Match);
    EXPECT_EQ(boxes.last()->text, kMatch + "\r\n\r\n" + written);

    peer("Under 12", "1\t3\t1\t1\r\n1\t7\t3\t1\r\n1\t7\t1\t2\r\n");
    age("Under 12");
    EXPECT_EQ(checkResults(current("Under 12"), CheckKind::Graded, nullptr).outcome, CheckOutcome::Differ);
    // In the sheet, the time has its own lblwritten caption, split from the words by CRLF instead
    // of a space.
    EXPECT_EQ(takePreview().caption("lblwritten"),
              QStringLiteral("Remote file written\r\n") + tr::report::generalDateTime(stale));

    // current() takes the event code from this value, so P1 must be current for the Prem checks.
    app::Current_Group_Id = QStringLiteral("P1");
    QString text = own(tr::crosscheck::CheckKind::ThreeJudge, "P1");
    peer("Prem", text);
    age("Prem");
    EXPECT_EQ(checkResults(current("Prem"), CheckKind::ThreeJudge, nullptr).outcome, CheckOutcome::Match);
    EXPECT_EQ(boxes.last()->text, kMatch + "\r\n\r\n" + written);
    peer("Prem", text.replace("2\t7\t2\t1\t2\r\n", "2\t7\t1\t1\t2\r\n"));
    age("Prem");
    EXPECT_EQ(checkResults(current("Prem"), CheckKind::ThreeJudge, nullptr).outcome, CheckOutcome::Differ);
    // A three-judge difference shows the NO MATCH box with the same written line, since that kind
    // reports in a box and two texts rather than a sheet.
    EXPECT_EQ(boxes.last()->text, QStringLiteral("!!! NO MATCH !!!\r\n\r\n") + written);
}

// The folder a check reads is the one this computer writes its own files
// into, however it is spelled: the check says so and compares nothing, for
// this computer's file there always agrees with itself.
TEST_F(CheckResultsTest, ACheckOfThisComputersOwnFolderComparesNothing) {
    const QString shared = folder() + "Shared/Ours";
    QDir().mkpath(shared);
    QDir().mkpath(folder() + "Compare");
    ASSERT_TRUE(QFile::link(folder() + "Compare", folder() + "Compare link"));
    const struct {
        const char *what;
        QString own, checkDir;
    } cases[] = {
        {"the default, relative", QString(), "Compare"},
        {"the default, absolute", QString(), folder() + "Compare"},
        {"through a link and a trailing slash", QString(), folder() + "Compare link/"},
        {"with a step up", QString(), folder() + "Peer/../Compare"},
        {"a chosen folder", shared, shared},
        {"a chosen folder, another spelling", shared, folder() + "Shared/./Ours"},
    };
    const QString mine = own(tr::crosscheck::CheckKind::Graded, "U12");
    const QString judges = own(tr::crosscheck::CheckKind::ThreeJudge, "P1");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        app::Setting_Own_Check_Dir = c.own;
        app::Setting_Check_Dir = c.checkDir;
        // With no own folder chosen, this computer writes into the data folder's Compare; each
        // checkDir names that folder, or the chosen one, in another spelling.
        const QString ownFolder = c.own.isEmpty() ? folder() + "Compare" : c.own;
        tr::crosscheck::Write_Compare_Lines_To(ownFolder, "Under 12", Split_Compare_Text(mine).mid(0, 3), folder());
        // Prem's file holds only part of its lines, so a comparison that did run would find a
        // difference; the outcome must still be OwnFolder.
        tr::crosscheck::Write_Compare_Lines_To(ownFolder, "Prem", Split_Compare_Text(judges).mid(0, 4), folder());
        for (const auto &[kind, event, group] :
             {std::tuple{CheckKind::Graded, "Under 12", "U12"}, std::tuple{CheckKind::ThreeJudge, "Prem", "P1"}}) {
            app::Current_Group_Id = QLatin1String(group);
            boxes.clear();
            const CheckFound found = checkResults(current(event), kind, nullptr);
            EXPECT_EQ(found.outcome, CheckOutcome::OwnFolder);
            // Nothing was compared, so neither text is filled.
            EXPECT_TRUE(found.localText.isEmpty());
            EXPECT_TRUE(found.remoteText.isEmpty());
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.last()->text,
                      QStringLiteral("The directory selected is this computer's own: it holds the compare files this "
                                     "computer creates, so nothing was compared.\r\nChoose the directory of the "
                                     "other computer's compare files in System Settings."));
            EXPECT_EQ(boxes.last()->icon, tr::gui::Icon::Exclamation);
            EXPECT_EQ(openPreview(), nullptr);
        }
    }
    // The other computer's folder beside it is read.
    app::Setting_Own_Check_Dir = shared;
    app::Setting_Check_Dir = folder() + "Compare";
    app::Current_Group_Id = QStringLiteral("U12");
    EXPECT_EQ(checkResults(current("Under 12"), CheckKind::Graded, nullptr).outcome, CheckOutcome::Match);
}

// A check that compared nothing hands back no difference to show.
TEST_F(CheckResultsTest, NoFileOrABadFileGivesNoDifferenceAndABadFileIsToldWhy) {
    QDir().mkpath(folder() + "Peer");
    // The Peer folder exists but holds no Prem file, so the check ends at NoPeerFile.
    const CheckFound none = checkResults(current("Prem"), CheckKind::ThreeJudge, nullptr);
    EXPECT_EQ(none.outcome, CheckOutcome::NoPeerFile);
    EXPECT_TRUE(none.localText.isEmpty());
    EXPECT_TRUE(none.remoteText.isEmpty());
    EXPECT_EQ(boxes.last()->text.section(QStringLiteral("\r\n"), 0, 0), kNoFile);
    EXPECT_EQ(boxes.last()->title, QStringLiteral("Tallyreel")); // untitled

    const QString file = folder() + "Peer/Bad.cmp";
    QDir().mkpath(folder() + "Peer");
    const struct {
        const char *what;
        const char *group;
        CheckKind kind;
        QByteArray bytes;
        QString cause;
    } cases[] = {
        {"a dance unknown here", "P1", CheckKind::ThreeJudge, "2\t3\t1\t99\t1\r\n",
         "Line 1 of " + file + " names dance \"99\", which this computer does not have."},
        {"an unknown dance after the first difference", "U12", CheckKind::Graded, "1\t3\t2\t1\r\n1\t7\t2\t1\r\n1\t7\t1\t18\r\n",
         "Line 3 of " + file + " names dance \"18\", which this computer does not have."},
        {"a dance placing where this computer has a judge's", "P1", CheckKind::ThreeJudge, "1\t3\t1 \t1\r\n",
         "Line 1 of " + file + " has 4 field(s) where a judge's placing has 5."},
        {"a short line", "U12", CheckKind::Graded, "1\t3\t1\t1\r\n1\t7\r\n",
         "Line 2 of " + file + " has 2 field(s) where a dance placing has 4."},
        {"an unknown line kind", "U12", CheckKind::Graded, "1\t3\t1\t1\r\n7 of them\t1\r\n",
         "Line 2 of " + file + " begins with \"7 of them\" where 1 (a dance placing) or 2 (a judge's placing) was expected."},
        {"a binary file", "U12", CheckKind::Graded, QByteArray("PK\x03\x04\x14\x00\x00\x00\r\n\xff\xfe", 12),
         "Line 1 of " + file + " holds the control character 0x03, so the file is not a cross-check file."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The current event decides which lines this computer builds, and so which line kinds and
        // dances the reader accepts.
        app::Current_Group_Id = QLatin1String(c.group);
        QFile f(file);
        // Truncate, so bytes from a longer earlier case can't remain after this case's bytes.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        boxes.clear();
        const CheckFound failed = checkResults(current("Bad"), c.kind, nullptr);
        EXPECT_EQ(failed.outcome, CheckOutcome::Failed);
        EXPECT_TRUE(failed.localText.isEmpty());
        EXPECT_TRUE(failed.remoteText.isEmpty());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.last()->text.toStdString(), (kError + "\r\n" + c.cause).toStdString());
    }
    // No case opened a sheet: a file that fails to read never reaches the differences.
    EXPECT_EQ(openPreview(), nullptr);
}

// A real file is under 50 KB: one far larger is refused, by its size, with
// both sizes told.
TEST_F(CheckResultsTest, AFileOverTheSizeLimitIsRefused) {
    peer("Under 12", own(tr::crosscheck::CheckKind::Graded, "U12"));
    const QString file = folder() + "Peer/Under 12.cmp";
    QFile f(file);
    ASSERT_TRUE(f.resize(50 * 1000 * 1000)); // sparse: nothing written
    EXPECT_EQ(checkResults(current("Under 12"), CheckKind::Graded, nullptr).outcome, CheckOutcome::Failed);
    // The limit given is kMaxPeerCompareBytes, 4194304 bytes, and the message gives both sizes.
    EXPECT_EQ(boxes.last()->text.toStdString(),
              (kError + "\r\n" + file + " is 50000000 bytes, more than the 4194304 bytes a cross-check file can be.")
                  .toStdString());

    // A file of the limit's size is read: its line of NULs is found.
    ASSERT_TRUE(f.resize(kMaxPeerCompareBytes - 2));
    // Opened for append, so the two bytes go after the NULs.
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("\r\n");
    f.close();
    EXPECT_EQ(checkResults(current("Under 12"), CheckKind::Graded, nullptr).outcome, CheckOutcome::Failed);
    // The NUL line is refused as a control character, which shows a file at the limit is read
    // rather than refused by its size.
    EXPECT_TRUE(boxes.last()->text.contains(QStringLiteral("control character 0x00"))) << boxes.last()->text.toStdString();
}

TEST_F(CheckResultsTest, ThreeJudgeDifferenceGoesToTheTwoTextsAndAMatchClearsThem) {
    app::Current_Group_Id = QStringLiteral("P1");
    QString text = own(tr::crosscheck::CheckKind::ThreeJudge, "P1");
    // Judges' lines come first, so the text opens with dancer 3 placed first in dance 1 on slot 1.
    ASSERT_TRUE(text.startsWith("2\t3\t1\t1\t1\r\n"));
    peer("Prem", text);
    const CheckFound match = checkResults(current("Prem"), CheckKind::ThreeJudge, nullptr);
    EXPECT_EQ(match.outcome, CheckOutcome::Match);
    EXPECT_EQ(boxes.last()->text.section(QStringLiteral("\r\n"), 0, 0), kMatch);
    EXPECT_TRUE(match.localText.isEmpty());
    EXPECT_TRUE(match.remoteText.isEmpty());

    // Judge 2 placed #7 first on the other computer.
    text.replace("2\t7\t2\t1\t2\r\n", "2\t7\t1\t1\t2\r\n");
    peer("Prem", text);
    const CheckFound differ = checkResults(current("Prem"), CheckKind::ThreeJudge, nullptr);
    EXPECT_EQ(differ.outcome, CheckOutcome::Differ);
    EXPECT_EQ(boxes.last()->text.section(QStringLiteral("\r\n"), 0, 0), QStringLiteral("!!! NO MATCH !!!"));
    EXPECT_EQ(boxes.last()->title, QStringLiteral("ERROR"));
    EXPECT_EQ(boxes.last()->icon, tr::gui::Icon::Critical);
    // Each text names the dance by name and the judge by slot, taken from the first differing line
    // on each side.
    EXPECT_EQ(differ.localText,
              QStringLiteral("This Computer\r\nDance: Highland Fling\r\nJudge: 2\r\nNo: 7\r\nPlace: 2\r\n"));
    EXPECT_EQ(differ.remoteText,
              QStringLiteral("Remote Computer\r\nDance: Highland Fling\r\nJudge: 2\r\nNo: 7\r\nPlace: 1\r\n"));
    EXPECT_EQ(openPreview(), nullptr); // no sheet: the two texts show the difference

    // A judge's placing goes to the judges' rows of the sheet.
    const CompareResult result =
        Compare_Results(db(), comp, QStringLiteral("P1"),
                        Peer_Compare_File(app::Data_Folder, app::Setting_Check_Dir, QStringLiteral("Prem")),
                        CheckKind::ThreeJudge, {});
    // Filling a sheet by hand from the same comparison shows where a judge's line goes: the judge
    // and place labels of the rows, while the dance-placing label lbldance1 stays empty.
    tr::report::Report sheet(Differences_Report_Layout());
    Fill_Differences_Report(db(), sheet, result, {comp, QStringLiteral("Spring Games"), QStringLiteral("Prem"), {}});
    // The judges' rows use suffix 3 for this computer and 4 for the peer, so place 1 on row 4 is
    // judge 2's placing on the other computer.
    EXPECT_EQ(sheet.caption("lbljudge4"), QStringLiteral("2\r\n"));
    EXPECT_EQ(sheet.caption("lbljudge3"), QStringLiteral("2\r\n"));
    EXPECT_EQ(sheet.caption("lblplace4"), QStringLiteral("1\r\n"));
    EXPECT_TRUE(sheet.caption("lbldance1").isEmpty());
}

TEST_F(CheckResultsTest, TheEventTextNamesTheFileSafely) {
    // The other computer names its file after the event text, dropping only
    // what no file system allows; this computer reads and writes that name.
    const struct {
        QString event, file;
    } cases[] = {
        {QString::fromUtf8("Under 12 \xC3\xA9"), QString::fromUtf8("Under 12 \xC3\xA9")},
        {"Novice 10 & Under", "Novice 10 & Under"},
        {QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA \xF0\x9F\x8E\x89"), QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA \xF0\x9F\x8E\x89")},
        {"Prem: \"Open\"?", "Prem Open"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.event.toStdString());
        // Characters outside ASCII and & pass into the name unchanged, while :, the double quote
        // and ? are dropped, so "Prem: \"Open\"?" becomes "Prem Open".
        EXPECT_EQ(tr::crosscheck::Compare_File_Path(folder(), c.event), folder() + "Compare/" + c.file + ".cmp");
        // The peer file is looked for in the check folder, here the relative Peer under the data
        // folder, under the same cleaned name.
        EXPECT_EQ(Peer_Compare_File(folder(), app::Setting_Check_Dir, c.event), folder() + "Peer/" + c.file + ".cmp");
        peer(c.file, own(tr::crosscheck::CheckKind::Graded, "U12"));
        EXPECT_EQ(checkResults(current(c.event), CheckKind::Graded, nullptr).outcome, CheckOutcome::Match);
    }
    // A name that can't be a file name is an error, not a file outside the folder.
    EXPECT_EQ(checkResults(current(".."), CheckKind::Graded, nullptr).outcome, CheckOutcome::Failed);
}

// A check that read nothing says why: the other computer's folder is not
// there (a share not mounted), this account may not enter it, or it holds no
// file of the event's name. Each names the folder or the file looked for.
TEST_F(CheckResultsTest, ACheckThatReadNothingSaysWhyNamingTheFolderOrTheFile) {
    const QString shared = folder() + QStringLiteral("Łucja's share");
    const struct {
        const char *what;
        QString checkDir;
        QString expected;
    } cases[] = {
        {"a folder not there", folder() + QStringLiteral("Not mounted"),
         QStringLiteral("The directory %1 of the other computer's compare files does not exist: is the shared folder "
                        "mounted?\r\nChoose the directory in System Settings.")
             .arg(folder() + QStringLiteral("Not mounted"))},
        {"a folder this account can't enter", shared + QStringLiteral("/Closed"),
         QStringLiteral("The directory %1 of the other computer's compare files can't be opened: this account may "
                        "not read or enter it.\r\nThe other computer's account must let others read and enter the "
                        "folder.")
             .arg(shared + QStringLiteral("/Closed"))},
        {"an empty folder", shared,
         kNoFile + QStringLiteral("\r\nFile looked for: ") + shared + QStringLiteral("/A & B Prem.cmp")},
    };
    ASSERT_TRUE(QDir().mkpath(shared + QStringLiteral("/Closed")));
    // No permissions at all on Closed, so this account can't read or enter it; they are given back
    // at the end so the temporary folder can be removed.
    ASSERT_TRUE(QFile::setPermissions(shared + QStringLiteral("/Closed"), {}));
    // P1 is current, and the file looked for is named after the event text "A & B Prem".
    app::Current_Group_Id = QStringLiteral("P1");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        app::Setting_Check_Dir = c.checkDir;
        boxes.clear();
        CheckFound found;
        {
            const trtest::ModesObeyed obeyed;
            found = checkResults(current(QStringLiteral("A & B Prem")), CheckKind::ThreeJudge, nullptr);
        }
        // All three cases end in NoPeerFile; only the box text tells them apart, naming the folder
        // or, when the folder exists, the full path of the file looked for.
        EXPECT_EQ(found.outcome, CheckOutcome::NoPeerFile);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.last()->text, c.expected);
    }
    QFile::setPermissions(shared + QStringLiteral("/Closed"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
