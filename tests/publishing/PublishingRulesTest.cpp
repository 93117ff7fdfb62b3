// Folder and file-name rules, escaping and failures that both exporters share.
#include "HtmlFixture.h"

#include "publishing/HtmlResults.h"
#include "publishing/ResultsSite.h"

#include <QDir>

namespace {

using namespace pubtest;
namespace pub = tr::publishing;

enum class Exporter { Pages, Site };

class PublishingRules : public pubtest::Competition, public ::testing::WithParamInterface<Exporter> {
protected:
    pub::ExportReport run(const QStringList &codes, const pub::Progress &progress = {}) {
        if (GetParam() == Exporter::Pages)
            return pub::Write_Html_Results(db(), competition(), codes, folder(), fixedLetter, progress);
        return pub::Write_Results_Site(db(), competition(), codes, folder(), fixedLetter, progress);
    }
    QStringList failedPages(const pub::ExportReport &r) {
        QStringList out;
        for (const auto &f : r.failures)
            out << f.page;
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(BothExporters, PublishingRules, ::testing::Values(Exporter::Pages, Exporter::Site),
                         [](const auto &info) { return info.param == Exporter::Pages ? "Pages" : "Site"; });

TEST_P(PublishingRules, TheCompetitionNameIsCleanedIntoOneFolderInsideHtml) {
    struct Case {
        const char *name;
        const char *folder; // nullptr: refused
    };
    const Case cases[] = {
        {"Test Games", "Test Games"},
        {"Perth / Crieff Games", "Perth  Crieff Games"},
        {"../../escape", "....escape"},
        {"C:\\Temp\\Games", "CTempGames"},
        {"O'Neill's Games", "O'Neill's Games"},
        {"Games & <Gala>?", "Games  Gala"},
        {"", nullptr},
        {".", nullptr},
        {"..", nullptr},
        {"/", nullptr},
        {"..//", nullptr},
        {"  ", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder() + QStringLiteral("Html")).removeRecursively();
        tr::app::Current_Competition_Name = QString::fromLatin1(c.name);
        if (!c.folder) {
            EXPECT_THROW(run({"G1"}), pub::PublishError);
            EXPECT_TRUE(QDir(folder() + QStringLiteral("Html")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
            continue;
        }
        const auto report = run({"G1"});
        EXPECT_EQ(QDir::cleanPath(report.folder), QDir::cleanPath(siteFolder(QString::fromLatin1(c.folder))));
        EXPECT_EQ(QDir(folder() + QStringLiteral("Html")).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({QString::fromLatin1(c.folder)}));
        EXPECT_TRUE(QFileInfo::exists(siteFolder(QString::fromLatin1(c.folder)) + QStringLiteral("G1.htm")));
        // The pages show the name as given, escaped.
        const QByteArray index = readFile(siteFolder(QString::fromLatin1(c.folder)) + QStringLiteral("index.htm"));
        EXPECT_TRUE(index.contains(pub::Html_Escape(QString::fromLatin1(c.name)).toLatin1())) << index.toStdString();
    }
}

TEST_P(PublishingRules, AnEventCodeThatIsNoPlainFileNameFailsOnlyItsOwnPages) {
    struct Case {
        const char *code;
        bool written;
    };
    const Case cases[] = {
        {"X1", true}, {"O'K", true}, {"a/b", false}, {"..", false}, {".", false}, {"a\\b", false},
        {"x&y", false}, {"<x>", false}, {"  ", false}, {"", false},
    };
    QStringList codes;
    for (const Case &c : cases) {
        event(c.code, "Extra", "G", "N", QVariant());
        codes << QString::fromLatin1(c.code);
    }
    codes << QStringLiteral("G1");
    const auto report = run(codes);
    QStringList refused;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        if (c.written)
            EXPECT_TRUE(report.written.contains(QString::fromLatin1(c.code) + QStringLiteral(".htm")));
        else
            refused << QString::fromLatin1(c.code);
    }
    QStringList failed = failedPages(report);
    failed.sort();
    refused.sort();
    EXPECT_EQ(failed, refused);
    EXPECT_TRUE(report.written.contains(QStringLiteral("G1.htm")));
    EXPECT_TRUE(report.written.contains(QStringLiteral("index.htm")));
    // Nothing landed outside the competition's folder.
    EXPECT_EQ(QDir(folder() + QStringLiteral("Html")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"Test Games"}));
    EXPECT_EQ(QDir(siteFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    // The index links the good code and no refused one.
    const QByteArray index = readFile(siteFolder() + QLatin1String(GetParam() == Exporter::Pages ? "index.htm" : "competitors.htm"));
    EXPECT_TRUE(index.contains(GetParam() == Exporter::Pages ? "href=O'K.htm>" : "href=O'Kc.htm>"));
    EXPECT_FALSE(index.contains("x&amp;y"));
}

TEST_P(PublishingRules, APageThatCannotBeWrittenIsReportedAndTheOthersAreWritten) {
    ASSERT_TRUE(QDir().mkpath(siteFolder() + QStringLiteral("C1.htm")));
    const auto report = run({"C1", "G1"});
    EXPECT_EQ(failedPages(report), QStringList({"C1.htm"}));
    EXPECT_TRUE(report.written.contains(QStringLiteral("G1.htm")));
    EXPECT_TRUE(report.written.contains(QStringLiteral("index.htm")));
    EXPECT_TRUE(QFileInfo(siteFolder() + QStringLiteral("G1.htm")).isFile());
}

TEST_P(PublishingRules, ProgressCountsEveryListedEventTickedOrNot) {
    std::vector<int> seen;
    run({}, [&](int i, int n) {
        EXPECT_EQ(n, 4);
        seen.push_back(i);
    });
    EXPECT_EQ(seen, std::vector<int>({1, 2, 3, 4}));

    // A competition without events: no progress, the index is still written.
    id_ = trtest::addCompetition(db(), QStringLiteral("Empty Games"));
    tr::app::Current_Competition_Name = QStringLiteral("Empty Games");
    seen.clear();
    const auto report = run({"G1"}, [&](int i, int) { seen.push_back(i); });
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(report.failures.empty());
    EXPECT_TRUE(report.written.contains(QStringLiteral("index.htm")));
}

TEST(HiddenLetters, EveryDrawIsALowerCaseLetter) {
    for (int i = 0; i < 500; ++i) {
        const QChar c = pub::Random_Letter();
        ASSERT_TRUE(c >= QLatin1Char('a') && c <= QLatin1Char('z')) << int(c.unicode());
    }
    EXPECT_EQ(pub::Hidden_Span(QStringLiteral("q")), QStringLiteral("<SPAN class=no>q</SPAN>"));
    EXPECT_EQ(pub::Html_Escape(QStringLiteral("a&b<c>\"d'")), QStringLiteral("a&amp;b&lt;c&gt;&quot;d'"));
}

} // namespace
