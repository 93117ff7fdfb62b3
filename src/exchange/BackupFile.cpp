/*
 * Writes one competition to a text backup and reads such a file back as numbered lines.
 * Backup_Lines reads every section inside one read transaction: the competition row first, then
 * ten sections in a fixed order, then each trophy followed by its own groups, fields and dances;
 * writeBackupFile encodes those lines and writes them. readBackupFile opens the path without
 * waiting, accepts only a regular file within kMaxBackupFileBytes, and hands the bytes to
 * parseBackup, which decodes them and records where each line starts. BackupRecords then cuts a
 * record on request and reads its type from the first field. backupColumns gives the field names
 * for both directions, built from the same section table.
 */
#include "exchange/BackupFile.h"

#include "platform/CheckedFile.h"
#include "platform/Failure.h"
#include "platform/Folders.h"
#include "platform/NumberFormat.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QScopeGuard>

#include <array>
#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tr::exchange {

namespace {

// Splits on commas only and trims nothing, so a column list must hold no spaces.
QStringList cols(const char *list) {
    return QString::fromLatin1(list).split(QLatin1Char(','));
}

// One kind of record: its type number, the columns its lines carry, and the query whose rows
// become those lines.
struct Section {
    int type;
    const char *columns; // in file order; fields are taken by these names
    const char *sql;     // the competition's (or trophy's) rows, id bound
};

// Every section's columns and query. The type 1 query names the town before
// the venue: fields are taken by name, so the line still has the venue first.
const std::array<Section, 15> &sections() {
    // section() and backupColumns() look a type up at position type - 1, so the Nth entry here
    // must be the section of type N.
    static const std::array<Section, 15> all{{
        {RecCompetition,
         "competition_id,competition_name,competition_date,competition_organiser,organiser_role,"
         "competition_venue,competition_town,address,registration_id,registration_key,"
         "registration_email",
         "SELECT competition_id, competition_name, competition_date, competition_organiser, "
         "organiser_role, competition_town, competition_venue, address, registration_id, "
         "registration_key, registration_email FROM competitions where competition_id = ?"},
        {RecCategory, "category_id,category",
         "SELECT category_id, category FROM categories WHERE competition_id = ?"},
        {RecDance, "dance_id,dance", "SELECT dance_id, dance FROM dances"},
        {RecCategoryDance, "category_id,dance_id,orderby",
         "SELECT category_id, dance_id, orderby FROM category_dances WHERE competition_id = ?"},
        {RecAgeGroup,
         "group_id,competition_group_id,age_group,category,no_prizes,split_overalls,split_ages,"
         "parent_group_id,championship_title,championship_type,no_overall_prizes,dancer_order,"
         "orderby,inc_t_fling",
         "SELECT group_id, competition_group_id, age_group, category, no_prizes, split_overalls, "
         "split_ages, parent_group_id, championship_title, championship_type, no_overall_prizes, "
         "dancer_order, orderby, inc_t_fling FROM age_groups where competition_id = ?"},
        {RecJudge, "judge_id,surname,forename",
         "SELECT judge_id, surname, forename FROM judges where competition_id = ?"},
        {RecCompetitor,
         "competitor_id,forename,surname,town,age,fee,date_received,group_id1,group_id2,"
         "group_id3,group_id4,group_id5,group_id6,group_id7,group_id8,address1,address2,teacher,"
         "notes,custom1,custom2,custom3,custom4,postcode",
         "SELECT competitor_id, forename, surname, town, age, fee, date_received, group_id1, "
         "group_id2, group_id3, group_id4, group_id5, group_id6, group_id7, group_id8, address1, "
         "address2, teacher, notes, custom1, custom2, custom3, custom4, postcode FROM competitors "
         "where competition_id = ?"},
        {RecJudgesResultsJudge, "group_id,dance_id,result_no,judge_id",
         "SELECT group_id, dance_id, result_no, judge_id FROM judges_results_judges where "
         "competition_id = ?"},
        {RecJudgesResult,
         "group_id,dance_id,competitor_id,points_awarded1,points_awarded2,points_awarded3",
         "SELECT group_id, dance_id, competitor_id, points_awarded1, points_awarded2, "
         "points_awarded3 FROM judges_results where competition_id = ?"},
        {RecCompJudgesResult, "group_id,dance_id,competitor_id,points_awarded1",
         "SELECT group_id, dance_id, competitor_id, points_awarded1 FROM comp_judges_results "
         "where competition_id = ?"},
        {RecDanceNoPrizes, "group_id,dance_id,no_prizes",
         "SELECT group_id, dance_id, no_prizes FROM dance_no_prizes where competition_id = ?"},
        {RecTrophy, "id,name", "SELECT id, name FROM custom_reports where competition_id = ?"},
        {RecTrophyGroup, "group_id", "SELECT group_id FROM custom_reports_groups where id = ?"},
        {RecTrophyField, "fvalue", "SELECT fvalue FROM custom_reports_fields where id = ?"},
        {RecTrophyDance, "dance",
         "SELECT d.dance FROM dances d, custom_reports_dances c where d.dance_id = c.dance_id "
         "AND c.id = ?"},
    }};
    return all;
}

// Precondition: type is 1 to 15; unlike backupColumns, it does not check the range.
const Section &section(int type) {
    return sections()[std::size_t(type - 1)];
}

// A value as the file carries it: a TAB, CR or LF would end the field or the
// line early, and the restore refuses every other control character (U+0085
// among them, which no window takes but a database from elsewhere may hold),
// so each becomes a space.
QString fieldText(const QVariant &value) {
    QString text = tr::formatValue(value);
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return text;
}

// The type number, then a TAB before each column's value, so k columns give k + 1 fields; a type
// with columns a,b gives "type TAB a TAB b".
QString recordLine(int type, const tr::Row &row) {
    QString line = QString::number(type);
    for (const QString &column : backupColumns(type)) {
        line += QLatin1Char('\t');
        line += fieldText(row[column]);
    }
    return line;
}

// The id is bound only when the query has a placeholder, so the dances query, which reads every
// dance, runs with no parameters.
void appendSection(tr::Database &db, int type, qint64 id, std::vector<QString> &lines) {
    const Section &s = section(type);
    const QString sql = QString::fromLatin1(s.sql);
    const tr::Params params =
        sql.contains(QLatin1Char('?')) ? tr::Params{QVariant(id)} : tr::Params{};
    for (const tr::Row &row : db.query(sql, params))
        lines.push_back(recordLine(type, row));
}

} // namespace

