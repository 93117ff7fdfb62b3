/*
 * Checks this computer's cross-check lines for an event against the file the other computer wrote,
 * and lays out and fills the report of the first difference. Compare_Results first refuses a peer
 * file lying in one of this computer's own folders, and says why a missing file is missing. It
 * then reads the peer file through Read_Peer_Compare_File, which checks every line, rebuilds the
 * local lines with Compare_File_Lines and hands both lists to Walk_Compare_Lines. The first
 * unequal pair is split into fields and named with the dance names. Fill_Differences_Report then
 * places those fields into the layout built by Differences_Report_Layout.
 */
#include "crosscheck/CompareResults.h"

#include "crosscheck/CompareFile.h"
#include "crosscheck/CompareFolders.h"
#include "app/CompetitionChoice.h"
#include "platform/CheckedFile.h"
#include "platform/Folders.h"
#include "platform/NumberFormat.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>

#include <map>

#include <cerrno>

#include <sys/stat.h>

namespace tr::crosscheck {

using namespace tr::report;

namespace {

// Used both to break report captions and to end each line of Compare_Side_Text.
const QString kCrLf = QStringLiteral("\r\n");

Failure failure(const QString &what) { return Failure(what); }

// Dance names keyed by the text of their id, read afresh for every check.
DanceNames danceLookup(Database &db) {
    // Keys are the formatValue text of the id, the same text the writer puts in a line's dance
    // field, so a field looks up directly.
    DanceNames names;
    for (const Row &r : db.query(QStringLiteral("SELECT dance_id, dance FROM dances ORDER BY 1")))
        names[formatValue(r[0])] = formatValue(r[1]);
    return names;
}

// Where a line of the walk comes from, for a message that points at it.
struct LineSource {
    QString file; // empty: this computer's own lines
    // Zero-based: where() shows index + 1.
    int index = 0;

