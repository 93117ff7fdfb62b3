/*
 * Drives Write_Compare_File against a temporary database and reads back, as bytes, the compare
 * file it writes. The tests check which rows of a competition and event go in, their order, their
 * tab-separated CRLF form, where the file lands and which names are refused. The fixture adds two
 * competitions in SetUp and offers helpers that insert rows into overall_dance_results,
 * dance_results and competitors. write() passes the mode as a CheckKind and always the first
 * competition, so the second competition's rows must never appear.
 */
#include "TestDb.h"

#include "crosscheck/CompareFile.h"
#include "app/State.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace trtest;
using namespace tr::app;
using namespace tr::crosscheck;

namespace {

const QString key = QString::fromLatin1(kKey);

QByteArray readAll(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// How many of this process's open files are `path`.
int openHandles(const QString &path) {
    int n = 0;
    // Each entry of /proc/self/fd is a link to one of the process's open files; comparing each
    // link's target with the canonical path counts the descriptors that hold this file.
    const QString target = QFileInfo(path).canonicalFilePath();
    QDirIterator it("/proc/self/fd", QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext())
        if (QFileInfo(it.next()).symLinkTarget() == target)
            ++n;
    return n;
}

} // namespace

class CompareFile : public TempDb {
protected:
    void SetUp() override {
        TempDb::SetUp();
        // Two competitions: comp is the one every write asks for, and other's rows exist only to
        // be left out.
        comp = addCompetition(db());
        other = addCompetition(db(), "Other Games");
    }
    // A graded dance placing with zero points and an empty tie; passing a null QVariant as placing
    // gives a dancer with no placing.
    void graded(int c, const QString &group, int competitor, const QVariant &placing, int dance) {
        db().exec("INSERT INTO overall_dance_results (competition_id, group_id, dance_id, competitor_id, points, "
                  "placing, tie) VALUES (?, ?, ?, ?, 0, ?, '')",
                  {c, group, dance, competitor, placing});
    }
    // One judge's placing in event P1 of comp; slot goes into result_no and is the last field of a
    // judge's line in the file.
    void judge(int dance, int slot, int competitor, int placing) {
        db().exec("INSERT INTO dance_results (competition_id, group_id, dance_id, result_no, competitor_id, points, "
                  "placing) VALUES (?, 'P1', ?, ?, ?, 0, ?)",
                  {comp, dance, slot, competitor, placing});
    }
    // A dance total in event P1 carrying the points and the tie text that the three-judge file
    // writes beside the placing.
    void danceResult(int dance, int competitor, int placing, int points, const QVariant &tie) {
        db().exec("INSERT INTO overall_dance_results (competition_id, group_id, dance_id, competitor_id, points, "
                  "total_dance_points, placing, tie) VALUES (?, 'P1', ?, ?, ?, 0, ?, ?)",
                  {comp, dance, competitor, points, placing, tie});
    }
    void competitor(int c, int number) {
        db().exec("INSERT INTO competitors (competition_id, competitor_id, forename, surname) VALUES (?, ?, 'A', 'B')",
                  {c, number});
    }
    QString write(int mode, const QString &name, const QString &group) {
        // Always writes comp's event under the data folder, whatever the module-wide current
        // values say.
        return Write_Compare_File(tr::crosscheck::CheckKind(mode), name, folder(), key, comp, group);
    }
    // The path the writer must return: the data folder's Compare subfolder, then the name and
    // .cmp.
    QString fileOf(const QString &name) const { return folder() + "Compare/" + name + ".cmp"; }
    int comp = 0, other = 0;
};

TEST_F(CompareFile, GradedEventByDanceThenPlacingThenDancer) {
    graded(comp, "U12", 12, 2, 1);
    graded(comp, "U12", 7, 1, 1);
    graded(comp, "U12", 30, 1, 2);
    graded(comp, "U12", 12, 1, 2);   // tied with 30
    graded(comp, "U12", 5, QVariant(), 2); // no placing: an empty field
    graded(comp, "U12", 40, 10, 3);
    graded(comp, "U12", 41, 9, 3);   // 9 before 10: numbers, not texts
    graded(comp, "u12", 42, 1, 4);   // event codes match without regard to case
    graded(comp, "U14", 50, 1, 1);   // another event
    graded(other, "U12", 60, 1, 1);  // another competition
    // The Compare folder does not exist before the first write, so the writer must create it.
    ASSERT_FALSE(QDir(folder() + "Compare").exists());
    const QString path = write(1, "Under 12", "U12");
    EXPECT_EQ(path, fileOf("Under 12"));
    // Each line is 1, dancer, placing and dance, ended by CRLF. Lines are sorted by dance, then
    // placing as a number, then dancer, so in dance 2 the dancer with no placing (5) comes first,
    // followed by 12 and 30 tied at 1. The U14 row and the other competition's row are left out,
    // while u12 is included.
    EXPECT_EQ(readAll(path), QByteArray("1\t7\t1\t1\r\n"
                                        "1\t12\t2\t1\r\n"
                                        "1\t5\t\t2\r\n"
                                        "1\t12\t1\t2\r\n"
                                        "1\t30\t1\t2\r\n"
                                        "1\t41\t9\t3\r\n"
                                        "1\t40\t10\t3\r\n"
                                        "1\t42\t1\t4\r\n"));
}

TEST_F(CompareFile, ThreeJudgeEventJudgesFirstThenPlacedDancers) {
    for (int n : {101, 102, 103, 104, 105, 106})
        competitor(comp, n);
    competitor(other, 999); // entered elsewhere only
    // Inserted out of order on purpose.
    judge(2, 1, 103, 1);
    judge(1, 2, 101, 2);
    judge(1, 1, 102, 2);
    judge(1, 3, 101, 1);
    judge(1, 2, 102, 1);
    judge(1, 1, 101, 1);
    danceResult(2, 103, 1, 137, " ");
    danceResult(1, 105, 5, 37, QVariant()); // NULL tie: "5" and one blank
    danceResult(1, 104, 3, 71, "=");
    danceResult(1, 103, 3, 71, "=");
    danceResult(1, 102, 2, 91, " ");
    danceResult(1, 101, 1, 137, " ");
    danceResult(1, 106, 7, 0, " ");   // below the prizes: not written
    danceResult(1, 999, 4, 53, " ");  // not a competitor of this competition
    const QString path = write(2, "Premiership", "P1");
    // Judges' lines come first as 2, dancer, placing, dance, slot, ordered by dance, then slot,
    // then placing. The dance totals follow as kind 1, ordered by dance, then placing, then
    // dancer. Their placing field is the placing, a space, then the tie text with NULL taken as
    // empty, so a blank tie gives "1  " and "=" gives "3 =".
    EXPECT_EQ(readAll(path), QByteArray("2\t101\t1\t1\t1\r\n"
                                        "2\t102\t2\t1\t1\r\n"
                                        "2\t102\t1\t1\t2\r\n"
                                        "2\t101\t2\t1\t2\r\n"
                                        "2\t101\t1\t1\t3\r\n"
                                        "2\t103\t1\t2\t1\r\n"
                                        "1\t101\t1  \t1\r\n"
                                        "1\t102\t2  \t1\r\n"
                                        "1\t103\t3 =\t1\r\n"
                                        "1\t104\t3 =\t1\r\n"
                                        "1\t105\t5 \t1\r\n"
                                        "1\t103\t1  \t2\r\n"));
    // The same lines serve the comparison.
    EXPECT_EQ(Compare_File_Lines(db(), tr::crosscheck::CheckKind::ThreeJudge, comp, "P1").size(), 12);
}

TEST_F(CompareFile, NoPlacingsGiveAnEmptyFileAndASecondWriteReplacesTheFirst) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        const QString path = write(mode, "Empty", "E1");
        EXPECT_TRUE(QFile::exists(path));
        // Even with no rows, a file is created and left empty, in both modes.
        EXPECT_EQ(readAll(path), QByteArray());
    }
    graded(comp, "U12", 7, 1, 1);
    graded(comp, "U12", 8, 2, 1);
    const QString path = write(1, "U12", "U12");
    EXPECT_EQ(readAll(path), QByteArray("1\t7\t1\t1\r\n1\t8\t2\t1\r\n"));
    db().exec("DELETE FROM overall_dance_results WHERE competitor_id = 8");
    // The second write truncates rather than appends: once dancer 8 is deleted, the file holds
    // only dancer 7's line.
    write(1, "U12", "U12");
    EXPECT_EQ(readAll(path), QByteArray("1\t7\t1\t1\r\n"));
}

