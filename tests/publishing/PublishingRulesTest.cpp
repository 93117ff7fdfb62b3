// Folder and file-name rules, escaping and failures that both exporters share.
#include "HtmlFixture.h"
#include "SmallDisk.h"

#include "publishing/HtmlResults.h"
#include "publishing/ResultsSite.h"

#include "platform/TextCodec.h"

#include <QDir>
#include <algorithm>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

using namespace pubtest;
namespace pub = tr::publishing;

// Chooses which exporter a parameterised test runs: the results pages or the results web site.
enum class Exporter { Pages, Site };

// Every TEST_P of this fixture runs once for each exporter. run() hides which entry point is
// called, so each case is written once.
class PublishingRules : public pubtest::Competition, public ::testing::WithParamInterface<Exporter> {
protected:
    // Both exporters take the database, the competition, the ticked event codes, the base folder,
    // fixedLetter and an optional progress callback. Both return an ExportReport holding the
    // folder, the files written, the failures and any notes.
    pub::ExportReport run(const QStringList &codes, const pub::Progress &progress = {}) {
        if (GetParam() == Exporter::Pages)
            return pub::Write_Html_Results(db(), competition(), codes, folder(), fixedLetter, progress);
        return pub::Write_Results_Site(db(), competition(), codes, folder(), fixedLetter, progress);
    }
    // Keeps only the page names, in the order the exporter reported them; tests check the failure
    // reasons separately.
    QStringList failedPages(const pub::ExportReport &r) {
        QStringList out;
        for (const auto &f : r.failures)
            out << f.page;
        return out;
    }
};