    QString where() const {
        return file.isEmpty() ? QStringLiteral("This computer's line %1").arg(index + 1)
                              : QStringLiteral("Line %1 of %2").arg(QString::number(index + 1), displayPath(file));
    }
};

// A "1" line holds kind, dancer, placing and dance; a "2" line adds the judge slot.
constexpr int kDanceFields = 4;
constexpr int kJudgeFields = 5;

QString kindName(int fields) {
    return fields == kJudgeFields ? QStringLiteral("a judge's placing") : QStringLiteral("a dance placing");
}

// A field quoted in a message, short enough to read.
QString quoted(QStringView text) {
    constexpr int kShown = 20;
    // Example: a 25-character field shows its first 20 characters followed by "...".
    const QString shown = text.size() > kShown ? text.left(kShown).toString() + QStringLiteral("...") : text.toString();
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

QList<QStringView> fieldsOf(QStringView line, int needed, const LineSource &from) {
    // Empty fields are kept, so "1\t\t3\t4" still counts four. More fields than needed pass, and
    // only the first ones are read.
    QList<QStringView> f = line.split(u'\t');
    if (f.size() < needed)
        throw failure(QStringLiteral("%1 has %2 field(s) where %3 has %4.")
                          .arg(from.where(), QString::number(f.size()), kindName(needed), QString::number(needed)));
    return f;
}

QString danceName(const DanceNames &names, QStringView id, const LineSource &from) {
    // Matched as text, so "01" does not find dance "1".
    const auto it = names.find(id.toString());
    if (it == names.end())
        throw failure(QStringLiteral("%1 names dance %2, which this computer does not have.")
                          .arg(from.where(), quoted(id)));
    return it->second;
}

CompareSide danceSide(const DanceNames &names, const QString &line, const LineSource &from) {
    const QList<QStringView> f = fieldsOf(line, kDanceFields, from);
    // The side gets the dance name, the dancer from field 1 and the placing from field 2, with no
    // judge.
    return {danceName(names, f[3], from), f[1].toString(), f[2].toString(), {}};
}

CompareSide judgeSide(const DanceNames &names, const QString &line, const LineSource &from) {
    const QList<QStringView> f = fieldsOf(line, kJudgeFields, from);
    // As danceSide, plus the judge slot from field 4.
    return {danceName(names, f[3], from), f[1].toString(), f[2].toString(), f[4].toString()};
}

// Calls `take` with each piece of the text between line ends (CR LF or LF)
// and whether it is the last piece.
template <class Take> void forEachLine(const QString &text, Take take) {
    qsizetype start = 0;
    for (;;) {
        // Example: "a\r\nb\n" yields "a", then "b", then "" with last set, because a final line
        // end leaves an empty last piece.
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        QStringView line = QStringView(text).mid(start, (end < 0 ? text.size() : end) - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        take(line, end < 0);
        if (end < 0)
            return;
        start = end + 1;
    }
}

// One line of the other computer's file, as the walk may meet it.
void checkPeerLine(QStringView line, const DanceNames &dances, const LineSource &from) {
    for (const QChar c : line)
        if (c.unicode() < 0x20 ? c != QLatin1Char('\t') : c.unicode() == 0x7f)
            throw failure(QStringLiteral("%1 holds the control character 0x%2, so the file is not a cross-check file.")
                              .arg(from.where(), QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))));
    const qsizetype tab = line.indexOf(u'\t');
    // The kind is the text before the first TAB, or the whole line when it has none.
    const QStringView kind = tab < 0 ? line : line.left(tab);
    int needed = 0;
    if (kind == u"1")
        needed = kDanceFields;
    else if (kind == u"2")
        needed = kJudgeFields;
    else
        throw failure(
            QStringLiteral("%1 begins with %2 where 1 (a dance placing) or 2 (a judge's placing) was expected.")
                .arg(from.where(), quoted(kind)));
    // Field count and dance id are checked for every line up front, so a bad line is refused
    // wherever the walk would stop. The name found is discarded.
    danceName(dances, fieldsOf(line, needed, from)[3], from);
}

Section section(const QString &name, SectionKind kind, int height) {
    Section s;
    s.name = name;
    s.kind = kind;
    s.height = height;
    return s;
}

// An empty value stays empty; any other gets a trailing CR LF.
QString valueLine(const QString &value) { return value.isEmpty() ? QString() : value + kCrLf; }

} // namespace

QStringList Split_Compare_Text(const QString &text) {
    QStringList lines;
    // Example: "a\nb" gives ["a", "b"]; "a\n" gives ["a", ""].
    forEachLine(text, [&](QStringView line, bool) { lines << line.toString(); });
    return lines;
}

QStringList Read_Peer_Compare_File(const QString &path, const DanceNames &dances) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw failure(QStringLiteral("Unable to read %1: %2").arg(displayPath(path), file.errorString()));
    const auto tooLarge = [&](qint64 size) {
        return failure(QStringLiteral("%1 is %2 bytes, more than the %3 bytes a cross-check file can be.")
                           .arg(displayPath(path), QString::number(size), QString::number(kMaxPeerCompareBytes)));
    };
    // The size is checked before reading, so an oversized file is never loaded.
    if (file.size() > kMaxPeerCompareBytes)
        throw tooLarge(file.size());
    // One byte past the limit at most: a file that grows meanwhile is refused too.
    const QByteArray bytes = file.read(kMaxPeerCompareBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw failure(QStringLiteral("Unable to read %1: %2").arg(displayPath(path), file.errorString()));
    if (bytes.size() > kMaxPeerCompareBytes)
        throw tooLarge(bytes.size());

    QStringList lines;
    LineSource from{path, 0};
    // An empty file gives a single empty last piece and so reads as [""], an event with no lines.
    forEachLine(decodeText(bytes), [&](QStringView line, bool last) {
        if (!last) // the last piece takes no part in the walk
            checkPeerLine(line, dances, from);
        else if (!line.isEmpty())
            throw failure(QStringLiteral("%1 is incomplete: it ends inside line %2, without a line end.")
                              .arg(displayPath(path), QString::number(from.index + 1)));
        // The last piece is kept too, so the list ends in the same empty entry the local list is
        // given.
        lines << line.toString();
        ++from.index;
    });
    return lines;
}

CompareWalk Walk_Compare_Lines(const QStringList &local, const QStringList &remote) {
    // The last entry of each list takes no part: this computer's list ends in
    // an empty entry, and so does a file whose last line has its line end.
    const qsizetype n = local.size() - 1, m = remote.size() - 1;
    qsizetype i = 0, j = 0;
    while (i < n && j < m) {
        if (local[i] != remote[j])
            return {CompareWalk::Outcome::Differ, int(i), int(j)};
        ++i;
        ++j;
    }
    if (i < n)
        return {CompareWalk::Outcome::LocalLonger, int(i), -1};
    if (j < m)
        return {CompareWalk::Outcome::RemoteLonger, -1, int(j)};
    return {};
}

namespace {

// Why no file was read: a folder not there (a share not mounted), one this
// account may not enter, or no file of that name.
CompareResult::Outcome peerFileMissing(const QString &folder, const QString &file) {
    struct stat st {};
    // A folder that can't be stat'ed for EACCES lies under a folder this account may not enter;
    // any other failure counts as no folder.
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return errno == EACCES ? CompareResult::Outcome::PeerFolderUnreadable : CompareResult::Outcome::NoPeerFolder;
    if (!S_ISDIR(st.st_mode))
        return CompareResult::Outcome::NoPeerFolder;
    // Statting the file inside tells a folder that can't be searched (EACCES) from a file that
    // simply isn't there.
    if (::stat(QFile::encodeName(file).constData(), &st) != 0 && errno == EACCES)
        return CompareResult::Outcome::PeerFolderUnreadable;
    return CompareResult::Outcome::NoPeerFile;
}

} // namespace

QString Peer_Compare_File(const QString &baseFolder, const QString &checkDir, const QString &eventText) {
    // checkDir resolves as any setting does, so a relative one counts from the data folder.
    return Compare_File_In(Setting_Folder_Path(baseFolder, checkDir), eventText);
}

CompareResult Compare_Results(Database &db, int competitionId, const QString &groupId, const QString &peerFile,
                              CheckKind kind, const QStringList &ownFolders, const DanceNames &shownNames) {
    CompareResult result;
    result.peerFile = peerFile;
    // This computer's own file would agree with itself whatever the other
    // computer placed.
    const QString peerFolder = QFileInfo(peerFile).absolutePath();
    // Empty entries are skipped so an unset folder matches nothing.
    for (const QString &own : ownFolders)
        if (!own.isEmpty() && sameFolder(peerFolder, own)) {
            result.outcome = CompareResult::Outcome::OwnFolder;
            return result;
        }
    // isFile is false for a missing path and for a folder of that name.
    if (!QFileInfo(peerFile).isFile()) {
        result.outcome = peerFileMissing(peerFolder, peerFile);
        return result;
    }
    DanceNames names = danceLookup(db);
    // Names shown in the window replace the database's where given and non-empty, so the report
    // uses the window's names. Ids absent from the database are not added, so their lines still
    // throw.
    for (const auto &[id, name] : shownNames)
        if (const auto it = names.find(id); it != names.end() && !name.isEmpty())
            it->second = name;
    // Taken before the read, for the report's "Remote file written" corner.
    result.peerWritten = QFileInfo(peerFile).lastModified();
    const QStringList remote = Read_Peer_Compare_File(peerFile, names);
    // This computer's lines exactly as the writer builds them, and the empty
    // entry after them that the walk leaves out. No limit on their number:
    // a large three-judge event has well over a thousand judges' placings.
    QStringList local = tr::crosscheck::Compare_File_Lines(db, kind, competitionId, groupId);
    // This empty entry stands for the empty last piece of a peer file that ends in a line end, so
    // both lists end alike.
    local << QString();

    result.walk = Walk_Compare_Lines(local, remote);
    switch (result.walk.outcome) {
    case CompareWalk::Outcome::Match:
        result.outcome = CompareResult::Outcome::Match;
        return result;
    case CompareWalk::Outcome::Differ: {
        // The kind of this computer's line decides which row both sides fill.
        const QString &mine = local[result.walk.local];
        const QString &theirs = remote[result.walk.remote];
        const LineSource here{QString(), result.walk.local}, there{peerFile, result.walk.remote};
        // The remote line is split as the same kind as the local one, so with a "2" local line the
        // remote line needs five fields or danceName and fieldsOf throw.
        if (mine.startsWith(QLatin1String("2\t"))) {
            result.judgesRow = true;
            result.local = judgeSide(names, mine, here);
            result.remote = judgeSide(names, theirs, there);
        } else {
            result.local = danceSide(names, mine, here);
            result.remote = danceSide(names, theirs, there);
        }
        break;
    }
    case CompareWalk::Outcome::LocalLonger:
        // Only the side that has the extra line is filled, and it is always split as a dance line,
        // whatever its kind.
        result.local = danceSide(names, local[result.walk.local], {QString(), result.walk.local});
        break;
    case CompareWalk::Outcome::RemoteLonger:
        result.remote = danceSide(names, remote[result.walk.remote], {peerFile, result.walk.remote});
        break;
    }
    // Differ and both longer cases all end here as Differ.
    result.outcome = CompareResult::Outcome::Differ;
    return result;
}

QString Peer_Written_Text(const CompareResult &result) {
    return QStringLiteral("Remote file written ") + generalDateTime(result.peerWritten);
}

Layout Differences_Report_Layout() {
    Layout l;
    l.title = QStringLiteral("Result Checker");
    l.width = 10245;
    l.marginLeft = l.marginRight = l.marginTop = l.marginBottom = 800;
    const Font big = font(12), text = font(11.25), bold = font(11.25, true);

    Section header = section(QStringLiteral("Section4"), SectionKind::ReportHeader, 1275);
    header.controls = {label(QStringLiteral("cname"), 0, 0, 5670, 300, {}, font(12, true)),
                       label(QStringLiteral("aname"), 0, 345, 7365, 300, {}, big),
                       label(QStringLiteral("Label6"), 0, 750, 7365, 300, QStringLiteral("Result Checker"), big),
                       line(QStringLiteral("Line5"), 0, 1080, 10095, 0),
                       label(QStringLiteral("compdate"), 7905, 30, 2265, 300, {}, big, Align::Right),
                       // When the other computer's file was written: a stale one shows.
                       label(QStringLiteral("lblwritten"), 7365, 345, 2805, 600, {}, font(8.25), Align::Right)};

    // Both difference rows sit in the page header; the detail section below is 3 high and has no
    // controls.
    Section page = section(QStringLiteral("Section2"), SectionKind::PageHeader, 3105);
    auto &c = page.controls;
    auto fixed = [&](const char *name, int left, int top, int width, int height, const char *caption, Font f) {
        c.push_back(label(QLatin1String(name), left, top, width, height, QLatin1String(caption), f));
    };
    // The values of one difference stand level, this computer's beside the other's.
    QString group;
    // group is captured by reference, so each label takes the group current when it is pushed:
    // "dance" for the first six, "judge" for the last eight.
    auto value = [&](const char *name, int left, int top, int width, int height) {
        c.push_back(inStep(label(QLatin1String(name), left, top, width, height, {}, text), group));
    };
    fixed("Label1", 0, 0, 3405, 300, "Dance Results", bold);
    fixed("Label4", 0, 310, 3330, 300, "This Computer", text);
    fixed("Label5", 5100, 300, 3330, 240, "Remote Computer", text);
    c.push_back(line(QStringLiteral("Line1"), 0, 650, 5040, 0));
    c.push_back(line(QStringLiteral("Line2"), 5130, 650, 4995, 0));
    fixed("CptDance", 15, 690, 2550, 300, "Dance", text);
    fixed("Label2", 2610, 690, 850, 300, "Number", text);
    fixed("Label3", 3510, 690, 750, 300, "Placing", text);
    fixed("Label22", 4305, 690, 735, 300, "Judge", text);
    fixed("Label7", 5100, 690, 2600, 300, "Dance", text);
    fixed("Label8", 7755, 690, 850, 300, "Number", text);
    fixed("Label9", 8640, 690, 750, 300, "Placing", text);
    fixed("Label23", 9435, 690, 735, 300, "Judge", text);
    c.push_back(line(QStringLiteral("Line3"), 0, 1020, 5040, 0));
    c.push_back(line(QStringLiteral("Line4"), 5130, 1020, 4995, 0));
    group = QStringLiteral("dance");
    value("lbldance1", 0, 1065, 2580, 570);
    value("lblnumber1", 2625, 1065, 750, 570);
    value("lblplace1", 3525, 1065, 750, 570);
    value("lbldance2", 5100, 1065, 2625, 570);
    value("lblnumber2", 7755, 1065, 765, 570);
    value("lblplace2", 8640, 1065, 690, 570);
    fixed("Label12", 0, 2100, 3405, 300, "Judges Results", bold);
    group = QStringLiteral("judge");
    value("lbldance3", 0, 2505, 1695, 570);
    value("lblnumber3", 2625, 2505, 750, 570);
    value("lblplace3", 3525, 2505, 750, 570);
    value("lbljudge3", 4305, 2505, 750, 600);
    value("lbldance4", 5100, 2505, 1710, 570);
    value("lblnumber4", 7755, 2490, 750, 570);
    value("lblplace4", 8640, 2490, 750, 570);
    value("lbljudge4", 9435, 2490, 750, 600);

    Section detail = section(QStringLiteral("Section1"), SectionKind::Detail, 3);
    Section footer = section(QStringLiteral("Section3"), SectionKind::PageFooter, 264);
    footer.controls = {label(QStringLiteral("Footer"), 0, 0, 8475, 255, {}, font(8.25, false, true), Align::Center)};
    // Printed in this order; the report footer has height 0 and no controls.
    l.sections = {header, page, detail, footer, section(QStringLiteral("Section5"), SectionKind::ReportFooter, 0)};
    return l;
}

void Fill_Differences_Report(Database &db, Report &report, const CompareResult &result, const DifferencesInputs &in) {
    report.reset();
    report.setCaption(QStringLiteral("Section4"), QStringLiteral("cname"), in.competitionName);
    report.setCaption(QStringLiteral("Section4"), QStringLiteral("aname"), in.eventText);
    // The competition's date, where the sheet has room for it.
    const std::optional<tr::app::CompetitionInfo> competition = tr::app::Read_Competition(db, in.competitionId);
    // With no competition row found, the date caption is empty.
    report.setCaption(QStringLiteral("Section4"), QStringLiteral("compdate"),
                      competition ? competition->date : QString());
    // Two lines: the date and time stay whole in the corner.
    report.setCaption(QStringLiteral("Section4"), QStringLiteral("lblwritten"),
                      QStringLiteral("Remote file written") + kCrLf + tr::report::generalDateTime(result.peerWritten));

    // Only one row is filled, the one judgesRow picks; the other row gets this default side, whose
    // empty values stay empty through valueLine.
    const CompareSide none;
    const CompareSide &danceLocal = result.judgesRow ? none : result.local;
    const CompareSide &danceRemote = result.judgesRow ? none : result.remote;
    const CompareSide &judgeLocal = result.judgesRow ? result.local : none;
    const CompareSide &judgeRemote = result.judgesRow ? result.remote : none;
    // Every caption is written on each fill, so nothing from an earlier difference shows.
    const QString s2 = QStringLiteral("Section2");
    report.setCaption(s2, QStringLiteral("lbldance1"), valueLine(danceLocal.dance));
    report.setCaption(s2, QStringLiteral("lblnumber1"), valueLine(danceLocal.number));
    report.setCaption(s2, QStringLiteral("lblplace1"), valueLine(danceLocal.placing));
    report.setCaption(s2, QStringLiteral("lbldance2"), valueLine(danceRemote.dance));
    report.setCaption(s2, QStringLiteral("lblnumber2"), valueLine(danceRemote.number));
    report.setCaption(s2, QStringLiteral("lblplace2"), valueLine(danceRemote.placing));
    report.setCaption(s2, QStringLiteral("lbldance3"), valueLine(judgeLocal.dance));
    report.setCaption(s2, QStringLiteral("lblnumber3"), valueLine(judgeLocal.number));
    report.setCaption(s2, QStringLiteral("lblplace3"), valueLine(judgeLocal.placing));
    report.setCaption(s2, QStringLiteral("lbljudge3"), valueLine(judgeLocal.judge));
    report.setCaption(s2, QStringLiteral("lbldance4"), valueLine(judgeRemote.dance));
    report.setCaption(s2, QStringLiteral("lblnumber4"), valueLine(judgeRemote.number));
    report.setCaption(s2, QStringLiteral("lblplace4"), valueLine(judgeRemote.placing));
    report.setCaption(s2, QStringLiteral("lbljudge4"), valueLine(judgeRemote.judge));
    report.setCaption(QStringLiteral("Section3"), QStringLiteral("Footer"), printedLine(in.machineName));
}

QString Compare_Side_Text(const QString &caption, const CompareSide &side) {
    // Five lines, each ending in CR LF; for a dance line the judge stays empty.
    return caption + kCrLf + QStringLiteral("Dance: ") + side.dance + kCrLf + QStringLiteral("Judge: ") + side.judge +
           kCrLf + QStringLiteral("No: ") + side.number + kCrLf + QStringLiteral("Place: ") + side.placing + kCrLf;
}

} // namespace tr::crosscheck
