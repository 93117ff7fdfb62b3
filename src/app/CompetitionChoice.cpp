/*
 * Reads the competitions table for the chooser: the listed entries with their display text and id,
 * one competition's name and date by id, and the total count. Each function runs its own query on
 * the given Database and keeps nothing between calls.
 */
#include "app/CompetitionChoice.h"

#include <algorithm>

namespace tr::app {

std::vector<CompetitionItem> Load_Competitions(Database &db) {
    // Sorted by the name column itself, not by the joined text, then shown
    // bottom-up, as the list has always read.
    const auto rows = db.query(QStringLiteral(
        "SELECT competitions.competition_name AS name, competitions.competition_date AS date, "
        "competitions.competition_id AS id FROM competitions "
        "ORDER BY competitions.competition_name DESC, competitions.competition_date"));
    std::vector<CompetitionItem> items;
    items.reserve(rows.size());
    for (const Row &r : rows)
        items.push_back({r[QStringLiteral("name")].toString() + QLatin1Char(' ') + r[QStringLiteral("date")].toString(),
                         r[QStringLiteral("id")].toInt()});
    // The query gives names descending and a name's dates ascending, so reversing yields names
    // ascending with each name's dates descending: rows (B,1),(A,1),(A,2) become
    // (A,2),(A,1),(B,1).
    std::reverse(items.begin(), items.end());
    return items;
}

std::optional<CompetitionInfo> Read_Competition(Database &db, int competitionId) {
    const auto row = db.queryOne(
        QStringLiteral("SELECT competition_name, competition_date FROM competitions WHERE competition_id = ?"),
        {competitionId});
    // An id that matches no row gives nothing rather than empty text.
    if (!row)
        return std::nullopt;
    return CompetitionInfo{(*row)[0].toString(), (*row)[1].toString()};
}

int Count_Competitions(Database &db) {
    return db.scalar(QStringLiteral("SELECT count(*) AS no_comp FROM competitions")).toInt();
}

} // namespace tr::app
