#include "crosscheck/CompareFile.h"

#include "app/EventKind.h"
#include "crosscheck/CompareFolders.h"

#include "db/Schema.h"
#include "platform/CheckedFile.h"
#include "platform/Folders.h"
#include "platform/NumberFormat.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tr::crosscheck {

namespace {

const QChar kTab(QLatin1Char('\t'));

QString line(std::initializer_list<QString> fields) {
    return QStringList(fields).join(kTab);
}

QString compareFolder(const QString &baseFolder) { return Own_Compare_Folder(baseFolder, QString()); }

} // namespace

QStringList Compare_File_Lines(Database &db, CheckKind kind, int competitionId, const QString &groupId) {
    QStringList lines;
    if (kind != CheckKind::ThreeJudge) {
        for (const Row &r : db.query(QStringLiteral("SELECT competitor_id, placing, dance_id FROM overall_dance_results "
                                                    "WHERE competition_id = ? AND group_id = ? "
                                                    "ORDER BY dance_id, placing, competitor_id"),
                                     {competitionId, groupId}))
            lines << line({QStringLiteral("1"), formatValue(r[0]), formatValue(r[1]), formatValue(r[2])});
        return lines;
    }
    for (const Row &r :
         db.query(QStringLiteral("SELECT competitor_id, placing, dance_id, result_no FROM dance_results "
                                 "WHERE competition_id = ? AND group_id = ? "
                                 "ORDER BY dance_id, result_no, placing, competitor_id"),
                  {competitionId, groupId}))
        lines << line({QStringLiteral("2"), formatValue(r[0]), formatValue(r[1]), formatValue(r[2]),
                       formatValue(r[3])});
    // Only placed dancers who are entered in the competition. The placing text
    // is the placing, a blank and the tie, a NULL part counting as empty.
    for (const Row &r : db.query(
             QStringLiteral("SELECT c.competitor_id, d.placing, d.tie, d.dance_id "
                            "FROM overall_dance_results d, competitors c "
                            "WHERE c.competition_id = ? AND d.group_id = ? AND d.competition_id = ? "
                            "AND c.competitor_id = d.competitor_id AND d.points > 0 "
                            "ORDER BY d.dance_id, d.points DESC, d.placing, c.competitor_id"),
             {competitionId, groupId, competitionId}))
        lines << line({QStringLiteral("1"), formatValue(r[0]),
                       formatValue(r[1]) + QLatin1Char(' ') + formatValue(r[2]), formatValue(r[3])});
    return lines;
}

QString Compare_File_In(const QString &folder, const QString &name) {
    const QString path = fileInFolder(folder, name, QStringLiteral(".cmp"));
    if (path.isEmpty())
        throw Failure("The event has no name that can be used for a cross-check file");
    return path;
}

QString Compare_File_Path(const QString &baseFolder, const QString &name) {
    return Compare_File_In(compareFolder(baseFolder), name);
}

QString Compare_Event_Text(const QString &category, const QVariant &name, const QVariant &title) {
    if (tr::app::Is_Three_Judge(category))
        return formatValue(name) + QLatin1Char(' ') + formatValue(title);
    return formatValue(name);
}

void Check_Compare_File_Owner(Database &db, int competitionId, const QString &groupId, const QString &name) {
    const QString file = safeFileName(name).toCaseFolded();
    // Events without a category are listed by no window and write no file.
    for (const Row &r : db.query(QStringLiteral("SELECT competition_group_id, category, age_group, championship_title "
                                                "FROM age_groups WHERE competition_id = ? AND category IS NOT NULL "
                                                "ORDER BY competition_group_id COLLATE BINARY, group_id"),
                                 {competitionId})) {
        const QString code = r[0].toString();
        if (code.compare(groupId, Qt::CaseInsensitive) == 0)
            return; // this event comes first
        if (safeFileName(Compare_Event_Text(r[1].toString(), r[2], r[3])).toCaseFolded() == file)
            throw CompareFileClash(QStringLiteral("The cross-check file %1.cmp of the event \"%2\" (%3) would be that "
                                                  "of the event \"%4\" (%5): it is neither written nor read for "
                                                  "\"%2\". Give one of the two events another name.")
                                       .arg(safeFileName(name), name, groupId,
                                            Compare_Event_Text(r[1].toString(), r[2], r[3]), code)
                                       .toStdString());
    }
}

namespace {

// A failed write leaves the earlier file whole (FileWriteError says why).
void writeFile(const QString &path, const QStringList &lines,
               CheckedFile::Access access = CheckedFile::Access::Private) {
    writeWholeFile(path, encodeLines(lines), CheckedFile::Sync::ToDisk, access);
}

// Where the file really lands decides its modes: in the data folder it is
// the user's alone, as everything there is; anywhere else (a shared folder,
// or the data folder's "Compare" linked or mounted out to one) it is written
// for the other computer and keeps the usual modes (the umask's, or the
// earlier file's), as any file the user saves there would.
CheckedFile::Access accessFor(const QString &path, const QString &dataFolder) {
    return landsInFolder(path, dataFolder) ? CheckedFile::Access::Private : CheckedFile::Access::Published;
}

} // namespace

QString Write_Compare_Lines(const QString &baseFolder, const QString &name, const QStringList &lines) {
    const QString path = Compare_File_Path(baseFolder, name);
    if (!makePrivateFolder(compareFolder(baseFolder)))
        throw Failure(QStringLiteral("Unable to create the folder ") + compareFolder(baseFolder));
    writeFile(path, lines, accessFor(path, baseFolder));
    return path;
}

QString Write_Compare_Lines_To(const QString &folder, const QString &name, const QStringList &lines,
                               const QString &dataFolder) {
    const QString path = Compare_File_In(folder, name);
    writeFile(path, lines, accessFor(path, dataFolder));
    return path;
}

QString Write_Compare_File(CheckKind kind, const QString &name, const QString &baseFolder, const QString &key,
                           int competitionId, const QString &groupId, const QString &ownFolder) {
    // Refuse a bad name before touching the database or the disk.
    Compare_File_Path(baseFolder, name);
    QStringList lines;
    {
        Database db = Database::open(joinPath(baseFolder, QLatin1String(db::kDatabaseFile)), key);
        Check_Compare_File_Owner(db, competitionId, groupId, name);
        lines = Compare_File_Lines(db, kind, competitionId, groupId);
    }
    if (ownFolder.isEmpty() || sameFolder(ownFolder, compareFolder(baseFolder)))
        return Write_Compare_Lines(baseFolder, name, lines);
    // A shared folder that is not there (a network drive not mounted), or
    // that this account can't look into, is told as such, not as a file that
    // can't be written.
    if (const QString problem = ownFolderProblem(ownFolder); !problem.isEmpty())
        throw CompareFolderMissing(problem);
    return Write_Compare_Lines_To(ownFolder, name, lines, baseFolder);
}

} // namespace tr::crosscheck
