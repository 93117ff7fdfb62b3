/*
 * Reads, checks and writes the three judges' marks held in judges_results. Check_Mark classifies a
 * cell's text as empty, "D" for disqualified, a number in range, or a refusal. Check_Marks applies
 * it to every grid cell, and Write_Marks writes the checked values in one transaction, turning
 * each failure into a CellRefused that carries the grid row. Load_Marks_Rows and MarksRow::cells
 * go the other way and show a stored -1 as "D". Sync_Marks_Rows and No_Marks_Rows_Text serve the
 * grid when marks rows are missing or were removed.
 */
#include "scrutineer/threejudge/ThreeJudgeMarks.h"

#include "platform/NumberFormat.h"
#include "scrutineer/MarksRows.h"

#include <cmath>
#include <limits>

namespace tr::scrut::threejudge {

QString MarkCheck::message() const {
    // Only the two refusals carry a message; empty, disqualified and accepted marks give an empty
    // text.
    switch (result) {
    case NotANumber:
        return QString::fromLatin1(kInvalidEntryMessage);
    case OutOfRange:
        return QString::fromLatin1(kMarkRangeMessage);
    default:
        return QString();
    }
}

MarkCheck Check_Mark(const QString &text) {
    MarkCheck c;
    if (text.isEmpty())
        return c;
    // Case-insensitive, so "d" and "D" both disqualify.
    if (text.toUpper() == QLatin1String("D")) {
        c.result = MarkCheck::Disqualified;
        c.value = kDisqualified;
        return c;
    }
    const std::optional<double> number = readTypedNumber(text);
    // Only the check rounds: to the nearest whole number, halves to even,
    // which must be a 16-bit whole number from 0 to 100.
    const double whole = number ? std::nearbyint(*number) : 0;
    // Examples: "100.5" rounds to 100 and is a Mark; "101.5" rounds to 102 and is OutOfRange;
    // "40000" falls outside qint16 and is NotANumber, like text that does not read as a number.
    if (!number || whole < std::numeric_limits<qint16>::min() || whole > std::numeric_limits<qint16>::max()) {
        c.result = MarkCheck::NotANumber;
        return c;
    }
    c.value = *number; // "-0" is read as 0
    // The value stays unrounded: "100.4" is accepted and 100.4 is stored.
    c.result = whole < kLowestMark || whole > kHighestMark ? MarkCheck::OutOfRange : MarkCheck::Mark;
    return c;
}

QString Mark_Text(const QVariant &stored) {
    // Every "-1" inside the formatted text is replaced, so a stored -1 shows as "D".
    return formatValue(stored).replace(QLatin1String("-1"), QLatin1String("D"));
}

QStringList MarksRow::cells() const {
    QStringList out{QString::number(competitorId), QString::number(competitionId), groupId,
                    QString::number(danceId)};
    // Starting at 1 leaves the competitor cell as it is; the competition, group and dance cells
    // get the same -1 to "D" replacement as the marks.
    for (int c = 1; c < out.size(); ++c)
        out[c].replace(QLatin1String("-1"), QLatin1String("D"));
    for (const QVariant &m : marks)
        out << Mark_Text(m);
    return out;
}

std::vector<MarksRow> Load_Marks_Rows(Database &db, int competitionId, const QString &eventCode, int danceId,
                                      bool registeredOnly) {
    // With registeredOnly, the rows are joined to competitors and only those whose registered is
    // not NULL are kept; both queries order the rows by competitor.
    const QString sql =
        registeredOnly
            ? QStringLiteral("SELECT j.competitor_id, j.competition_id, j.group_id, j.dance_id, j.points_awarded1, "
                             "j.points_awarded2, j.points_awarded3 FROM judges_results j, competitors c "
                             "WHERE j.competition_id = ? AND j.group_id = ? AND j.dance_id = ? "
                             "AND c.competition_id = j.competition_id AND c.competitor_id = j.competitor_id "
                             "AND c.registered IS NOT NULL ORDER BY j.competitor_id")
            : QStringLiteral("SELECT competitor_id, competition_id, group_id, dance_id, points_awarded1, "
                             "points_awarded2, points_awarded3 FROM judges_results "
                             "WHERE competition_id = ? AND group_id = ? AND dance_id = ? ORDER BY competitor_id");
    std::vector<MarksRow> out;
    for (const Row &r : db.query(sql, {competitionId, eventCode, danceId})) {
        MarksRow m;
        m.competitorId = int(r[0].toLongLong());
        m.competitionId = int(r[1].toLongLong());
        m.groupId = r[2].toString();
        m.danceId = int(r[3].toLongLong());
        // Marks are kept as the stored QVariant, so NULL stays apart from 0.
        for (int j = 0; j < 3; ++j)
            m.marks[size_t(j)] = r[4 + j];
        out.push_back(std::move(m));
    }
    return out;
}

bool Sync_Marks_Rows(Database &db, int competitionId, const QString &eventCode, const std::vector<int> &danceIds) {
    // Reports only whether the sync removed rows.
    return Sync_Event_Marks_Rows(db, MarksTable::ThreeJudge, competitionId, eventCode, danceIds).removed;
}

QString No_Marks_Rows_Text(Database &db, int competitionId, const QString &eventCode, const QString &danceName,
                           bool registeredOnly) {
    // The message names the dance in quotes, or uses "This dance" when it has no name.
    const QString dance = danceName.isEmpty() ? QStringLiteral("This dance") : QStringLiteral("\"%1\"").arg(danceName);
    // One row: the dancers entered who are in the competition, and how many are registered.
    const Row counts = db.query(QStringLiteral("SELECT count(c.competitor_id), count(c.registered) "
                                                  "FROM competitor_groups cg, competitors c "
                                                  "WHERE cg.competition_id = ? AND cg.group_id = ? "
                                                  "AND c.competition_id = cg.competition_id "
                                                  "AND c.competitor_id = cg.competitor_id"),
                                {competitionId, eventCode})
                           .front();
    // Checked in order: no dancer entered at all, then none registered while the filter is on, and
    // otherwise a generic message.
    if (counts[0].toInt() == 0)
        return dance + QStringLiteral(" has no dancers to mark: no dancer is entered in this event. "
                                      "Enter the dancers in Competitors, then choose the event again.");
    if (registeredOnly && counts[1].toInt() == 0)
        return dance + QStringLiteral(" has no dancers to show: none of this event's dancers is registered, "
                                      "and \"Filter Registered\" shows only registered dancers. "
                                      "Set it to \"No\", then click the dance.");
    return dance + QStringLiteral(" has no marks rows for this event's dancers. Choose the event again.");
}

void Check_Marks(const std::vector<MarksEdit> &rows) {
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < 3; ++j) {
            const MarkCheck c = Check_Mark(rows[i].marks[j]);
            if (!c.accepted())
                throw CellRefused(int(i), kFirstMarkColumn + int(j), QString::fromLatin1(kWriteBackMessage),
                                  QString::fromLatin1(kValidationTitle), c.message());
        }
}