const QStringList &backupColumns(int type) {
    // Built once, on the first call, in the table's order.
    static const std::vector<QStringList> all = [] {
        std::vector<QStringList> v;
        for (const Section &s : sections())
            v.push_back(cols(s.columns));
        return v;
    }();
    static const QStringList none;
    // A type outside 1 to 15 gets an empty list, so a value() lookup on such a record finds no
    // column.
    if (type < 1 || type > int(all.size()))
        return none;
    return all[std::size_t(type - 1)];
}

// ---------------------------------------------------------------- reading

int BackupRecord::fieldCount() const {
    // Counts TABs, so an empty line still has one field, its empty type field.
    return int(line.count(u'\t')) + 1;
}

// Field 0 is the type. Skips n TABs: for "3 TAB ab TAB cd" and n = 2 the start moves to 2, then to
// 5, and no TAB follows, so the view is "cd". A negative n, or one past the last field, gives an
// empty view.
QStringView BackupRecord::fieldView(int n) const {
    if (n < 0)
        return {};
    qsizetype from = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype tab = line.indexOf(u'\t', from);
        if (tab < 0)
            return {};
        from = tab + 1;
    }
    const qsizetype tab = line.indexOf(u'\t', from);
    return line.sliced(from, (tab < 0 ? line.size() : tab) - from);
}

QStringList BackupRecord::fields() const {
    QStringList out;
    for (QStringView f : line.split(u'\t'))
        out << f.toString();
    return out;
}

// Field i + 1 holds column i, because field 0 is the type; an unknown column name gives an empty
// string.
QString BackupRecord::value(const QString &column) const {
    const int i = int(backupColumns(type).indexOf(column));
    return i < 0 ? QString() : field(i + 1);
}

// A blank field is an empty value with ok left true; only text that is no number sets ok false, so
// ok is what tells the two apart. Whole numbers come back as qlonglong first.
QVariant BackupRecord::number(int n, bool *ok) const {
    if (ok)
        *ok = true;
    const QString text = fieldView(n).trimmed().toString();
    if (text.isEmpty())
        return QVariant();
    bool good = false;
    const qlonglong whole = text.toLongLong(&good);
    if (good)
        return QVariant(whole);
    QString normal = text;
    // A decimal comma is read as a point, so "2,5" gives 2.5; "inf" or "nan" parse but fail the
    // finite test and are refused.
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
    const double d = normal.toDouble(&good);
    if (good && std::isfinite(d))
        return QVariant(d);
    if (ok)
        *ok = false;
    return QVariant(QMetaType(QMetaType::UnknownType));
}

