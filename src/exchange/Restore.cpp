#include "exchange/Restore.h"

#include "db/ColumnValues.h"
#include "db/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace tr::exchange {

namespace {

QString q(const char *sql) { return QString::fromLatin1(sql); }

// The tables a matched competition is cleared of, in order. Its
// championship dance names and its competitions row stay.
const char *const kClearedTables[] = {
    "dance_results",  "highland_results",      "national_results", "overall_results", "judges_results",
    "comp_judges_results", "judges_results_judges", "judges", "overall_dance_results", "tie_break",
    "competitors",    "competitor_groups",     "age_groups",       "categories",      "category_dances",
    "dance_no_prizes", "dance_no_dancers",
};

QString columnName(const BackupRecord &r, int n) {
    const QStringList &columns = backupColumns(r.type);
    return n >= 1 && n <= columns.size() ? columns[n - 1] : QStringLiteral("field %1").arg(n);
}

[[noreturn]] void fail(const BackupRecord &r, const QString &why) { throw RestoreError(r.lineNo, why); }

void needFields(const BackupRecord &r, int atLeast) {
    if (r.fieldCount() < atLeast)
        fail(r, QStringLiteral("a type %1 line needs %2 fields, this one has %3")
                    .arg(r.type)
                    .arg(atLeast)
                    .arg(r.fieldCount()));
}

// The range of the number column field n of a line of r's type is written
// to, looked up once per column: a file has a few columns and many lines.
tr::db::ValueRange rangeOf(const BackupRecord &r, int n, const char *table) {
    using Column = std::tuple<std::string_view, int, int>;
    thread_local std::map<Column, tr::db::ValueRange> known;
    const Column column{table, r.type, n};
    const auto it = known.find(column);
    if (it != known.end())
        return it->second;
    const tr::db::ValueRange range =
        tr::db::columnRange(QLatin1String(table), columnName(r, n)).value_or(tr::db::kAnyNumber);
    known.emplace(column, range);
    return range;
}

// Field n of a number column of `table` (the column the record's layout
// names): `ifEmpty` when empty, else the number, which must lie in the
// column's range, the one every other way in keeps too. Anything else is
// refused: converting a value past the range would store some other number.
QVariant number(const BackupRecord &r, int n, const char *table, const QVariant &ifEmpty = QVariant()) {
    bool ok = false;
    const QVariant v = r.number(n, &ok);
    if (!ok)
        fail(r, QStringLiteral("%1 \"%2\" is not a number").arg(columnName(r, n), r.field(n)));
    if (v.isNull())
        return ifEmpty;
    const tr::db::ValueRange range = rangeOf(r, n, table);
    // Tested before any conversion: a double past the range has no whole-number value.
    const double d = v.toDouble();
    if (!range.contains(d))
        fail(r, QStringLiteral("%1 \"%2\" is not %3").arg(columnName(r, n), r.field(n), range.describe()));
    if (!range.whole)
        return v;
    return QVariant(v.typeId() == QMetaType::Double ? qlonglong(d) : v.toLongLong());
}

// A text with a control character in it is refused: no window shows one,
// and the files written from it would break.
void checkTexts(const BackupRecord &r) {
    // Field by field only when the line holds one besides its TABs: a line
    // of many fields is read once.
    if (std::none_of(r.line.begin(), r.line.end(),
                     [](QChar c) { return c != QLatin1Char('\t') && c.category() == QChar::Other_Control; }))
        return;
    int n = 0;
    for (QStringView f : r.line.tokenize(u'\t')) {
        if (n > 0)
            if (const std::optional<QString> problem = tr::db::textProblem(f.toString()))
                fail(r, columnName(r, n) + QLatin1Char(' ') + *problem);
        ++n;
    }
}

// Where a line's rows go: nowhere while the lines are only checked, so the
// check refuses exactly what the restore would. Each statement is prepared
// once and run for every line of its kind.
class Writer {
public:
    explicit Writer(tr::Database *db) : db_(db) {}
    bool writes() const { return db_ != nullptr; }
    tr::Database &db() const { return *db_; }
    void exec(const char *sql, const tr::Params &values) {
        if (!db_)
            return;
        auto it = statements_.find(sql);
        if (it == statements_.end())
            it = statements_.emplace(sql, db_->prepare(QString::fromLatin1(sql))).first;
        tr::Statement &statement = it->second;
        statement.reset();
        statement.bindAll(values);
        statement.run();
    }
    qlonglong lastInsertId() const { return db_ ? db_->lastInsertId() : 0; }

private:
    tr::Database *db_;
    std::unordered_map<const char *, tr::Statement> statements_; // by the text's address: each a literal
};

QString textOr(const QString &text, const char *ifEmpty) {
    return text.isEmpty() ? QString::fromLatin1(ifEmpty) : text;
}

// File id to this database's id; ids without a mapping stay as they are.
using IdMap = std::map<qlonglong, qlonglong>;
QVariant mapped(const IdMap &map, const QVariant &fileId) {
    if (fileId.isNull())
        return fileId;
    const auto it = map.find(fileId.toLongLong());
    return it == map.end() ? fileId : QVariant(it->second);
}

// The id of the last row a look-up returns, if any.
std::optional<qlonglong> lastId(tr::Database &db, const QString &sql, const tr::Params &params) {
    std::optional<qlonglong> id;
    for (const tr::Row &row : db.query(sql, params))
        id = row.at(0).toLongLong();
    return id;
}

void clearCompetition(tr::Database &db, int id) {
    for (const char *table : kClearedTables)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE competition_id = ?").arg(QLatin1String(table)), {id});
    for (const tr::Row &trophy : db.query(q("SELECT id FROM custom_reports WHERE competition_id = ?"), {id})) {
        const QVariant trophyId = trophy.at(0);
        db.exec(q("DELETE FROM custom_reports_groups WHERE id = ?"), {trophyId});
        db.exec(q("DELETE FROM custom_reports_dances WHERE id = ?"), {trophyId});
        db.exec(q("DELETE FROM custom_reports_fields WHERE id = ?"), {trophyId});
    }
    db.exec(q("DELETE FROM custom_reports WHERE competition_id = ?"), {id});
}

int insertCompetition(tr::Database &db, const BackupRecord &r) {
    const int n = r.fieldCount();
    if (n <= 8) {
        db.exec(q("INSERT INTO competitions(competition_name, competition_date) VALUES (?, ?)"),
                {r.field(2), r.field(3)});
    } else if (n == 9) {
        db.exec(q("INSERT INTO competitions(competition_name, competition_date, competition_organiser, "
                  "organiser_role, competition_venue, competition_town, address) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {r.field(2), r.field(3), r.field(4), r.field(5), r.field(6), r.field(7),
                 textOr(r.field(8), " ")});
    } else {
        // registration_id is a text column: it is kept as the file has it.
        db.exec(q("INSERT INTO competitions(competition_name, competition_date, competition_organiser, "
                  "organiser_role, competition_venue, competition_town, address, registration_id, "
                  "registration_key, registration_email) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {r.field(2), r.field(3), r.field(4), r.field(5), r.field(6), r.field(7), r.field(8),
                 r.isEmpty(9) ? QVariant() : QVariant(r.field(9)), r.field(10), r.field(11)});
    }
    return int(db.lastInsertId());
}

struct Maps {
    IdMap dances;
    IdMap judges;
};

// Dance and judge lines: match by name (adding what is missing) and note
// which of our ids each file id stands for.
// The file id of a dance or judge line, refusing a line too short or an id
// that is no id.
QVariant danceOrJudgeId(const BackupRecord &r) {
    needFields(r, r.type == RecDance ? 3 : 4);
    return number(r, 1, r.type == RecDance ? "dances" : "judges");
}

// A built-in dance's id, when the file's id of a dance line is one.
std::optional<qlonglong> builtInId(const QVariant &fileId) {
    if (fileId.isNull() || fileId.typeId() == QMetaType::Double)
        return std::nullopt;
    const qlonglong id = fileId.toLongLong();
    if (id < 1 || id > tr::db::builtInDances().size())
        return std::nullopt;
    return id;
}

// Our dance for a file's dance line: a built-in dance (the same id in every
// database, and never renamed) by its id, whatever name the line gives it,
// so a name changed in the file can't move the marks off it; any other by
// name, the last of that name; none when the list lacks it.
std::optional<qlonglong> ourDance(tr::Database &db, const BackupRecord &r, const QVariant &fileId) {
    if (const auto builtIn = builtInId(fileId))
        if (!db.scalar(q("SELECT dance_id FROM dances WHERE dance_id = ?"), {*builtIn}).isNull())
            return builtIn;
    return lastId(db, q("SELECT dance_id FROM dances WHERE dance = ? ORDER BY dance_id"), {r.field(2)});
}

void mapDanceOrJudge(tr::Database &db, const BackupRecord &r, int id, Maps &maps) {
    const QVariant fileId = danceOrJudgeId(r);
    if (r.type == RecDance) {
        std::optional<qlonglong> ours = ourDance(db, r, fileId);
        if (!ours) {
            db.exec(q("INSERT INTO dances(dance) VALUES (?)"), {r.field(2)});
            ours = db.lastInsertId();
        }
        if (!fileId.isNull())
            maps.dances[fileId.toLongLong()] = *ours;
        return;
    }
    const QString sql =
        q("SELECT judge_id FROM judges WHERE competition_id = ? AND surname = ? AND forename = ? ORDER BY judge_id");
    std::optional<qlonglong> ours = lastId(db, sql, {id, r.field(2), r.field(3)});
    if (!ours) {
        db.exec(q("INSERT INTO judges(competition_id, surname, forename) VALUES (?, ?, ?)"),
                {id, r.field(2), r.field(3)});
        ours = db.lastInsertId();
    }
    if (!fileId.isNull())
        maps.judges[fileId.toLongLong()] = *ours;
}

void insertAgeGroup(Writer &db, const BackupRecord &r, int id) {
    const int n = r.fieldCount();
    needFields(r, 7);
    if (n == 10 || n == 14)
        fail(r, QStringLiteral("an event line can't have %1 fields").arg(n));
    QString splitAges = n >= 8 ? r.field(7) : QString();
    const QString parent = n >= 9 ? r.field(8) : QString();
    const QString title = n >= 11 ? r.field(9) : QString();
    const QString type = n >= 11 ? r.field(10) : QString();
    QVariant noOverallPrizes = 6;
    QString dancerOrder = QStringLiteral("A");
    QVariant orderby;
    QString incTFling = QStringLiteral("Y");
    if (n >= 15) {
        noOverallPrizes = number(r, 11, "age_groups", 1);
        dancerOrder = r.field(12);
        orderby = number(r, 13, "age_groups");
        incTFling = textOr(r.field(14), "Y");
    }
    if (splitAges.isEmpty())
        splitAges = QStringLiteral("N");
    db.exec("INSERT INTO age_groups(competition_group_id, age_group, category, competition_id, no_prizes, "
            "split_overalls, split_ages, parent_group_id, championship_title, championship_type, "
            "no_overall_prizes, dancer_order, orderby, inc_t_fling) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {r.field(2), r.field(3), r.field(4), id, number(r, 5, "age_groups"), r.field(6), splitAges, parent, title,
             type, noOverallPrizes, dancerOrder, orderby, incTFling});
}