// Every link target of a page, read as a browser reads the attribute: quoted
// up to the quote, unquoted up to a blank or the tag's end.
QStringList linkTargets(const QByteArray &page) {
    // The first group takes a quoted value and the second an unquoted one, and only one of them
    // matches on each hit. For example, href="a b.htm" gives "a b.htm", and href=X1c.htm> gives
    // "X1c.htm". The pattern is static, so it is compiled once for all calls.
    static const QRegularExpression href(QStringLiteral(R"re(\bhref=(?:"([^"]*)"|([^\s>]*)))re"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    // The pages are read as Windows-1252 text before the pattern is matched.
    auto it = href.globalMatch(tr::decodeWindows1252(page));
    while (it.hasNext()) {
        const auto m = it.next();
        // capturedStart(1) is -1 when the quoted branch did not match, so the unquoted capture is
        // used. An empty quoted value still counts as quoted.
        out << (m.capturedStart(1) >= 0 ? m.captured(1) : m.captured(2));
    }
    return out;
}

// The characters a browser shows: the page's code page with its numeric
// character references resolved.
QString shownText(const QByteArray &page) {
    // Only decimal references are resolved. Named entities such as &amp; stay as written, which is
    // why a later check looks for "&amp;" in the shown text.
    static const QRegularExpression reference(QStringLiteral("&#([0-9]+);"));
    const QString text = tr::decodeWindows1252(page);
    QString out;
    // from marks the end of the last reference consumed, so the text between references is copied
    // unchanged. For example, "a&#233;b" becomes "a", then character 233, then "b".
    qsizetype from = 0;
    auto it = reference.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // fromUcs4 turns a code point above the Basic Multilingual Plane into a surrogate pair, so
        // one reference to an emoji shows as one character.
        const char32_t c = m.captured(1).toUInt();
        out += text.mid(from, m.capturedStart() - from) + QString::fromUcs4(&c, 1);
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

// The name generator labels each instance Pages or Site in test output.
INSTANTIATE_TEST_SUITE_P(BothExporters, PublishingRules, ::testing::Values(Exporter::Pages, Exporter::Site),
                         [](const auto &p) { return p.param == Exporter::Pages ? "Pages" : "Site"; });

// Each case clears Html and sets the name global, then checks the one folder made under Html.
// Path-breaking characters such as slash, backslash, colon, quotes, angle brackets, '?' and tab
// are dropped, while dots and apostrophes stay. A name left empty, only dots or only blanks is
// refused with PublishError.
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
        {"Games & <Gala>?", "Games & Gala"},
        {"Say \"Hi\"\t#1", "Say Hi#1"},
        {"\xC5\x81\xC3\xB3" "d\xC5\xBA \xF0\x9F\x8E\x89", "\xC5\x81\xC3\xB3" "d\xC5\xBA \xF0\x9F\x8E\x89"},
        {"", nullptr},
        {".", nullptr},
        {"..", nullptr},
        {"/", nullptr},
        {"..//", nullptr},
        {"  ", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's folder, so entryList below sees only this case's folder.
        QDir(folder() + QStringLiteral("Html")).removeRecursively();
        // The exporters take the folder name from this global, which is set anew for each case.
        tr::app::Current_Competition_Name = QString::fromUtf8(c.name);
        if (!c.folder) {
            EXPECT_THROW(run({"G1"}), pub::PublishError);
            // A refused name must leave Html empty, with no folder made for it.
            EXPECT_TRUE(QDir(folder() + QStringLiteral("Html")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
            continue;
        }
        const auto report = run({"G1"});
        QString name = QString::fromUtf8(c.folder);
        // The results pages' folder drops every "&" too; the web site's keeps it.
        if (GetParam() == Exporter::Pages)
            name.remove(QLatin1Char('&'));
        // cleanPath on both sides keeps a trailing slash from deciding the comparison.
        EXPECT_EQ(QDir::cleanPath(report.folder), QDir::cleanPath(siteFolder(name)));
        // Hidden is included so that a folder starting with a dot, such as "....escape", is still
        // listed.
        EXPECT_EQ(QDir(folder() + QStringLiteral("Html")).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({name}));
        EXPECT_TRUE(QFileInfo::exists(siteFolder(name) + QStringLiteral("G1.htm")));
        // The pages show the name as given, escaped.
        const QByteArray index = readFile(siteFolder(name) + QStringLiteral("index.htm"));
        // The index must contain the name HTML-escaped and then passed through encodeHtml, byte
        // for byte.
        EXPECT_TRUE(index.contains(tr::encodeHtml(pub::Html_Escape(QString::fromUtf8(c.name)))))
            << index.toStdString();
    }
}

// Event codes become page names under the same rule as folder names. A code with nothing left
// after cleaning, such as dots, blanks, empty or '?', gets no page; instead, each page the
// exporter would have written for it is reported as a failure.
TEST_P(PublishingRules, AnEventCodeNamesItsPagesByTheFileNameRuleAndAlwaysKeepsItsIndexRow) {
    struct Case {
        const char *code;
        const char *file; // the page's name before ".htm"; nullptr: nothing is left to name it
    };
    const Case cases[] = {
        {"X1", "X1"},   {"O'K", "O'K"},  {"a/b", "ab"},  {"a\\c", "ac"}, {"x&y", "x&y"}, {"<x>", "x"},
        {"\"q\"", "q"}, {"..", nullptr}, {".", nullptr}, {"  ", nullptr}, {"", nullptr}, {"?", nullptr},
    };
    QStringList codes;
    int n = 0;
    for (const Case &c : cases) {
        // The events are named Extra 1, Extra 2 and so on in case order, so each index row can be
        // found by its number below.
        event(c.code, QStringLiteral("Extra %1").arg(++n).toUtf8().constData(), "G", "N", QVariant());
        codes << QString::fromUtf8(c.code);
    }
    // G1 is added so the run also has an ordinary page to write among the odd codes.
    codes << QStringLiteral("G1");
    const auto report = run(codes);
    const bool site = GetParam() == Exporter::Site;
    QStringList expectedFailures;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // The site writes a second page per event with the suffix "c", and the results pages
        // don't. For example, X1 gives X1.htm and X1c.htm on the site but only X1.htm for the
        // pages.
        for (const char *suffix : {".htm", "c.htm"}) {
            if (!site && QLatin1String(suffix) == QLatin1String("c.htm"))
                continue;
            if (c.file) {
                const QString file = QString::fromUtf8(c.file) + QLatin1String(suffix);
                EXPECT_TRUE(report.written.contains(file)) << file.toStdString();
                EXPECT_TRUE(QFileInfo(siteFolder() + file).isFile()) << file.toStdString();
            } else {
                // A failure is named by the raw code plus the suffix, so ".." fails as "...htm".
                expectedFailures << QString::fromUtf8(c.code) + QLatin1String(suffix);
            }
        }
    }
    QStringList failed = failedPages(report);
    failed.sort();
    expectedFailures.sort();
    EXPECT_EQ(failed, expectedFailures);
    EXPECT_TRUE(report.written.contains(QStringLiteral("G1.htm")));
    EXPECT_TRUE(report.written.contains(QStringLiteral("index.htm")));
    // Nothing landed outside the competition's folder.
    EXPECT_EQ(QDir(folder() + QStringLiteral("Html")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"Test Games"}));
    EXPECT_EQ(QDir(siteFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    // Every event keeps its row, linked when its page was written, and links
    // quote what an unquoted attribute or an address can't hold.
    const QByteArray index = readFile(siteFolder() + QLatin1String(site ? "competitors.htm" : "index.htm"));
    for (int i = 1; i <= n; ++i) {
        // The pages' index writes each name with a trailing blank and the site's listing does not.
        // The row then ends in </a> when it is linked, or in the closing cell tag (upper case on
        // the site) when it is not.
        const QByteArray shown = QString::fromLatin1(site ? "Extra %1" : "Extra %1 ").arg(i).toUtf8();
        const bool linked = cases[i - 1].file != nullptr;
        EXPECT_TRUE(index.contains(shown + (linked ? "</a>" : site ? "</TD>" : "</td>"))) << i;
    }
    // An unquoted href percent-encodes ' and & as %27 and %26, so the attribute needs no quotes. A
    // plain code like X1 is left as it is.
    EXPECT_TRUE(index.contains(site ? "href=O%27Kc.htm>" : "href=O%27K.htm>"));
    EXPECT_TRUE(index.contains(site ? "href=x%26yc.htm>" : "href=x%26y.htm>"));
    EXPECT_TRUE(index.contains(site ? "href=X1c.htm>" : "href=X1.htm>"));
}

// Publishes codes and names mixing blanks, '&', '#', '%', multibyte and decomposed characters,
// then crawls every file written. Each page must be ASCII, and each link must parse strictly, stay
// in the folder and hit a written page. Every written file must be reached, and the names must
// read back as stored.
TEST_P(PublishingRules, EveryLinkOfEveryPageResolvesToAPageWrittenAndEveryNameShowsAsStored) {
    // Codes and names as users type them: blanks, "&", "#", "%", accents,
    // letters beyond the pages' code page, an emoji, a decomposed accent.
    tr::app::Current_Competition_Name = QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA & Perth #1 \xF0\x9F\x8E\x89");
    const struct {
        const char *code, *name, *category, *title;
    } events[] = {
        {"U 12", "Under 12 & Over", "G", nullptr},
        {"A&B", "Novice 10 & Under", "G", nullptr},
        {"#1", "Premier #1", "PS", "Premier"},
        {"\xC3\xA9" "1", "R\xC3\xA9" "el Open", "C", "Scottish"},
        {"\xC5\x82" "2", "\xC5\x81\xC3\xB3" "d\xC5\xBA Open", "C", "Polish"},
        {"\xF0\x9F\x8E\x89", "Party \xF0\x9F\x8E\x89", "G", nullptr},
        {"50%", "Half", "G", nullptr},
    };
    std::vector<const char *> codes;
    for (const auto &e : events)
        codes.push_back(e.code);
    // Both competitors enter every event, so each results page has two rows.
    competitor(11, "Micha\xC5\x82", "\xC5\x81\xC3\xB3" "d\xC5\xBA", "Gda\xC5\x84sk", codes);
    competitor(12, "Rene\xCC\x81" "e", "Dub\xC3\xA9", "Qu\xC3\xA9" "bec", codes);
    QStringList chosen;
    // Category G events get rows in overall_results. The other categories get highland marks, a
    // judge assigned from ann_ and that judge's placings. Every event gets results for one dance.
    for (const auto &e : events) {
        event(e.code, e.name, e.category, "N", e.title ? QVariant(QString::fromUtf8(e.title)) : QVariant());
        chosen << QString::fromUtf8(e.code);
        if (QLatin1String(e.category) == QLatin1String("G")) {
            result("overall_results", e.code, 11, 1, "");
            result("overall_results", e.code, 12, 2, "");
        } else {
            highland(e.code, 11, 1, 6, 6);
            highland(e.code, 12, 2, 4, 4);
            assign(e.code, 1, 1, ann_);
            judgePlacing(e.code, 1, 1, 11, 1);
            judgePlacing(e.code, 1, 1, 12, 2);
        }
        danceResult(e.code, 1, 11, 1, 3);
        danceResult(e.code, 1, 12, 2, 2);
    }
    const auto report = run(chosen);
    EXPECT_TRUE(report.failures.empty());
    const QString site = report.folder;
    ASSERT_TRUE(QFileInfo(site).isDir());

    // reached starts with index.htm as the entry point. unwritten holds the site's statistics
    // pages for events outside category C, which are linked but never written.
    QSet<QString> written, reached{QStringLiteral("index.htm")}, unwritten;
    for (const auto &e : events)
        if (GetParam() == Exporter::Site && QLatin1String(e.category) != QLatin1String("C"))
            unwritten << QString::fromUtf8(e.code) + QStringLiteral("s.htm");
    QString shown;
    for (const QString &file : QDir(site).entryList(QDir::Files)) {
        written << file;
        const QByteArray page = readFile(site + QLatin1Char('/') + file);
        // Plain ASCII: no character set a browser or server assumes changes a name.
        EXPECT_TRUE(std::all_of(page.begin(), page.end(), [](char b) { return uchar(b) < 0x80; })) << file.toStdString();
        shown += shownText(page);
        // Each link is resolved against its page's own file URL, as a browser would resolve it.
        const QUrl base = QUrl::fromLocalFile(site + QLatin1Char('/') + file);
        for (const QString &target : linkTargets(page)) {
            SCOPED_TRACE((file + QStringLiteral(" -> ") + target).toStdString());
            // StrictMode rejects blanks and a '%' not followed by two hex digits, so codes like "U
            // 12" and "50%" must be percent-encoded. A raw '#' would instead start a fragment and
            // leave the "#1" page unreached.
            const QUrl url(target, QUrl::StrictMode);
            ASSERT_TRUE(url.isValid());
            const QFileInfo to(base.resolved(url).toLocalFile());
            // Every target must resolve to a file directly in the competition folder.
            EXPECT_EQ(to.absolutePath(), QFileInfo(site).absoluteFilePath());
            // The site links every event to its statistics page, which only
            // championships have; those links still name the page exactly.
            if (!unwritten.contains(to.fileName())) {
                EXPECT_TRUE(to.isFile());
                reached << to.fileName();
            }
        }
    }
    // Every page written is reached by a link, and every code has its pages.
    EXPECT_EQ(reached, written);
    for (const auto &e : events)
        EXPECT_TRUE(written.contains(QString::fromUtf8(e.code) + QStringLiteral(".htm"))) << e.code;
    // Nothing became "?"; names show as stored, the decomposed one composed.
    EXPECT_FALSE(shown.contains(QLatin1Char('?')));
    // The competition name shows its '&' as "&amp;", because shownText resolves only numeric
    // references.
    for (const char *text : {"Micha\xC5\x82", "\xC5\x81\xC3\xB3" "d\xC5\xBA", "Gda\xC5\x84sk", "Ren\xC3\xA9" "e",
                             "\xC5\x81\xC3\xB3" "d\xC5\xBA &amp; Perth #1 \xF0\x9F\x8E\x89", "Party"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(shown.contains(QString::fromUtf8("Rene\xCC\x81")));
}

TEST_P(PublishingRules, AnEventWhosePageNameIsTakenFailsAndNeverReplacesIt) {
    // "a/b" and "a\"b" both name "ab.htm"; "A/B" too where case is ignored;
    // "index" would take the index's name. Labels put "a/b" first.
    event("a/b", "Alpha", "G", "N", QVariant());
    event("a\"b", "Beta", "G", "N", QVariant());
    event("A/B", "Gamma", "G", "N", QVariant());
    event("index", "Delta", "G", "N", QVariant());
    const auto report = run({"a/b", "a\"b", "A/B", "index", "G1"});
    const bool site = GetParam() == Exporter::Site;
    // Only the later claimant of a name fails. "a/b" keeps ab.htm, "a\"b" fails on ab.htm, "A/B"
    // fails on AB.htm, and "index" fails on index.htm. On the site, "index"'s own c page names
    // nothing else, so it is written.
    QStringList expected{"ab.htm", "AB.htm", "index.htm"};
    if (site)
        expected << "abc.htm" << "ABc.htm";
    QStringList failed = failedPages(report);
    failed.sort();
    expected.sort();
    EXPECT_EQ(failed, expected);
    for (const auto &f : report.failures) {
        SCOPED_TRACE(f.reason.toStdString());
        // A reason for an index failure quotes "index". Any other reason quotes "a/b", which holds
        // the page, and the code that was turned away.
        if (f.page.startsWith(QLatin1String("index"))) {
            EXPECT_TRUE(f.reason.contains(QStringLiteral("\"index\"")));
        } else {
            EXPECT_TRUE(f.reason.contains(QStringLiteral("\"a/b\"")));
            EXPECT_TRUE(f.reason.contains(f.page.startsWith(QLatin1Char('A')) ? QStringLiteral("\"A/B\"")
                                                                              : QStringLiteral("\"a\"b\"")));
        }
    }
    // The first event's page stands, the index is the index, the run went on.
    // (The site's results page names no event without results; its listing does.)
    const QString first = shownText(readFile(siteFolder() + QLatin1String(site ? "abc.htm" : "ab.htm")));
    EXPECT_TRUE(first.contains(QStringLiteral("Alpha")));
    EXPECT_FALSE(first.contains(QStringLiteral("Beta")));
    // Gamma's page was refused, so no file of that name may exist.
    EXPECT_FALSE(QFileInfo::exists(siteFolder() + QStringLiteral("AB.htm")));
    // Beta's page failed, yet Beta keeps its row in the listing.
    EXPECT_TRUE(readFile(siteFolder() + QLatin1String(site ? "competitors.htm" : "index.htm")).contains("Beta"));
    EXPECT_TRUE(report.written.contains(QStringLiteral("G1.htm")));
}

// For each page in blocked, a folder of that name stands where the page must go, so writing that
// page fails. Only that page may be reported, the rest must be written, and no index page may link
// a missing file.
TEST_P(PublishingRules, APageThatCannotBeWrittenIsReportedAndTheIndexLinksOnlyPagesWritten) {
    const bool site = GetParam() == Exporter::Site;
    // A folder where a page must go: the results page, or the site's listing.
    QStringList blocked{"C1.htm"};
    if (site)
        blocked << "C1c.htm";
    for (const QString &page : blocked) {
        SCOPED_TRACE(page.toStdString());
        QDir(folder() + QStringLiteral("Html")).removeRecursively();
        // Makes the competition folder together with a folder named like the page.
        ASSERT_TRUE(QDir().mkpath(siteFolder() + page));
        const auto report = run({"C1", "G1"});
        EXPECT_EQ(failedPages(report), QStringList({page}));
        EXPECT_FALSE(report.written.contains(page));
        EXPECT_TRUE(report.written.contains(QStringLiteral("G1.htm")));
        EXPECT_TRUE(QFileInfo(siteFolder() + QStringLiteral("G1.htm")).isFile());
        ASSERT_TRUE(report.written.contains(QStringLiteral("index.htm")));
        // The index pages link no page that isn't there, and still show the event.
        for (const char *indexPage : {"index.htm", "competitors.htm"}) {
            if (!site && QLatin1String(indexPage) == QLatin1String("competitors.htm"))
                continue;
            const QByteArray index = readFile(siteFolder() + QLatin1String(indexPage));
            for (const QString &target : linkTargets(index))
                EXPECT_TRUE(QFileInfo(siteFolder() + target).isFile()) << indexPage << " -> " << target.toStdString();
        }
        const QByteArray index = readFile(siteFolder() + "index.htm");
        if (!site) {
            // The pages' index still shows the blocked event's row, with its winner and no link.
            EXPECT_TRUE(index.contains("<tr><td valign=top>Scottish Adult </td><td>Amy Reid, Perth</td></tr>\r"));
        } else if (page == QLatin1String("C1.htm")) {
            // With C1.htm blocked, the site's index shows Adult as a plain score cell while the
            // listing still links C1c.htm. With C1c.htm blocked it is the other way round.
            EXPECT_TRUE(index.contains("<TD class=scorerow>Adult"));
            EXPECT_TRUE(readFile(siteFolder() + "competitors.htm").contains("<A href=C1c.htm>Adult</a>"));
        } else {
            EXPECT_TRUE(index.contains("<A href=C1.htm>Adult"));
            EXPECT_TRUE(readFile(siteFolder() + "competitors.htm").contains("<TD class=scorerow>Adult</TD>"));
        }
    }
}

TEST_P(PublishingRules, ProgressCountsEveryListedEventTickedOrNot) {
    std::vector<int> seen;
    // No code is ticked, yet the callback runs once for each of the fixture's four events, as (i,
    // n) with i going from 1 to n.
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

// A run on a disk with no room left: every file fails with the system's
// cause, and the summary says how many, which, and why once.
TEST_P(PublishingRules, OnAFullDiskEveryFileFailsAndTheSummaryTellsTheCauseOnce) {
    trtest::SmallDisk disk;
    ASSERT_TRUE(disk.mounted()) << disk.error().toStdString();
    // The folders are there from an earlier run, as a secretary's are.
    ASSERT_TRUE(QDir().mkpath(disk.path() + QStringLiteral("Html/Test Games")));
    // After leaveFree(0) the disk has no bytes free, so the first write of each file fails with
    // ENOSPC.
    ASSERT_TRUE(disk.leaveFree(0)) << disk.error().toStdString();
    const auto report = GetParam() == Exporter::Pages
        ? pub::Write_Html_Results(db(), competition(), {"G1", "C1"}, disk.path(), fixedLetter)
        : pub::Write_Results_Site(db(), competition(), {"G1", "C1"}, disk.path(), fixedLetter);
    // The reason must equal the system's message for ENOSPC exactly, in the local encoding.
    const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
    EXPECT_TRUE(report.written.isEmpty());
    // Failures come in write order. The pages follow the given codes, G1 then C1. The site writes
    // C1 before G1 and writes a statistics page (the s page) only for C1.
    const QStringList expected = GetParam() == Exporter::Pages
        ? QStringList{"main.css", "G1.htm", "C1.htm", "index.htm"}
        : QStringList{"default.css", "C1.htm", "C1s.htm", "C1c.htm", "G1.htm", "G1c.htm", "index.htm",
                      "competitors.htm"};
    EXPECT_EQ(failedPages(report), expected);
    for (const auto &f : report.failures)
        EXPECT_EQ(f.reason, noSpace) << f.page.toStdString();
    // Failed writes leave no partial or temporary file behind.
    EXPECT_EQ(QDir(report.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    const QString summary = pub::Export_Summary(report);
    // The summary counts failures out of all files, lists them under their shared cause, then adds
    // the note on earlier copies and the full-disk advice last.
    EXPECT_EQ(summary, QStringLiteral("There was an error during HTML creation\r\n%1 of %1 files were not written in "
                                      "directory: %2\r\n%3: %4\r\nEarlier copies of the files not written, if any, "
                                      "were left as they were.\r\nThe disk holding %2 is full: make room on it, "
                                      "then try again.")
                           .arg(expected.size())
                           .arg(report.folder, expected.join(QStringLiteral(", ")), noSpace));
    // Only the all-written summary uses the word "created".
    EXPECT_FALSE(summary.contains(QStringLiteral("created")));
}

// A results folder on a disk gone read-only: every page fails, and what to do
// about it is told once, naming the folder, not once a page. So too on a disk
// the system stopped writing after an error, which access() still passes.
TEST_P(PublishingRules, OnAReadOnlyDiskTheSummaryTellsItOnceNamingTheFolder) {
    for (const bool afterAnError : {false, true}) {
        SCOPED_TRACE(afterAnError ? "a disk stopped after an error" : "a disk mounted read-only");
        // Each optional holds the disk for its pass and releases it when the pass ends.
        std::optional<trtest::SmallDisk> stick;
        std::optional<trtest::ErrorDisk> stopped;
        QString base;
        if (afterAnError) {
            stopped.emplace();
            ASSERT_TRUE(stopped->mounted()) << stopped->error().toStdString();
            base = stopped->path();
        } else {
            stick.emplace();
            ASSERT_TRUE(stick->mounted()) << stick->error().toStdString();
            base = stick->path();
        }
        // The folders are made while the disk can still be written, so the later failure hits the
        // files.
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("Html/Test Games")));
        if (afterAnError)
            ASSERT_TRUE(stopped->failAsOnDiskError()) << stopped->error().toStdString();
        else
            ASSERT_TRUE(stick->makeReadOnly()) << stick->error().toStdString();
        const auto report = GetParam() == Exporter::Pages
            ? pub::Write_Html_Results(db(), competition(), {"G1", "C1"}, base, fixedLetter)
            : pub::Write_Results_Site(db(), competition(), {"G1", "C1"}, base, fixedLetter);
        EXPECT_TRUE(report.written.isEmpty());
        // Both exporters try at least four files for G1 and C1, and each one fails.
        EXPECT_GE(report.failures.size(), 4u);
        // The many page failures boil down to exactly one note, naming the folder.
        EXPECT_EQ(report.notes, QStringList{QStringLiteral("%1 can't be written: the file, its folder or its disk is "
                                                           "read-only, or you may not change them.")
                                                .arg(report.folder)});
        const QString summary = pub::Export_Summary(report);
        EXPECT_EQ(summary.count(QStringLiteral("can't be written")), 1) << summary.toStdString();
        EXPECT_TRUE(summary.endsWith(report.notes.value(0))) << summary.toStdString();
    }
}

// A results folder that can't be made (here on a read-only disk) says why,
// and what stopped it, so the message names the disk.
TEST_P(PublishingRules, AResultsFolderThatCannotBeMadeSaysWhy) {
    trtest::SmallDisk disk(64 << 10);
    ASSERT_TRUE(disk.mounted()) << disk.error().toStdString();
    ASSERT_TRUE(disk.makeReadOnly()) << disk.error().toStdString();
    try {
        if (GetParam() == Exporter::Pages)
            pub::Write_Html_Results(db(), competition(), {"G1"}, disk.path(), fixedLetter);
        else
            pub::Write_Results_Site(db(), competition(), {"G1"}, disk.path(), fixedLetter);
        // This line is reached only if no PublishError was thrown.
        ADD_FAILURE() << "written";
    } catch (const pub::PublishError &e) {
        // disk.path() ends in a slash, which is why "Html" follows it directly here and why the
        // note below drops that slash with chopped(1).
        EXPECT_EQ(e.message(), QStringLiteral("Unable to create the folder %1Html/Test Games: %2")
                                   .arg(disk.path(), QString::fromLocal8Bit(std::strerror(EROFS))));
        EXPECT_EQ(e.writeStop(), tr::WriteStop::ReadOnly);
        EXPECT_EQ(tr::writeStopNote(e), QStringLiteral("%1 can't be written: the file, its folder or its disk is "
                                                       "read-only, or you may not change them.")
                                            .arg(disk.path().chopped(1)));
    }
}

// The count compares failures with failures plus files written: "one cause" has 3 written and 2
// failed, so it reads "2 of 5". Pages sharing a reason are joined by ", " under that reason, and
// reasons follow the order first met. The singular "file was" is used when the count is 1.
TEST(ExportSummary, SaysHowManyOfHowManyWhichAndEachCauseOnce) {
    const QString head = QStringLiteral("There was an error during HTML creation\r\n");
    const QString earlier = QStringLiteral("\r\nEarlier copies of the files not written, if any, were left as they were.");
    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve << QStringLiteral("E%1.htm").arg(i);
    struct Case {
        const char *what;
        QStringList written;
        std::vector<pub::PageFailure> failures;
        QString text;
    };
    std::vector<Case> cases = {
        {"all written", {"main.css", "index.htm"}, {}, QStringLiteral("HTML files created in directory: /f")},
        {"one cause", {"main.css", "G1.htm", "G2.htm"},
         {{"C1.htm", "No space left on device"}, {"index.htm", "No space left on device"}},
         head + QStringLiteral("2 of 5 files were not written in directory: /f\r\n"
                               "C1.htm, index.htm: No space left on device") + earlier},
        {"causes in the order met", {"main.css"},
         {{"C1.htm", "Is a directory"}, {"ab.htm", "The page ab.htm would replace another."},
          {"index.htm", "Is a directory"}},
         head + QStringLiteral("3 of 4 files were not written in directory: /f\r\nC1.htm, index.htm: Is a directory"
                               "\r\nab.htm: The page ab.htm would replace another.") + earlier},
        {"one of several", {"main.css", "index.htm"}, {{"C1.htm", "Is a directory"}},
         head + QStringLiteral("1 of 3 files was not written in directory: /f\r\nC1.htm: Is a directory") + earlier},
        {"the only file", {}, {{"main.css", "Permission denied"}},
         head + QStringLiteral("1 of 1 file was not written in directory: /f\r\nmain.css: Permission denied") + earlier},
        {"index rows alone", {"main.css", "index.htm"}, {{"G1", "database is locked", false}},
         head + QStringLiteral("The files were written in directory: /f\r\n"
                               "the index rows of the event \"G1\": database is locked")},
    };
    // With more than ten pages under one cause, only the first ten are named, followed by " and 2
    // more" for the other two of these twelve.
    Case many{"many files of one cause", {}, {}, {}};
    for (const QString &f : twelve)
        many.failures.push_back({f, QStringLiteral("No space left on device")});
    many.text = head + QStringLiteral("12 of 12 files were not written in directory: /f\r\n") +
                QStringList(twelve.mid(0, 10)).join(QStringLiteral(", ")) +
                QStringLiteral(" and 2 more: No space left on device") + earlier;
    cases.push_back(many);
    for (const Case &c : cases) {
        pub::ExportReport report;
        report.folder = QStringLiteral("/f");
        report.written = c.written;
        report.failures = c.failures;
        EXPECT_EQ(pub::Export_Summary(report), c.text) << c.what;
    }
}

// A note is added after the line about earlier copies, once, and closes the summary.
TEST(ExportSummary, TellsWhatToDoAboutAFullDiskOnceAndLast) {
    pub::ExportReport report;
    report.folder = QStringLiteral("/f");
    report.written = {"main.css"};
    report.failures = {{"C1.htm", "No space left on device"}, {"index.htm", "No space left on device"}};
    report.notes = {"The disk holding /f is full: make room on it, then try again."};
    EXPECT_EQ(pub::Export_Summary(report),
              QStringLiteral("There was an error during HTML creation\r\n2 of 3 files were not written in directory: "
                             "/f\r\nC1.htm, index.htm: No space left on device\r\nEarlier copies of the files not "
                             "written, if any, were left as they were.\r\nThe disk holding /f is full: make room on "
                             "it, then try again."));
}

// 500 draws must all fall in a to z.
TEST(HiddenLetters, EveryDrawIsALowerCaseLetter) {
    for (int i = 0; i < 500; ++i) {
        const QChar c = pub::Random_Letter();
        ASSERT_TRUE(c >= QLatin1Char('a') && c <= QLatin1Char('z')) << int(c.unicode());
    }
    EXPECT_EQ(pub::Hidden_Span(QStringLiteral("q")), QStringLiteral("<SPAN class=no>q</SPAN>"));
    // Html_Escape replaces &, <, > and the double quote but leaves the apostrophe as it is.
    EXPECT_EQ(pub::Html_Escape(QStringLiteral("a&b<c>\"d'")), QStringLiteral("a&amp;b&lt;c&gt;&quot;d'"));
}

} // namespace
