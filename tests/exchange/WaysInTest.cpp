// A competitor's age and fee come in five ways: the competitor grid, the
// check-in desk, the delimited import, the online entries and the restore;
// marks come from the marks grids and the restore. Each way takes the same
// values, so a backup of whatever they stored restores.
#include "TestDb.h"
#include "db/Schema.h"
#include "entries/CheckIn.h"
#include "entries/Competitors.h"
#include "entries/Import.h"
#include "entries/OnlineEntries.h"
#include "exchange/BackupFile.h"
#include "exchange/Restore.h"
#include "platform/TextCodec.h"
#include "scrutineer/graded/MarksEntry.h"
#include "scrutineer/threejudge/ThreeJudgeMarks.h"

namespace {

using namespace tr::entries;
using namespace tr::exchange;

// A backup file's lines: those given, then the dance list every backup holds.
QStringList withDances(QStringList lines) {
    const QStringList &builtIn = tr::db::builtInDances();
    for (int id = 1; id <= builtIn.size(); ++id)
        lines << QStringLiteral("3\t%1\t").arg(id) + builtIn[id - 1];
    return lines;
}

class WaysIn : public trtest::TempDb {
protected:
    // Which ways take the age and fee, as "grid desk import online restore"
    // with 1 for taken, 0 for refused and - for a way that has no such box
    // (an empty age or fee is left out), then whether a backup of what they
    // stored restores.
    std::string taken(const QString &age, const QString &fee) {
        const int comp = trtest::addCompetition(db(), QStringLiteral("Games %1").arg(++competitions_));
        QStringList out;

        bool grid = true;
        if (!age.isEmpty())
            grid = grid && !checkCompetitorCell(ColAge, age, {});
        if (!fee.isEmpty())
            grid = grid && !checkCompetitorCell(ColFee, fee, {});
        out << QString::number(grid);

        // The desk has an age box and no fee.
        if (fee.isEmpty()) {
            CompetitorRecord shown;
            shown.competitorId = 1;
            shown.forename = QStringLiteral("Desk");
            saveCompetitor(db(), comp, shown);
            CheckInDetails details = *loadCompetitor(db(), comp, 1);
            details.age = age;
            out << QString::number(saveCompetitorDetails(db(), comp, details) == DetailsSave::Saved);
        } else {
            out << QStringLiteral("-");
        }

        ImportOptions options;
        options.mapping = {0, 1, 2, 3, -1, -1, -1, -1, 4};
        out << QString::number(succeeds([&] {
            importCompetitors(db(), comp, {QStringLiteral("2,Imported,Dancer,%1,%2").arg(age, fee)}, options);
        }));

        OnlineEntry entry;
        entry.firstname = QStringLiteral("Online");
        entry.lastname = QStringLiteral("Dancer");
        entry.age = age.isEmpty() ? QStringLiteral("9") : age;
        entry.fee = fee.isEmpty() ? QStringLiteral("5") : fee;
        out << QString::number(
            succeeds([&] { loadEntries(db(), comp, {entry}, QStringLiteral("3"), QStringLiteral("1 Jun")); }));

        const QString line = QStringLiteral("7\t4\tRestored\tDancer\tOban\t%1\t%2\t\t\t\t\t\t\t\t\t").arg(age, fee);
        out << QString::number(succeeds([&] {
            Restore_Competition(db(), parseBackup(tr::encodeLines(withDances({QStringLiteral("1\t0\tNew\td"), line}))),
                                0);
        }));

        const std::vector<QString> backup = Backup_Lines(db(), comp);
        const bool restores = succeeds([&] {
            Restore_Competition(db(), parseBackup(tr::encodeLines(QStringList(backup.begin(), backup.end()))), 0);
        });
        return (out.join(QLatin1Char(' ')) + QStringLiteral(" | ") + QString::number(restores)).toStdString();
    }

    template <class F> bool succeeds(F &&f) {
        try {
            f();
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }

    // Whether a backup holding this one mark line restores.
    bool restores(const QString &markLine) {
        return succeeds([&] {
            Restore_Competition(
                db(), parseBackup(tr::encodeLines(withDances({QStringLiteral("1\t0\tNew\td"), markLine}))), 0);
        });
    }

    int competitions_ = 0;
};

TEST_F(WaysIn, TakeTheSameAgesAndFeesAndWhatTheyStoreRestores) {
    const struct {
        const char *age;
        const char *fee;
        const char *taken; // grid desk import online restore | backup restores
    } cases[] = {
        {"0", "", "1 1 1 1 1 | 1"},
        {"32767", "", "1 1 1 1 1 | 1"},
        {"-1", "", "0 0 0 0 0 | 1"},
        {"32768", "", "0 0 0 0 0 | 1"},
        {"40000", "", "0 0 0 0 0 | 1"},
        {"", "0", "1 - 1 1 1 | 1"},
        {"", "12.5", "1 - 1 1 1 | 1"},
        {"", "-5", "0 - 0 0 0 | 1"},
        {"", "-0.01", "0 - 0 0 0 | 1"},
        {"", "(-5)", "0 - 0 0 0 | 1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(taken(QLatin1String(c.age), QLatin1String(c.fee)), c.taken)
            << "age " << c.age << ", fee " << c.fee;
}

// A mark typed as these texts: taken by the graded grid, by a three-judge
// grid ("D" is stored as -1), and by a restore of it as a graded or a
// three-judge mark.
TEST_F(WaysIn, MarksTheGridsTakeAreTheMarksARestoreTakes) {
    const struct {
        const char *typed;
        bool graded;
        bool threeJudge;
    } cases[] = {
        {"0", true, true},       {"100", true, true},       {"87.5", true, true},  {"100.4", false, true},
        {"100.5", false, true},  {"100.6", false, false},   {"-0.4", false, true}, {"-0.6", false, false},
        {"-2", false, false},    {"101", false, false},     {"D", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QLatin1String(c.typed);
        const QString stored = typed == QLatin1String("D") ? QStringLiteral("-1") : typed;
        EXPECT_EQ(!tr::scrut::graded::Mark_Refusal(typed), c.graded);
        EXPECT_EQ(tr::scrut::threejudge::Check_Mark(typed).accepted(), c.threeJudge);
        if (typed != QLatin1String("D")) {
            EXPECT_EQ(restores(QStringLiteral("10\tP1\t1\t12\t") + stored), c.graded);
        }
        for (int judge = 0; judge < 3; ++judge) {
            QStringList marks{QString(), QString(), QString()};
            marks[judge] = stored;
            EXPECT_EQ(restores(QStringLiteral("9\tP1\t1\t12\t") + marks.join(QLatin1Char('\t'))), c.threeJudge)
                << "judge " << judge + 1;
        }
    }
}

} // namespace