void insertCompetitor(Writer &db, const BackupRecord &r, int id) {
    const int n = r.fieldCount();
    needFields(r, 16);
    if (n == 17 || n == 19)
        fail(r, QStringLiteral("a competitor line can't have %1 fields").arg(n));
    const QVariant competitorId = number(r, 1, "competitors");
    for (int f = 8; f <= 15; ++f)
        if (!r.isEmpty(f))
            db.exec("INSERT INTO competitor_groups(competition_id, competitor_id, group_id) VALUES (?, ?, ?)",
                    {id, competitorId, r.field(f)});
    auto from = [&](int f, int needs) { return n >= needs ? r.field(f) : QString(); };
    tr::Params values{id, competitorId, r.field(2), r.field(3), r.field(4), number(r, 5, "competitors"),
                      number(r, 6, "competitors"), r.field(7)};
    for (int f = 8; f <= 15; ++f)
        values.push_back(r.field(f));
    values.push_back(from(16, 18));
    values.push_back(from(17, 18));
    values.push_back(from(18, 20));
    values.push_back(from(19, 20));
    for (int f = 20; f <= 23; ++f)
        values.push_back(from(f, 24));
    values.push_back(n == 25 ? r.field(24) : QString());
    db.exec("INSERT INTO competitors (competition_id, competitor_id, forename, surname, town, age, fee, "
            "date_received, group_id1, group_id2, group_id3, group_id4, group_id5, group_id6, group_id7, "
            "group_id8, address1, address2, teacher, notes, custom1, custom2, custom3, custom4, postcode) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            values);
}

struct Trophy {
    std::optional<qlonglong> id;
};

// A marks line's dance (ours once mapped) and dancer, refusing a line too
// short or a value out of its column's range.
std::pair<QVariant, QVariant> marksDanceAndDancer(const BackupRecord &r, const Maps &maps) {
    const bool threeJudges = r.type == RecJudgesResult;
    const char *table = threeJudges ? "judges_results" : "comp_judges_results";
    needFields(r, threeJudges ? 7 : 5);
    return {mapped(maps.dances, number(r, 2, table)), number(r, 3, table)};
}

// A marks line's row as numbers: its table, dance, dancer and event's hash,
// and the line that gives it. A file of short marks lines takes a small
// multiple of its size this way.
struct MarksRow {
    int type;
    int lineNo;
    qlonglong dance;
    qlonglong competitor;
    size_t event;
    auto key() const { return std::tie(type, dance, competitor, event); }
};

// The rows of the marks lines up to line `last` whose dance and dancer the
// restore takes; a line refused before them is left out, as its refusal
// names it.
std::vector<MarksRow> marksRows(const BackupRecords &records, const Maps &maps, int last) {
    const auto isMarks = [&](const BackupRecord &r) {
        return r.lineNo <= last && (r.type == RecJudgesResult || r.type == RecCompJudgesResult);
    };
    std::vector<MarksRow> rows;
    rows.reserve(size_t(std::count_if(records.begin(), records.end(), isMarks)));
    for (const BackupRecord &r : records) {
        if (!isMarks(r))
            continue;
        try {
            const auto [dance, competitor] = marksDanceAndDancer(r, maps);
            rows.push_back({r.type, r.lineNo, dance.toLongLong(), competitor.toLongLong(),
                            qHash(tr::noCaseKey(r.field(1)))});
        } catch (const RestoreError &) {
        }
    }
    return rows;
}

// A marks row is its table's only one for its event, dance and dancer, the
// event compared as the database compares it: the first line that repeats
// an earlier one is refused naming both, as either could hold the right
// marks. Once the dances are mapped, two of the file's dance ids that name
// one of ours are caught too; the message names the dance and dancer as each
// line writes them.
void refuseRepeatedMarks(const BackupRecords &records, std::vector<MarksRow> rows) {
    std::sort(rows.begin(), rows.end(), [](const MarksRow &a, const MarksRow &b) {
        return std::tie(a.type, a.dance, a.competitor, a.event, a.lineNo) <
               std::tie(b.type, b.dance, b.competitor, b.event, b.lineNo);
    });
    const auto eventOf = [&](const MarksRow &row) { return tr::noCaseKey(records[row.lineNo - 1].field(1)); };
    std::optional<std::pair<int, int>> first; // the repeating line, the line it repeats
    for (size_t from = 0; from < rows.size();) {
        size_t to = from + 1;
        while (to < rows.size() && rows[to].key() == rows[from].key())
            ++to;
        // Within a group, later lines come later: the group's first repeat is its only candidate.
        for (size_t i = from + 1; i < to && !(first && rows[i].lineNo >= first->first); ++i) {
            const QString event = eventOf(rows[i]);
            const auto earlier = std::find_if(rows.begin() + qsizetype(from), rows.begin() + qsizetype(i),
                                              [&](const MarksRow &row) { return eventOf(row) == event; });
            if (earlier != rows.begin() + qsizetype(i)) {
                first = {rows[i].lineNo, earlier->lineNo};
                break;
            }
        }
        from = to;
    }
    if (!first)
        return;
    const BackupRecord r = records[first->first - 1];
    const BackupRecord earlier = records[first->second - 1];
    const QString earlierDance = earlier.field(2);
    // Put together, not substituted: a name may hold "%1".
    fail(r, QStringLiteral("the marks of dancer ") + r.field(3) + QStringLiteral(" in dance ") + r.field(2) +
                QStringLiteral(" of the event \"") + r.field(1) + QStringLiteral("\" are on line ") +
                QString::number(earlier.lineNo) + QStringLiteral(" already") +
                (earlierDance == r.field(2) ? QString()
                                            : QStringLiteral(" (as dance ") + earlierDance +
                                                  QStringLiteral(", the same dance here)")) +
                QStringLiteral("; remove one of the two lines"));
}

void insertRecord(Writer &db, const BackupRecord &r, int id, const Maps &maps, Trophy &trophy) {
    switch (r.type) {
    case RecCategory:
        needFields(r, 3);
        db.exec("INSERT INTO categories(competition_id, category_id, category) VALUES (?, ?, ?)",
                {id, r.field(1), r.field(2)});
        break;
    case RecCategoryDance:
        needFields(r, 3);
        db.exec("INSERT INTO category_dances(category_id, dance_id, competition_id, orderby) VALUES (?, ?, ?, ?)",
                {r.field(1), mapped(maps.dances, number(r, 2, "category_dances")), id,
                 number(r, 3, "category_dances")});
        break;
    case RecAgeGroup:
        insertAgeGroup(db, r, id);
        break;
    case RecCompetitor:
        insertCompetitor(db, r, id);
        break;
    case RecJudgesResultsJudge:
        needFields(r, 5);
        db.exec("INSERT INTO judges_results_judges(competition_id, group_id, dance_id, result_no, judge_id) "
                "VALUES (?, ?, ?, ?, ?)",
                {id, r.field(1), mapped(maps.dances, number(r, 2, "judges_results_judges")),
                 number(r, 3, "judges_results_judges"), mapped(maps.judges, number(r, 4, "judges_results_judges"))});
        break;
    case RecJudgesResult: {
        const auto [dance, competitor] = marksDanceAndDancer(r, maps);
        db.exec("INSERT INTO judges_results(competition_id, group_id, dance_id, competitor_id, points_awarded1, "
                "points_awarded2, points_awarded3) VALUES (?, ?, ?, ?, ?, ?, ?)",
                {id, r.field(1), dance, competitor, number(r, 4, "judges_results"), number(r, 5, "judges_results"),
                 number(r, 6, "judges_results")});
        break;
    }
    case RecCompJudgesResult: {
        const auto [dance, competitor] = marksDanceAndDancer(r, maps);
        db.exec("INSERT INTO comp_judges_results(competition_id, group_id, dance_id, competitor_id, "
                "points_awarded1) VALUES (?, ?, ?, ?, ?)",
                {id, r.field(1), dance, competitor, number(r, 4, "comp_judges_results", 0)});
        break;
    }
    case RecDanceNoPrizes:
        needFields(r, 4);
        db.exec("INSERT INTO dance_no_prizes(competition_id, group_id, dance_id, no_prizes) VALUES (?, ?, ?, ?)",
                {id, r.field(1), mapped(maps.dances, number(r, 2, "dance_no_prizes")),
                 number(r, 3, "dance_no_prizes")});
        break;
    case RecTrophy:
        needFields(r, 3);
        db.exec("INSERT INTO custom_reports(competition_id, name) VALUES (?, ?)", {id, r.field(2)});
        // The row just inserted: trophies may share a name.
        trophy.id = db.lastInsertId();
        break;
    case RecTrophyGroup:
    case RecTrophyField:
    case RecTrophyDance: {
        needFields(r, 2);
        if (!trophy.id)
            fail(r, QStringLiteral("a trophy's line comes before any trophy"));
        if (r.type == RecTrophyGroup) {
            db.exec("INSERT INTO custom_reports_groups(id, group_id) VALUES (?, ?)", {*trophy.id, r.field(1)});
        } else if (r.type == RecTrophyField) {
            db.exec("INSERT INTO custom_reports_fields(id, fvalue) VALUES (?, ?)", {*trophy.id, r.field(1)});
        } else if (db.writes()) {
            // The same choice among dances of one name as the dance lines made.
            const std::optional<qlonglong> dance =
                lastId(db.db(), q("SELECT dance_id FROM dances WHERE dance = ? ORDER BY dance_id"), {r.field(1)});
            if (!dance)
                fail(r, QStringLiteral("the dance \"%1\" is not in the dance list").arg(r.field(1)));
            db.exec("INSERT INTO custom_reports_dances(id, dance_id) VALUES (?, ?)", {*trophy.id, *dance});
        }
        break;
    }
    default:
        break; // competition, dance and judge lines are handled before; unknown codes are skipped
    }
}

} // namespace