// Precondition: i is below the record count. Line i runs from starts_[i] to starts_[i + 1]; its
// terminator is dropped and, in an LF file, a CR before it, so CRLF lines read like LF ones.
BackupRecord BackupRecords::operator[](qsizetype i) const {
    BackupRecord r;
    r.lineNo = int(i + 1);
    const qsizetype from = starts_[std::size_t(i)];
    qsizetype to = starts_[std::size_t(i) + 1];
    if (to > from && text_[to - 1] == QChar(end_))
        --to;
    if (end_ == u'\n' && to > from && text_[to - 1] == QLatin1Char('\r'))
        --to;
    r.line = QStringView(text_).sliced(from, to - from);
    // Exact text only: " 7" or "07" is no record type.
    const QStringView code = r.line.first(std::min<qsizetype>(r.line.size(), 3));
    const auto digit = [&](qsizetype k) { return k < code.size() && code[k] >= u'0' && code[k] <= u'9'; };
    const auto ends = [&](qsizetype k) { return k == r.line.size() || r.line[k] == u'\t'; };
    // One or two digits, no leading zero, then a TAB or the line's end, and at most 15: "12 TAB x"
    // gives 12, "7" alone gives 7, "123" and "16" set no type, which stays at the record's
    // default.
    if (digit(0) && code[0] != u'0') {
        const int n = digit(1) ? (code[0].unicode() - u'0') * 10 + (code[1].unicode() - u'0') : code[0].unicode() - u'0';
        if (ends(digit(1) ? 2 : 1) && n <= 15)
            r.type = n;
    }
    return r;
}

// A file the decoder refuses throws its reason. starts_ holds 0 and the position after each
// terminator, and finally the text's size, so the record count is its size minus one; an empty
// file keeps just 0 and has no records.
BackupRecords parseBackup(const QByteArray &bytes) {
    tr::DecodedText decoded = tr::decodeTextFileExactly(bytes);
    if (!decoded.refusal.isEmpty())
        throw BackupError(decoded.refusal);
    BackupRecords records;
    records.text_ = std::move(decoded.text);
    const QString &text = records.text_;
    // Cut where tr::splitLines cuts: at LF, or in a file without LF at CR.
    records.end_ = text.contains(u'\n') ? u'\n' : u'\r';
    const QChar end(records.end_);
    // Room for the leading 0 and a possible closing entry besides one per terminator.
    records.starts_.reserve(std::size_t(text.count(end)) + 2);
    records.starts_.push_back(0);
    for (qsizetype at = text.indexOf(end); at >= 0; at = text.indexOf(end, at + 1))
        records.starts_.push_back(quint32(at + 1));
    // Every line a backup holds ends with a line end: a last one without it
    // was cut short (a copy or a write stopped midway), and so, most likely,
    // was the rest of the file.
    if (!text.isEmpty() && !tr::endsWithLineEnd(text))
        throw BackupError(QStringLiteral("The file is incomplete: it was cut short inside line %1, which has no "
                                         "line end.")
                              .arg(records.starts_.size()));
    if (records.starts_.back() != quint32(text.size()))
        records.starts_.push_back(quint32(text.size())); // a last line ended by a lone CR
    return records;
}

namespace {


// What a file that is no regular file is, in plain words.
QString notAFile(mode_t mode) {
    // Anything else opened that is no regular file is called a device; open follows a link, so
    // fstat never sees one.
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a device");
}

BackupError tooLarge(const QString &path, qint64 size) {
    return BackupError(QStringLiteral("%1 is no backup file: it holds %2 bytes, more than the %3 a backup of the "
                                      "largest competition the program keeps can hold.")
                           .arg(path, QString::number(size), QString::number(kMaxBackupFileBytes)));
}

} // namespace

