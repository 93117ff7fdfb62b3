// Every exception of the program's own is a tr::Failure: one catch reaches
// each, with the text it has always given and the cause kept for the log.
#include "crosscheck/CompareFile.h"
#include "db/Compaction.h"
#include "entries/Import.h"
#include "entries/OnlineEntries.h"
#include "exchange/BackupFile.h"
#include "exchange/Restore.h"
#include "platform/CellRefused.h"
#include "platform/CheckedFile.h"
#include "platform/Database.h"
#include "platform/Failure.h"
#include "platform/Report.h"
#include "publishing/Publishing.h"
#include "publishing/TrophyWizard.h"
#include "scrutineer/Ranking.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Each case throws through a std::function, and the loop catches only tr::Failure. A type not
// derived from Failure therefore escapes the catch, and gtest reports it as an uncaught exception.
TEST(FailureBase, EveryProgramExceptionIsAFailureWithItsOwnText) {
    const struct {
        const char *name;
        std::function<void()> raise;
        QString text;  // what(), as callers and messages have always had it
        // Detail kept for the log, empty where the type keeps none. For example, DbError with code
        // 5 gives "engine code 5", and without a code it gives "".
        QString cause;
    } cases[] = {
        {"DbError", [] { throw tr::DbError(QStringLiteral("database is locked"), 5); }, "database is locked",
         "engine code 5"},
        {"DbError without a code", [] { throw tr::DbError(QStringLiteral("no row")); }, "no row", ""},
        {"FileWriteError",
         [] { throw tr::FileWriteError(QStringLiteral("/d/Html/Ó Súilleabháin.htm"), QStringLiteral("Disk full")); },
         "Unable to write /d/Html/Ó Súilleabháin.htm: Disk full", "/d/Html/Ó Súilleabháin.htm"},
        {"ReportError", [] { throw tr::report::ReportError(QStringLiteral("No section Header")); },
         "No section Header", ""},
        {"CompareFileClash", [] { throw tr::crosscheck::CompareFileClash(std::string("A & B clashes with A B")); },
         "A & B clashes with A B", ""},
        {"CompareFileClash from text", [] { throw tr::crosscheck::CompareFileClash("clash"); }, "clash", ""},
        {"RestoreError", [] { throw tr::exchange::RestoreError(12, QStringLiteral("Łucja: bad date")); },
         "Line 12: Łucja: bad date", ""},
        {"BackupError", [] { throw tr::exchange::BackupError(QStringLiteral("Competition gone")); },
         "Competition gone", ""},
        {"RankingOverflow", [] { throw tr::scrut::RankingOverflow(); },
         "More tied rows than the placed list can hold", ""},
        {"RankingInputError", [] { throw tr::scrut::RankingInputError("Not a number"); }, "Not a number", ""},
        {"CellRefused",
         [] { throw tr::CellRefused(2, 1, QStringLiteral("Mark too high"), QStringLiteral("Validation Error")); },
         "Mark too high", ""},
        {"CellRefused by the database",
         [] {
             // byDatabase takes the given text, "Row gone", as the message and keeps the DbError's
             // text and code, "database is locked (engine code 5)", as the cause. In the next case
             // no text is given, so the engine's words serve as both message and cause.
             throw tr::CellRefused::byDatabase(2, tr::DbError(QStringLiteral("database is locked"), 5),
                                               QStringLiteral("Row gone"));
         },
         "Row gone", "database is locked (engine code 5)"},
        {"CellRefused in the engine's words",
         [] { throw tr::CellRefused::byDatabase(0, tr::DbError(QStringLiteral("no row"))); }, "no row", "no row"},
        {"TrophyError", [] { throw tr::publishing::TrophyError(QString::fromLatin1(tr::publishing::kTrophyNameRequired)); },
         "You must enter a trophy name", ""},
        {"PublishError", [] { throw tr::publishing::PublishError(QStringLiteral("No folder")); }, "No folder", ""},
        {"LoadError",
         [] { throw tr::entries::LoadError(QStringLiteral("Łucja Wiśniewska"), QStringLiteral("more than eight events")); },
         "Łucja Wiśniewska: more than eight events", ""},
        {"ImportError", [] { throw tr::entries::ImportError(7, QStringLiteral("Too few fields")); }, "Too few fields",
         "line 7"},
        {"CompactionError",
         [] { throw tr::db::CompactionError(QStringLiteral("The database is damaged"), QStringLiteral("page 3")); },
         "The database is damaged", "page 3"},
    };
    for (const auto &c : cases) {
        // Labels any failure with the case's name, since all the cases share one loop.
        SCOPED_TRACE(c.name);
        try {
            c.raise();
            // Reached only if raise returns without throwing.
            ADD_FAILURE() << "nothing thrown";
        } catch (const tr::Failure &f) {
            EXPECT_EQ(f.text(), c.text);
            // what() must carry the same text as text(), non-ASCII names included, as toStdString
            // renders them in UTF-8.
            EXPECT_EQ(std::string(f.what()), c.text.toStdString());
            EXPECT_EQ(f.cause(), c.cause);
            // Still what the callers catch today.
            EXPECT_NE(dynamic_cast<const std::runtime_error *>(&f), nullptr);
        }
    }
}