RestoreError::RestoreError(int lineNo, const QString &message)
    : Failure(lineNo > 0 ? QStringLiteral("Line ") + QString::number(lineNo) + QStringLiteral(": ") + message : message),
      lineNo_(lineNo) {}

RestoreError::RestoreError(Whole, int lineNo, const QString &text) : Failure(text), lineNo_(lineNo) {}

RestoreError RestoreError::cutShort(int lineNo, const QString &text) { return RestoreError(Whole{}, lineNo, text); }

RestoreError RestoreError::writeStopped(const tr::Failure &engine) {
    RestoreError e(Whole{}, 0, QStringLiteral("The database could not be written: %1.").arg(engine.text()));
    e.keepWriteStop(engine);
    return e;
}

bool DirExists(const QString &path) {
    if (path.isEmpty())
        return false;
    return QFileInfo(path).isDir();
}

bool CheckFileExtension(const QString &name) {
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        const QChar c = name[i];
        if (c == QLatin1Char('.'))
            return name.mid(i + 1) == QLatin1String("dmp");
        if (c == QLatin1Char(':') || c == QLatin1Char('\\') || c == QLatin1Char('/'))
            return false;
    }
    return false;
}

std::vector<BackupFileEntry> List_Backup_Files(const QString &folder) {
    std::vector<BackupFileEntry> out;
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &f : files) {
        if (!CheckFileExtension(f.fileName()))
            continue;
        QString name = f.fileName();
        name.remove(QStringLiteral(".dmp"));
        out.push_back({name, f.absoluteFilePath()});
    }
    return out;
}

