#include "publishing/TrophyWizard.h"

#include "publishing/Publishing.h"
#include "scrutineer/EventDances.h"

#include <QSet>

#include <algorithm>
#include <functional>

namespace tr::publishing {

namespace {

// Codes and values are compared as the database compares text (tr::noCaseKey).
QString folded(const QString &s) { return tr::noCaseKey(s); }

// Splits `all` into what the trophy holds and the rest, keeping the order.
PageLists partition(EntryList all, const std::function<bool(const ListEntry &)> &held) {
    PageLists out;
    out.firstAvailable = !all.empty() && !held(all.front());
    for (ListEntry &e : all)
        (held(e) ? out.included : out.available).push_back(std::move(e));
    return out;
}

// Replaces the page's rows in one transaction: a failing insert rolls the
// delete back with it, so the page keeps what it had.
void replaceRows(Database &db, const QString &deleteSql, const QString &insertSql, int trophyId,
                 const std::vector<QVariant> &keys) {
    Transaction tx(db);
    db.exec(deleteSql, {trophyId});
    Statement insert = db.prepare(insertSql);
    for (const QVariant &key : keys) {
        insert.reset();
        insert.bind(0, trophyId).bind(1, key);
        insert.run();
    }
    tx.commit();
}

const QString kDeleteGroups = QStringLiteral("DELETE FROM custom_reports_groups WHERE id = ?");
const QString kDeleteDances = QStringLiteral("DELETE FROM custom_reports_dances WHERE id = ?");
const QString kDeleteValues = QStringLiteral("DELETE FROM custom_reports_fields WHERE id = ?");

} // namespace

std::vector<Trophy> loadTrophies(Database &db, int competitionId) {
    std::vector<Trophy> out;
    for (const Row &r : db.query(QStringLiteral("SELECT id, name FROM custom_reports WHERE competition_id = ? "
                                                "ORDER BY name, id"),
                                 {competitionId}))
        out.push_back({r[0].toInt(), r[1].toString()});
    return out;
}

int createTrophy(Database &db, int competitionId, const QString &name) {
    if (name.isEmpty())
        throw TrophyError(QLatin1String(kTrophyNameRequired));
    db.exec(QStringLiteral("INSERT INTO custom_reports (competition_id, name) VALUES (?, ?)"), {competitionId, name});
    // The row just stored, even when an older trophy has the same name.
    return int(db.lastInsertId());
}

void deleteTrophy(Database &db, int trophyId) {
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM custom_reports WHERE id = ?"), {trophyId});
    db.exec(kDeleteGroups, {trophyId});
    db.exec(kDeleteDances, {trophyId});
    db.exec(kDeleteValues, {trophyId});
    tx.commit();
}

PageLists trophyGroups(Database &db, int competitionId, int trophyId) {
    EntryList all;
    for (EventChoice &e : Load_Events(db, competitionId, EventLabel::NameAndTitle))
        all.push_back({std::move(e.code), std::move(e.label)});
    QSet<QString> stored;
    for (const Row &r : db.query(QStringLiteral("SELECT group_id FROM custom_reports_groups WHERE id = ?"),
                                 {trophyId}))
        stored.insert(folded(r[0].toString()));
    // Stored codes of events deleted since find no event and are not shown.
    return partition(std::move(all), [&](const ListEntry &e) { return stored.contains(folded(e.key)); });
}

PageLists trophyDances(Database &db, int competitionId, int trophyId) {
    // The dances of each stored event, as its window reads them, once each.
    std::vector<tr::scrut::EventDance> dances;
    for (const Row &r : db.query(QStringLiteral("SELECT DISTINCT group_id FROM custom_reports_groups WHERE id = ?"),
                                 {trophyId}))
        for (const tr::scrut::EventDance &d : tr::scrut::Dances_Of_Event(db, competitionId, r[0].toString()))
            if (std::none_of(dances.begin(), dances.end(), [&](const auto &e) { return e.id == d.id; }))
                dances.push_back(d);
    // By name as the database orders its texts, then by id.
    std::sort(dances.begin(), dances.end(), [](const auto &a, const auto &b) {
        const QString ka = tr::noCaseKey(a.name), kb = tr::noCaseKey(b.name);
        return ka != kb ? ka < kb : a.id < b.id;
    });
    EntryList all;
    for (const tr::scrut::EventDance &d : dances)
        all.push_back({QString::number(d.id), d.name});
    QSet<QString> stored;
    for (const Row &r : db.query(QStringLiteral("SELECT dance_id FROM custom_reports_dances WHERE id = ?"),
                                 {trophyId}))
        stored.insert(r[0].toString());
    // Stored dances no longer in the events' categories drop out here, and
    // out of the trophy when the page is saved.
    return partition(std::move(all), [&](const ListEntry &e) { return stored.contains(e.key); });
}

PageLists trophyValues(Database &db, int competitionId, int trophyId) {
    QStringList values;
    for (const char *column : {"custom1", "custom2", "custom3", "custom4"}) {
        // Column names come from this list, never from input.
        const QString sql = QStringLiteral("SELECT %1 FROM competitors WHERE competition_id = ? AND %1 IS NOT NULL "
                                           "AND %1 <> '' ORDER BY competitor_id")
                                .arg(QLatin1String(column));
        for (const Row &r : db.query(sql, {competitionId}))
            values << r[0].toString();
    }
    Remove_Duplicates(values);
    Sort_Values(values);

    PageLists out;
    for (const QString &v : values)
        out.available.push_back({v, v});
    for (const Row &r : db.query(QStringLiteral("SELECT DISTINCT fvalue FROM custom_reports_fields WHERE id = ? "
                                                "ORDER BY 1"),
                                 {trophyId})) {
        const QString v = r[0].toString();
        // Any spelling of a stored value leaves the available list: the
        // trophy holds each value once without regard to case, so offering
        // Club A beside a stored CLUB A could only make the save fail.
        const auto it = std::find_if(out.available.begin(), out.available.end(),
                                     [&](const ListEntry &e) { return folded(e.key) == folded(v); });
        if (it != out.available.end())
            out.available.erase(it);
        out.included.push_back({v, v});
    }
    out.firstAvailable = !out.available.empty() && out.available.front().key == values.front();
    return out;
}

void saveTrophyGroups(Database &db, int trophyId, const QStringList &codes) {
    std::vector<QVariant> keys(codes.begin(), codes.end());
    replaceRows(db, kDeleteGroups, QStringLiteral("INSERT INTO custom_reports_groups (id, group_id) VALUES (?, ?)"),
                trophyId, keys);
}

void saveTrophyDances(Database &db, int trophyId, const std::vector<int> &danceIds) {
    std::vector<QVariant> keys(danceIds.begin(), danceIds.end());
    replaceRows(db, kDeleteDances, QStringLiteral("INSERT INTO custom_reports_dances (id, dance_id) VALUES (?, ?)"),
                trophyId, keys);
}

void saveTrophyValues(Database &db, int trophyId, const QStringList &values) {
    std::vector<QVariant> keys(values.begin(), values.end());
    replaceRows(db, kDeleteValues, QStringLiteral("INSERT INTO custom_reports_fields (id, fvalue) VALUES (?, ?)"),
                trophyId, keys);
}

void resetTrophyGroups(Database &db, int trophyId) { db.exec(kDeleteGroups, {trophyId}); }
void resetTrophyDances(Database &db, int trophyId) { db.exec(kDeleteDances, {trophyId}); }
void resetTrophyValues(Database &db, int trophyId) { db.exec(kDeleteValues, {trophyId}); }

int moveEntries(EntryList &source, const std::vector<int> &selected, EntryList &target) {
    std::vector<bool> chosen(source.size(), false);
    for (int k : selected)
        if (k >= 0 && size_t(k) < source.size())
            chosen[size_t(k)] = true;
    EntryList kept;
    int moved = 0;
    for (size_t k = 0; k < source.size(); ++k) {
        if (chosen[k]) {
            target.push_back(std::move(source[k]));
            ++moved;
        } else {
            kept.push_back(std::move(source[k]));
        }
    }
    source = std::move(kept);
    return moved;
}

int Remove_Duplicates(QStringList &values) {
    QSet<QString> seen;
    QStringList kept;
    kept.reserve(values.size());
    for (const QString &v : values) {
        const QString key = folded(v);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        kept << v;
    }
    const int removed = int(values.size() - kept.size());
    values = std::move(kept);
    return removed;
}

void Sort_Values(QStringList &values, int last, bool descending) {
    const qsizetype end = last < 0 ? values.size() : std::min<qsizetype>(values.size(), qsizetype(last) + 1);
    // QString's operator< compares UTF-16 code units: case and digits count
    // one character at a time.
    if (descending)
        std::stable_sort(values.begin(), values.begin() + end, std::greater<QString>());
    else
        std::stable_sort(values.begin(), values.begin() + end);
}

} // namespace tr::publishing