void Write_Marks(Database &db, int competitionId, const QString &eventCode, int danceId,
                 const std::vector<MarksEdit> &rows) {
    // Every text is checked before anything is written, so a refused cell
    // leaves the stored marks as they were.
    Check_Marks(rows);
    // An empty cell leaves its QVariant null, so that column is written as NULL.
    std::vector<std::array<QVariant, 3>> values(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < 3; ++j) {
            const MarkCheck c = Check_Mark(rows[i].marks[j]);
            if (c.result != MarkCheck::Empty)
                values[i][j] = c.value;
        }
    // Declared outside the try so that the catch knows which row was reached.
    size_t at = 0;
    try {
        Transaction tx(db);
        Statement update(db, QStringLiteral("UPDATE judges_results SET points_awarded1 = ?, points_awarded2 = ?, "
                                            "points_awarded3 = ? WHERE competition_id = ? AND group_id = ? "
                                            "AND dance_id = ? AND competitor_id = ?"));
        for (at = 0; at < rows.size(); ++at) {
            // Reset before rebinding so the one prepared statement is reused for every row.
            update.reset();
            update.bindAll({values[at][0], values[at][1], values[at][2], competitionId, eventCode, danceId,
                            rows[at].competitorId})
                .run();
            // A row gone since the grid was loaded: its marks would be lost unseen.
            if (db.changes() == 0)
                throw CellRefused(int(at), -1,
                                  QString::fromLatin1(kWriteBackMessage) + QLatin1Char(' ') +
                                      Marks_Row_Gone_Text(db, competitionId, danceId, rows[at].competitorId),
                                  QString::fromLatin1(kValidationTitle),
                                  QStringLiteral("The marks row of dancer %1 in dance %2 is no longer there")
                                      .arg(rows[at].competitorId)
                                      .arg(danceId));
        }
        tx.commit();
    } catch (const DbError &e) {
        // After the loop, at equals rows.size(), so it is clamped to the last row: a failure at
        // commit with 3 rows reports row 2, and with no rows reports row 0.
        throw CellRefused::byDatabase(int(std::min(at, rows.empty() ? size_t(0) : rows.size() - 1)), e,
                                      QString::fromLatin1(kWriteBackMessage), QString::fromLatin1(kValidationTitle));
    }
}

int Find_Number(const QStringList &numbers, const QString &text) {
    // Empty text matches nothing; other text must equal an entry exactly, and a miss gives -1 from
    // indexOf.
    if (text.isEmpty())
        return -1;
    return int(numbers.indexOf(text));
}

} // namespace tr::scrut::threejudge