BackupRecord competitionRecord(const BackupRecords &records) {
    std::optional<BackupRecord> found;
    for (const BackupRecord &r : records) {
        if (r.type == 0)
            continue;
        if (r.type != RecCompetition && !found)
            throw RestoreError(r.lineNo, QStringLiteral("the competition line must come before every other line"));
        if (r.type == RecCompetition) {
            if (found)
                throw RestoreError(r.lineNo, QStringLiteral("the file holds a second competition line"));
            found = r;
        }
    }
    if (!found)
        throw RestoreError(0, QStringLiteral("The file holds no competition."));
    const int n = found->fieldCount();
    if (n < 3 || n == 10 || n == 11 || n > 12)
        throw RestoreError(found->lineNo, QStringLiteral("a competition line can't have %1 fields").arg(n));
    return *found;
}

std::optional<int> findMatchingCompetition(tr::Database &db, const BackupRecords &records) {
    const BackupRecord c = competitionRecord(records);
    const QVariant id = db.scalar(q("SELECT competition_id FROM competitions WHERE competition_name = ? AND "
                                    "competition_date = ? ORDER BY competition_id"),
                                  {c.field(2), c.field(3)});
    if (id.isNull())
        return std::nullopt;
    return id.toInt();
}

namespace {

// A judge or dance id as a line gives it; none when it is empty or no number
// (such a line is refused by the restore itself, naming its fault).
std::optional<qlonglong> fileId(const BackupRecord &r, int n) {
    bool ok = false;
    const QVariant v = r.number(n, &ok);
    if (!ok || v.isNull() || v.typeId() == QMetaType::Double)
        return std::nullopt;
    return v.toLongLong();
}

} // namespace