TEST_F(CompareFile, NamesStayInsideTheCompareFolder) {
    graded(comp, "U12", 7, 1, 1);
    struct Case {
        QString name, file;
    } cases[] = {
        {"../U12/Final", "..U12Final"},
        {"..\\..\\x", "....x"},
        {"a:b*c?d<e>f|g\"h&i", "abcdefgh&i"},
        {"/etc/passwd", "etcpasswd"},
        // Only what no file system allows goes: "&", accents, other scripts and emoji stay.
        {"Novice 10 & Under", "Novice 10 & Under"},
        {QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA\t\xF0\x9F\x8E\x89"), QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA\xF0\x9F\x8E\x89")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Slashes, backslashes, the characters : * ? < > | and the double quote, and tabs are all
        // dropped from the name, so every file lands directly inside Compare. The call returns the
        // cleaned path.
        EXPECT_EQ(write(1, c.name, "U12"), fileOf(c.file));
        EXPECT_EQ(readAll(fileOf(c.file)), QByteArray("1\t7\t1\t1\r\n"));
    }
    // These names clean to nothing, to a dot name or to whitespace alone, so each write must throw
    // tr::Failure instead of writing.
    for (const QString &bad : {QString(".."), QString("."), QString("//"), QString(), QString(" \t ")})
        EXPECT_THROW(write(1, bad, "U12"), tr::Failure) << bad.toStdString();
    // Nothing was written anywhere but the Compare folder.
    QDirIterator it(folder(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        // The database file itself lives in the data folder, so it is the one file allowed outside
        // Compare.
        if (!f.endsWith("Tallyreel.mdb")) {
            EXPECT_TRUE(f.startsWith(folder() + "Compare/")) << f.toStdString();
        }
    }
}

// The caller's competition and event, whatever another window made current.
TEST_F(CompareFile, TheEventGivenWhateverIsCurrent) {
    graded(comp, "U12", 7, 1, 1);
    graded(other, "U12", 9, 1, 1);
    // The current values point at the other competition, whose U12 row is dancer 9; the file must
    // still hold only comp's dancer 7, because write passes comp explicitly.
    Current_Competition_Id = qint16(other);
    Current_Group_Id = "U12";
    const QString path = write(1, "Under 12", "U12");
    // Reset straight after the write, so the module-wide values changed here never reach a later
    // test.
    Reset_State();
    EXPECT_EQ(readAll(path), QByteArray("1\t7\t1\t1\r\n"));
}

TEST_F(CompareFile, WriterLeavesNoConnectionOpen) {
    graded(comp, "U12", 7, 1, 1);
    // The fixture's own connection holds the file open, which shows the /proc probe can see a
    // handle; closing it brings the count to zero before the writer runs.
    ASSERT_GE(openHandles(dbPath()), 1); // the probe sees an open connection
    db().close();
    ASSERT_EQ(openHandles(dbPath()), 0);
    for (int mode : {1, 2}) {
        write(mode, "U12", "U12");
        EXPECT_EQ(openHandles(dbPath()), 0) << mode; // the exit compaction needs the file free
    }
    // The last write in the loop used mode 2, which lists only dancers entered in competitors, and
    // dancer 7 was never entered, so the file is empty; a mode 1 write brings the graded line
    // back.
    EXPECT_EQ(readAll(fileOf("U12")), QByteArray());
    write(1, "U12", "U12");
    EXPECT_EQ(readAll(fileOf("U12")), QByteArray("1\t7\t1\t1\r\n"));
}

// Events whose texts differ only in what a file name can't hold (or in case)
// share one file name: the first by code keeps the file; the other's write
// is refused naming both, and its earlier placings never replace the file.
TEST_F(CompareFile, AnEventNeverWritesOverAnotherEventsFile) {
    // Adds an event row to age_groups; a refused write names the owning event by its age_group
    // text, as the quoted names in the cases show.
    const auto event = [&](int c, const char *code, const char *name, const QVariant &category, const QVariant &title) {
        db().exec("INSERT INTO age_groups (competition_id, competition_group_id, age_group, category, "
                  "championship_title) VALUES (?, ?, ?, ?, ?)",
                  {c, code, name, category, title});
    };
    event(comp, "G1", "Under 8 a/b", "G", QVariant());
    event(comp, "G2", "Under 8 a\"b", "G", QVariant());
    event(comp, "G3", "open PREM", "G", QVariant());
    event(comp, "P1", "Open", "PS", QStringLiteral("Prem"));
    event(comp, "A0", "Under 8 ab", QVariant(), QVariant()); // no category: listed nowhere, writes no file
    event(other, "A1", "Under 8 ab", "G", QVariant()); // another competition's
    // Every event has a line for dancer 7, and G2 has a second for dancer 8, so a file that G2
    // managed to write would give itself away by its extra line.
    for (const char *code : {"G1", "G2", "G3", "P1"})
        graded(comp, code, 7, 1, 1);
    graded(comp, "G2", 8, 2, 1);

    struct Case {
        int mode;
        QString code, name, file;
        const char *owner; // the event that keeps the file; nullptr: this one
    } const cases[] = {
        {1, "G1", "Under 8 a/b", "Under 8 ab", nullptr},
        {1, "G2", "Under 8 a\"b", "Under 8 ab", "Under 8 a/b"},
        {1, "G3", "open PREM", "open PREM", nullptr},
        {2, "P1", "Open Prem", "Open Prem", "open PREM"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // A case without an owner is the first event, by code, to reach its cleaned name, and it
        // must write the file. The others clash: "Under 8 a\"b" cleans to the same name as G1, and
        // "Open Prem" differs from "open PREM" only in case.
        if (!c.owner) {
            EXPECT_EQ(write(c.mode, c.name, c.code), fileOf(c.file));
            continue;
        }
        const QByteArray before = readAll(fileOf(c.file));
        // The write must throw CompareFileClash, naming both events in quotes, and must leave the
        // owner's file exactly as it was.
        try {
            write(c.mode, c.name, c.code);
            ADD_FAILURE() << "written";
        } catch (const CompareFileClash &e) {
            const QString why = QString::fromUtf8(e.what());
            EXPECT_TRUE(why.contains("\"" + c.name + "\"")) << e.what();
            EXPECT_TRUE(why.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.owner)))) << e.what();
        }
        EXPECT_EQ(readAll(fileOf(c.file)), before);
        // The reader refuses it the same way: that file is not this event's.
        EXPECT_THROW(Check_Compare_File_Owner(db(), comp, c.code, c.name), CompareFileClash);
    }
    // G1's single line is still in place, so G2's two lines never replaced it.
    EXPECT_EQ(readAll(fileOf("Under 8 ab")), QByteArray("1\t7\t1\t1\r\n"));
}