// Every exit, a throw included, closes the descriptor through the guard; QFile is told not to
// close it, so it is closed once.
BackupRecords readBackupFile(const QString &path) {
    // Opened without waiting (a named pipe would wait for a writer) and
    // judged by what was opened, before a byte of it is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw BackupError(QStringLiteral("Unable to read ") + path + QStringLiteral(": ") + systemErrorText(errno));
    const auto closeAtEnd = qScopeGuard([fd] { ::close(fd); });
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw BackupError(QStringLiteral("Unable to read ") + path + QStringLiteral(": ") + systemErrorText(errno));
    if (!S_ISREG(st.st_mode))
        throw BackupError(
            QStringLiteral("%1 is no backup file: it is %2, not a file.").arg(path, notAFile(st.st_mode)));
    // The size fstat reports is checked before any read; the loop below checks again as the bytes
    // arrive.
    if (st.st_size > kMaxBackupFileBytes)
        throw tooLarge(path, st.st_size);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        throw BackupError(QStringLiteral("Unable to read ") + path + QStringLiteral(": ") + file.errorString());
    // Up to its end, in pieces: a file that grows past the limit meanwhile is refused too.
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    for (;;) {
        // Reads 1 MiB at a time; an empty piece with no error is the end of the file.
        const QByteArray piece = file.read(qint64(1) << 20);
        if (file.error() != QFileDevice::NoError)
            throw BackupError(QStringLiteral("Unable to read ") + path + QStringLiteral(": ") + file.errorString());
        if (piece.isEmpty())
            break;
        bytes += piece;
        if (bytes.size() > kMaxBackupFileBytes)
            throw BackupError(QStringLiteral("%1 is no backup file: it grew past the %2 bytes a backup of the "
                                             "largest competition the program keeps can hold while it was read.")
                                  .arg(path, QString::number(kMaxBackupFileBytes)));
    }
    return parseBackup(bytes);
}

// ---------------------------------------------------------------- writing

QString backupFileName(const QString &typed) {
    // The typed name made fit for a file name, with ".dmp" added.
    return tr::safeFileName(typed) + QStringLiteral(".dmp");
}

QString backupFilePath(const QString &folder, const QString &typed) {
    return tr::joinPath(folder, backupFileName(typed));
}

std::vector<QString> Backup_Lines(tr::Database &db, qint64 competitionId,
                                  const BackupSectionDone &sectionDone) {
    std::vector<QString> lines;
    // One snapshot, so a save in another window can't land between two
    // sections, read without a write lock: a competition on a disk gone
    // read-only can still be backed up elsewhere.
    tr::ReadTransaction snapshot(db);

    // A competition that is gone throws before any line is made and before sectionDone is called.
    const auto competition = db.queryOne(QString::fromLatin1(section(RecCompetition).sql),
                                         {QVariant(competitionId)});
    if (!competition)
        throw BackupError(QStringLiteral("The competition to back up no longer exists."));
    lines.push_back(recordLine(RecCompetition, *competition));

    // sectionDone gets the count of sections finished: 1 after the competition, 11 after the loop;
    // the trophy sections report nothing.
    int done = 1;
    if (sectionDone)
        sectionDone(done);
    // Written in this order, not by type number: judges and dances come last.
    for (int type : {RecCategory, RecCategoryDance, RecAgeGroup, RecCompetitor,
                     RecJudgesResultsJudge, RecJudgesResult, RecCompJudgesResult,
                     RecDanceNoPrizes, RecJudge, RecDance}) {
        appendSection(db, type, competitionId, lines);
        if (sectionDone)
            sectionDone(++done);
    }

    // Each trophy's line is followed at once by its groups, fields and dances, whose queries are
    // bound to the trophy's id, not the competition's.
    for (const tr::Row &trophy :
         db.query(QString::fromLatin1(section(RecTrophy).sql), {QVariant(competitionId)})) {
        lines.push_back(recordLine(RecTrophy, trophy));
        const qint64 trophyId = trophy[QStringLiteral("id")].toLongLong();
        for (int type : {RecTrophyGroup, RecTrophyField, RecTrophyDance})
            appendSection(db, type, trophyId, lines);
    }
    return lines;
}

// Copied into a QStringList for the encoder; a write failure becomes a BackupError naming the path
// and the reason, with the original failure passed along.
void writeBackupFile(const QString &path, const std::vector<QString> &lines) {
    QStringList list;
    list.reserve(qsizetype(lines.size()));
    for (const QString &l : lines)
        list.push_back(l);
    try {
        tr::writeWholeFile(path, tr::encodeLinesExactly(list));
    } catch (const tr::FileWriteError &e) {
        throw BackupError(QStringLiteral("Unable to write the backup file ") + tr::displayPath(path) +
                              QStringLiteral(": ") + e.reason(),
                          e);
    }
}

// All lines are read before any write starts, so a failure while reading leaves the path
// unwritten.
void Backup_Competition(tr::Database &db, qint64 competitionId, const QString &path,
                        const BackupSectionDone &sectionDone) {
    writeBackupFile(path, Backup_Lines(db, competitionId, sectionDone));
}

} // namespace tr::exchange