void checkWhole(const BackupRecords &records) {
    std::set<qlonglong> judges, dances;
    bool danceList = false;
    for (const BackupRecord &r : records) {
        if (r.type == RecDance) {
            danceList = true;
            if (const auto id = fileId(r, 1))
                dances.insert(*id);
        } else if (r.type == RecJudge) {
            if (const auto id = fileId(r, 1))
                judges.insert(*id);
        }
    }
    // Every writer ends the set-up with the whole shared list of dances,
    // which no database has empty: a file without it stops before its end.
    const int last = records.empty() ? 0 : records.back().lineNo;
    if (!danceList)
        throw RestoreError::cutShort(last, QStringLiteral("The file is incomplete: it was cut short after line %1, "
                                                          "before the list of dances every backup holds.")
                                               .arg(last));
    // Nor does any database lack a built-in dance, which no one can delete:
    // a file stopped inside the list misses the ones after its end.
    for (qlonglong builtIn = 1; builtIn <= tr::db::builtInDances().size(); ++builtIn)
        if (!dances.count(builtIn))
            throw RestoreError::cutShort(last, QStringLiteral("The file is incomplete: it was cut short after line "
                                                              "%1, inside the list of dances every backup holds.")
                                                   .arg(last));
    for (const BackupRecord &r : records) {
        if (r.type == RecJudgesResultsJudge) {
            // A judge the program deletes takes its assignments with it.
            const auto judge = fileId(r, 4);
            if (judge && *judge != 0 && !judges.count(*judge))
                throw RestoreError::cutShort(r.lineNo, QStringLiteral("The file is incomplete: line %1 names judge "
                                                                      "%2, whose judge line it doesn't hold.")
                                                           .arg(r.lineNo)
                                                           .arg(*judge));
        } else if (r.type == RecCategoryDance) {
            // A dance the program deletes takes its places in events with it.
            const auto dance = fileId(r, 2);
            if (dance && !dances.count(*dance))
                throw RestoreError::cutShort(r.lineNo, QStringLiteral("The file is incomplete: line %1 names dance "
                                                                      "%2, whose dance line it doesn't hold.")
                                                           .arg(r.lineNo)
                                                           .arg(*dance));
        }
    }
}

CompetitionContents fileContents(const BackupRecords &records) {
    CompetitionContents c;
    // Each dancer's events, from the competitor lines, compared as the
    // stored side's count compares them (the database's rule), so the
    // question's count is the restore's. Kept as numbers, sorted: the event's
    // hash, the dancer, and where the event's text is to compare it again.
    struct Entered {
        size_t event;
        qlonglong competitor;
        int lineNo;
        int field;
        bool operator<(const Entered &o) const { return std::tie(event, competitor) < std::tie(o.event, o.competitor); }
    };
    std::vector<Entered> entered;
    std::size_t entries = 0;
    for (const BackupRecord &r : records)
        if (r.type == RecCompetitor && fileId(r, 1))
            for (int f = 8; f <= 15; ++f)
                entries += r.isEmpty(f) ? 0 : 1;
    entered.reserve(entries);
    for (const BackupRecord &r : records)
        if (r.type == RecCompetitor)
            if (const auto competitor = fileId(r, 1))
                for (int f = 8; f <= 15; ++f)
                    if (!r.isEmpty(f))
                        entered.push_back({qHash(tr::noCaseKey(r.field(f))), *competitor, r.lineNo, f});
    std::sort(entered.begin(), entered.end());
    const auto isEntered = [&](const QString &event, qlonglong competitor) {
        const QString key = tr::noCaseKey(event);
        const Entered wanted{qHash(key), competitor, 0, 0};
        const auto [from, to] = std::equal_range(entered.begin(), entered.end(), wanted);
        return std::any_of(from, to, [&](const Entered &e) {
            return tr::noCaseKey(records[e.lineNo - 1].field(e.field)) == key;
        });
    };
    for (const BackupRecord &r : records) {
        switch (r.type) {
        case RecCompetitor:
            ++c.competitors;
            break;
        case RecAgeGroup:
            ++c.events;
            break;
        case RecJudgesResult:
        case RecCompJudgesResult: {
            const auto competitor = fileId(r, 3);
            ++(competitor && isEntered(r.field(1), *competitor) ? c.marksRows : c.unkeptMarksRows);
            break;
        }
        case RecJudge:
            ++c.judges;
            break;
        case RecTrophy:
            ++c.trophies;
            break;
        case RecCategory:
            ++c.categories;
            break;
        case RecCategoryDance:
            ++c.categoryDances;
            break;
        case RecJudgesResultsJudge:
            ++c.judgeAssignments;
            break;
        case RecDanceNoPrizes:
            ++c.prizeOverrides;
            break;
        case RecTrophyGroup:
        case RecTrophyField:
        case RecTrophyDance:
            ++c.trophyDetails;
            break;
        default:
            break;
        }
    }
    return c;
}

CompetitionContents storedContents(tr::Database &db, int competitionId) {
    const auto count = [&](const char *sql) { return db.scalar(q(sql), {competitionId}).toLongLong(); };
    // A marks row the windows keep: its dancer entered in its event, with a record.
    const char *kept = "EXISTS (SELECT 1 FROM competitor_groups g JOIN competitors c ON c.competition_id = "
                       "g.competition_id AND c.competitor_id = g.competitor_id WHERE g.competition_id = m.competition_id "
                       "AND g.group_id = m.group_id AND g.competitor_id = m.competitor_id)";
    const auto marks = [&](bool keptRows) {
        const QString where = keptRows ? QLatin1String(kept) : QStringLiteral("NOT ") + QLatin1String(kept);
        return db.scalar(QStringLiteral("SELECT (SELECT count(*) FROM judges_results m WHERE m.competition_id = ?1 "
                                        "AND %1) + (SELECT count(*) FROM comp_judges_results m WHERE "
                                        "m.competition_id = ?1 AND %1)")
                             .arg(where),
                         {competitionId})
            .toLongLong();
    };
    CompetitionContents c;
    c.competitors = count("SELECT count(*) FROM competitors WHERE competition_id = ?");
    c.events = count("SELECT count(*) FROM age_groups WHERE competition_id = ?");
    c.marksRows = marks(true);
    c.unkeptMarksRows = marks(false);
    c.judges = count("SELECT count(*) FROM judges WHERE competition_id = ?");
    c.trophies = count("SELECT count(*) FROM custom_reports WHERE competition_id = ?");
    c.categories = count("SELECT count(*) FROM categories WHERE competition_id = ?");
    c.categoryDances = count("SELECT count(*) FROM category_dances WHERE competition_id = ?");
    c.judgeAssignments = count("SELECT count(*) FROM judges_results_judges WHERE competition_id = ?");
    c.prizeOverrides = count("SELECT count(*) FROM dance_no_prizes WHERE competition_id = ?");
    c.trophyDetails = count("SELECT (SELECT count(*) FROM custom_reports_groups WHERE id IN (SELECT id FROM "
                            "custom_reports WHERE competition_id = ?1)) + (SELECT count(*) FROM custom_reports_fields "
                            "WHERE id IN (SELECT id FROM custom_reports WHERE competition_id = ?1)) + (SELECT "
                            "count(*) FROM custom_reports_dances WHERE id IN (SELECT id FROM custom_reports WHERE "
                            "competition_id = ?1))");
    return c;
}

namespace {

QString counted(qlonglong n, const char *one, const char *many) {
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

// The sentences after the counts: marks rows the windows drop, lines skipped.
QString notes(const CompetitionContents &c, const SkippedLines &skipped, const char *unkeptWhere) {
    QString text;
    if (c.unkeptMarksRows > 0)
        text += QStringLiteral("%1 %2 %3 of a dancer not entered in the event, which the marks windows drop.\r\n")
                    .arg(counted(c.unkeptMarksRows, "marks row", "marks rows"), QLatin1String(unkeptWhere),
                         c.unkeptMarksRows == 1 ? QStringLiteral("is") : QStringLiteral("are"));
    if (skipped.count > 0)
        text += QStringLiteral("%1 of a type this program doesn't know (a later version's records, the first "
                               "line %2) %3 skipped.\r\n")
                    .arg(skipped.count == 1 ? QStringLiteral("One line")
                                            : QStringLiteral("%1 lines").arg(skipped.count))
                    .arg(skipped.firstLine)
                    .arg(skipped.count == 1 ? QStringLiteral("is") : QStringLiteral("are"));
    return text;
}

} // namespace

namespace {

struct Count {
    qlonglong n;
    const char *one;
    const char *many;
};

// "1 a, 2 bs and 3 cs".
QString listed(std::initializer_list<Count> counts) {
    QStringList parts;
    for (const Count &c : counts)
        parts << counted(c.n, c.one, c.many);
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

QString contentsText(const CompetitionContents &c) {
    return listed({{c.competitors, "competitor", "competitors"},
                   {c.events, "event", "events"},
                   {c.marksRows, "marks row", "marks rows"},
                   {c.judges, "judge", "judges"},
                   {c.trophies, "trophy", "trophies"}});
}

QString detailsText(const CompetitionContents &c) {
    return listed({{c.categories, "category", "categories"},
                   {c.categoryDances, "category dance", "category dances"},
                   {c.judgeAssignments, "judge assignment", "judge assignments"},
                   {c.prizeOverrides, "prize override", "prize overrides"},
                   {c.trophyDetails, "trophy detail", "trophy details"}});
}

SkippedLines skippedLines(const BackupRecords &records) {
    SkippedLines skipped;
    for (const BackupRecord &r : records)
        if (r.type == 0 && !(r.fieldCount() == 1 && r.field(0).isEmpty()))
            if (++skipped.count == 1)
                skipped.firstLine = r.lineNo;
    return skipped;
}

const char *const kNotInBackup = "Check-ins and calculated placings are not in a backup: a restore clears the "
                                 "competition's, and each event must be placed again with Scrutineer.";

DanceListChanges danceListChanges(tr::Database &db, const BackupRecords &records) {
    DanceListChanges c;
    std::set<QString> added; // compared as the database compares names
    for (const BackupRecord &r : records) {
        if (r.type != RecDance)
            continue;
        const QVariant fileId = r.number(1);
        const QString name = r.field(2);
        if (const auto builtIn = builtInId(fileId)) {
            // Our name, and whether the line's is the same as the database compares names.
            const std::vector<tr::Row> ours =
                db.query(q("SELECT dance, dance = ? FROM dances WHERE dance_id = ?"), {name, *builtIn});
            if (!ours.empty() && !ours[0][0].isNull()) {
                if (ours[0][1].toInt() == 1)
                    continue;
                if (++c.renamed == 1)
                    c.firstRenamed = {r.lineNo, *builtIn, name, ours[0][0].toString()};
                continue;
            }
        }
        if (ourDance(db, r, fileId) || !added.insert(tr::noCaseKey(name)).second)
            continue;
        if (++c.added == 1)
            c.firstAdded = {r.lineNo, fileId.toLongLong(), name, QString()};
    }
    return c;
}

namespace {

// What a restore does to the shared list of dances, told before and after.
QString danceNotes(const DanceListChanges &c, bool done) {
    QString text;
    const auto line = [](int n) { return QStringLiteral(" (line ") + QString::number(n) + QLatin1Char(')'); };
    if (c.added > 0)
        text += counted(c.added, "dance", "dances") +
                (done ? QStringLiteral(" of the file, not in the dance list, ") +
                            QLatin1String(c.added == 1 ? "was" : "were") + QStringLiteral(" added to it: ")
                      : QStringLiteral(" of the file ") + QLatin1String(c.added == 1 ? "is" : "are") +
                            QStringLiteral(" not in the dance list, and ") +
                            QLatin1String(c.added == 1 ? "is" : "are") + QStringLiteral(" added to it: ")) +
                (c.added == 1 ? QString() : QStringLiteral("the first ")) + QLatin1Char('"') + c.firstAdded.name +
                QLatin1Char('"') + line(c.firstAdded.lineNo) + QStringLiteral(".\r\n");
    if (c.renamed > 0)
        text += counted(c.renamed, "built-in dance", "built-in dances") + QStringLiteral(" of the file ") +
                QLatin1String(c.renamed == 1 ? "has" : "have") +
                QStringLiteral(" another name than in the dance list, and ") +
                QLatin1String(done ? (c.renamed == 1 ? "was" : "were") : (c.renamed == 1 ? "is" : "are")) +
                QStringLiteral(" restored under its name there: ") +
                (c.renamed == 1 ? QString() : QStringLiteral("the first, ")) + QStringLiteral("dance ") +
                QString::number(c.firstRenamed.id) + QStringLiteral(" \"") + c.firstRenamed.name +
                QStringLiteral("\"") + line(c.firstRenamed.lineNo) + QStringLiteral(", is \"") +
                c.firstRenamed.ours + QStringLiteral("\".\r\n");
    return text;
}

} // namespace

QString continueQuestion(const QString &name, const QString &date, const CompetitionContents &inFile,
                         const CompetitionContents &stored, const SkippedLines &skipped,
                         const DanceListChanges &dances) {
    return QStringLiteral("A matching event has been found in the database: \r\n") + name + QLatin1Char(' ') + date +
           QStringLiteral("\r\nContinuing may delete data relating to that event.") +
           QStringLiteral("\r\n\r\nThe file holds ") + contentsText(inFile) + QStringLiteral(", with ") +
           detailsText(inFile) + QStringLiteral(".\r\nThey replace the ") + contentsText(stored) +
           QStringLiteral(", with ") + detailsText(stored) + QStringLiteral(", stored now.\r\n") +
           notes(inFile, skipped, "in the file") + danceNotes(dances, false) + QLatin1String(kNotInBackup);
}

QString restoredMessage(const QString &name, const QString &date, const CompetitionContents &restored,
                        const SkippedLines &skipped, bool asNew, const DanceListChanges &dances) {
    return QStringLiteral("Restored ") + name + QLatin1Char(' ') + date + QStringLiteral(": ") +
           contentsText(restored) + QStringLiteral(", with ") + detailsText(restored) + QStringLiteral(".\r\n") +
           (asNew ? QStringLiteral("No competition stored had its name and date: it is a new competition.\r\n")
                  : QString()) +
           notes(restored, skipped, "restored") + danceNotes(dances, true) + QLatin1String(kNotInBackup);
}

namespace {

// A line of no type this program knows: a later version's record (its type a
// whole number, its text clean) is skipped. Anything else is a damaged line:
// a run of NUL bytes over line ends makes one line of several, whose rows
// would be lost unseen.
void checkUnknownLine(const BackupRecord &r) {
    if (r.fieldCount() == 1 && r.field(0).isEmpty())
        return; // an empty line
    const QString type = r.field(0);
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
    for (int n = 0; n < r.fieldCount(); ++n)
        if (const std::optional<QString> problem = tr::db::textProblem(r.field(n)))
            fail(r, QStringLiteral("the line is damaged: it %1").arg(*problem));
    if (!whole.match(type).hasMatch())
        fail(r, QStringLiteral("the line is damaged: \"%1\" is no record type").arg(type));
}

} // namespace

void checkBackup(const BackupRecords &records) {
    for (const BackupRecord &r : records)
        if (r.type == 0)
            checkUnknownLine(r);
    competitionRecord(records);
    checkWhole(records);
    for (const BackupRecord &r : records)
        if (r.type != 0)
            checkTexts(r);
    // Every line's values as the restore takes them, writing nothing; a
    // repeated marks row is the fault when its line comes first.
    const auto refuseRepeatsUpTo = [&](int last) { refuseRepeatedMarks(records, marksRows(records, Maps{}, last)); };
    Writer nowhere(nullptr);
    Trophy trophy;
    try {
        for (const BackupRecord &r : records) {
            if (r.type == RecDance || r.type == RecJudge)
                danceOrJudgeId(r);
            else
                insertRecord(nowhere, r, 0, Maps{}, trophy);
        }
    } catch (const RestoreError &e) {
        refuseRepeatsUpTo(e.lineNo());
        throw;
    }
    refuseRepeatsUpTo(std::numeric_limits<int>::max());
}

int Restore_Competition(tr::Database &db, const BackupRecords &records, int matchedId,
                        const RestoreProgress &progress) {
    const BackupRecord competition = competitionRecord(records);
    checkBackup(records);
    const int total = int(records.size());
    int current = competition.lineNo;
    // A page cache in proportion to the file while it is written, so the
    // rows' indexes stay in memory and the time grows with the file, not
    // faster; the usual one again after.
    const QVariant cache = db.scalar(q("PRAGMA cache_size"));
    const qlonglong kib = std::clamp<qlonglong>(records.textSize() / 1024, 2000, 256 * 1024);
    db.execScript(QStringLiteral("PRAGMA cache_size = -") + QString::number(kib));
    const auto usualCache = qScopeGuard([&] {
        try {
            db.execScript(QStringLiteral("PRAGMA cache_size = ") + QString::number(cache.toLongLong()));
        } catch (const tr::DbError &) {
            // A cache left larger only takes memory until the window closes.
        }
    });
    try {
        tr::Transaction tx(db);
        int id = matchedId;
        if (id > 0)
            clearCompetition(db, id);
        else
            id = insertCompetition(db, competition);

        // Dances and judges first, so every row is written with our ids.
        Maps maps;
        for (const BackupRecord &r : records) {
            current = r.lineNo;
            if (r.type == RecDance || r.type == RecJudge)
                mapDanceOrJudge(db, r, id, maps);
        }
        refuseRepeatedMarks(records, marksRows(records, maps, std::numeric_limits<int>::max()));
        Writer writer(&db);
        Trophy trophy;
        int done = 0;
        for (const BackupRecord &r : records) {
            current = r.lineNo;
            insertRecord(writer, r, id, maps, trophy);
            if (progress)
                progress(++done, total);
        }
        tx.commit();
        return id;
    } catch (const tr::DbError &e) {
        // A full or read-only disk: every line was good, so none is named.
        if (e.writeStop() != tr::WriteStop::None)
            throw RestoreError::writeStopped(e);
        throw RestoreError(current, e.message());
    }
}

} // namespace tr::exchange
