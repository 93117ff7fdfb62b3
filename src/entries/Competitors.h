#pragma once
// The competitors of a competition: writing one with its events, the grid's
// insert and write-back rules, deletion with the dancer's results, the cell
// checks of the competitor list, and the search. No widgets here.
//
// Every writer keeps competitor_groups in step with group_id1..8: after any
// write the competitor has exactly one competitor_groups row per distinct
// non-empty event code (upper-cased). No function here writes `registered`:
// only the check-in desk does.

#include "entries/Numbers.h"
#include "platform/Database.h"
#include "scrutineer/EventTotals.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

namespace tr::entries {

// One competitor as it is to be stored. A null QVariant stores NULL; a text
// (also an empty one) is stored exactly as given, so callers apply their own
// case rules first. `age` and `fee` may be numbers or texts holding a number;
// any other text is refused with a DbError (age is rounded to a whole number,
// a half to the even neighbour).
struct CompetitorRecord {
    int competitorId = 0;
    QVariant forename;
    QVariant surname;
    QVariant age;
    QVariant address1;
    QVariant address2;
    QVariant town;
    QVariant postcode;
    QVariant fee;
    QVariant dateReceived;
    QVariant teacher;
    QVariant notes;
    std::array<QVariant, 4> custom;  // custom1 .. custom4
    std::array<QVariant, 8> groups;  // group_id1 .. group_id8 (event codes)
    QVariant txnid;                  // online entries' payment reference; null elsewhere
};

enum class SaveMode {
    Insert,  // a new competitor; a number already stored is refused (DbError)
    Replace, // the stored competitor with that number, if any, is overwritten; it
             // keeps its registration, and its txnid when the record has none
};

// Writes one competitor and rewrites its competitor_groups rows from its
// eight event codes, all in one transaction (a savepoint inside the caller's).
// Throws DbError: a duplicate number (Insert), a number outside -32768..32767,
// an age or fee that is not a number, a text too long for its column.
// Every event the dancer joins or leaves is totalled again at once
// (tr::scrut::Retotal_Event; one that can't be is told in `told`).
void saveCompetitor(Database &db, int competitionId, const CompetitorRecord &rec,
                    SaveMode mode = SaveMode::Insert, tr::scrut::Retotals *told = nullptr);

// Writes a stored competitor back under the number it was loaded with
// (`storedNumber`); `rec.competitorId` may be a new number. `registered` and
// `txnid` are left as they are (`rec.txnid` is not used). Its
// competitor_groups rows are rebuilt under the new number (those under the
// old number go), and its marks and results move to the new number; a new
// number that already holds results is refused (DbError). One transaction.
// The events it joins or leaves are totalled again, and with a new number
// every event of its (equal totals print by number).
void updateCompetitor(Database &db, int competitionId, int storedNumber, const CompetitorRecord &rec,
                      tr::scrut::Retotals *told = nullptr);

// Rebuilds the competitor's competitor_groups rows from `groups` (distinct
// non-empty codes, upper-cased, in column order). Runs inside the caller's
// transaction.
void rewriteCompetitorGroups(Database &db, int competitionId, int competitorId,
                             const std::array<QVariant, 8> &groups);

// Deletes a stored competitor, its entries and every result or mark held
// under its number in the competition, in one transaction. Other competitions
// and other numbers are never touched. Every event it was entered in or
// placed in is totalled again at once, so the others move up.
void deleteCompetitor(Database &db, int competitionId, int competitorId, tr::scrut::Retotals *told = nullptr);

// The tables deleteCompetitor clears besides `competitors`, in order.
QStringList competitorResultTables();

// --- The competitor list's grid -----------------------------------------

// Grid columns, in the order of the loading statement.
enum GridColumn {
    ColCompetition = 0,
    ColNumber = 1,
    ColForename,
    ColSurname,
    ColAge,
    ColAddress1,
    ColAddress2,
    ColTown,
    ColPostcode,
    ColFee,
    ColDateReceived,
    ColTeacher,
    ColNotes,
    ColCustom1,  // 13 .. 16
    ColGroup1 = 17, // 17 .. 24
    GridColumnCount = 25,
};

// The field list every competitor query shows, in grid column order.
QString competitorFieldList(const QString &alias = QString());

// A new grid row as the insert stores it: names, address, town, postcode and
// notes as typed (empty text when empty), age NULL when empty, fee, date,
// teacher, Field1-4 and events upper-cased or NULL. `cells` is indexed by
// grid column. Throws DbError when the number is empty or not a whole number.
CompetitorRecord recordFromNewRow(const QStringList &cells);

// A changed stored row as the write-back stores it: every empty cell NULL,
// date received, notes, Field1-3 and events upper-cased, the rest as typed.
CompetitorRecord recordFromStoredRow(const QStringList &cells);

// Number within the 16-bit range read from a cell; DbError otherwise.
int competitorNumberFromText(const QString &text);

// A refused cell: the message box text and title.
struct CellProblem {
    QString text;
    QString title;
};

// The check of a cell's text while it is edited (column `col`). `eventCodes`
// are the competition's event codes as stored. Empty result: accepted (the
// caller commits `accepted` text: upper-cased for the postcode, else as typed).
std::optional<CellProblem> checkCompetitorCell(int col, const QString &text, const QStringList &eventCodes);
// What the cell receives when a check passes.
QString acceptedCellText(int col, const QString &text);

// The event cells (GRP1 to GRP8) of a row about to be written, each checked
// as checkCompetitorCell checks it, however the code came there: the first
// refused, with its grid column. A code of no event would enter the dancer
// in nothing.
struct RefusedCell {
    int column;
    CellProblem problem;
};
std::optional<RefusedCell> checkCompetitorEvents(const QStringList &cells, const QStringList &eventCodes);

// --- Events ------------------------------------------------------------

struct EventChoice {
    QString code;  // competition_group_id
    QString label; // as the list shows it
};

// The event list of the grid's F2 lookup: title, a space and name, ordered by
// that text.
std::vector<EventChoice> eventLookup(Database &db, int competitionId);
// The event choice list of the search: name, a space and title, ordered by
// title, then name.
std::vector<EventChoice> searchEventList(Database &db, int competitionId);

// --- Search -------------------------------------------------------------

enum class RegisteredFilter { All, Registered, NotRegistered, NoCard };
enum class SearchOrder { NumberDesc, NumberAsc, Group, Age, Surname };

struct CompetitorSearch {
    QString number;   // as typed; empty: any
    QString forename; // part of, as typed
    QString surname;
    QString teacher;
    QString ageFrom;  // both: a range; from alone: that age; to alone: ignored
    QString ageTo;
    QString eventCode;      // empty: any event
    bool topSixOnly = false; // placed 6th or better in highland_results
    RegisteredFilter registered = RegisteredFilter::All;
    SearchOrder order = SearchOrder::NumberDesc;
};

struct CompetitorQuery {
    QString sql;
    Params params;
};

// The loading statement: every competitor, numbers descending.
CompetitorQuery competitorListQuery(int competitionId);
// The search's statement; every value is bound. Each competitor is listed at
// most once. A number or age that is not a number matches nothing.
CompetitorQuery competitorSearchQuery(int competitionId, const CompetitorSearch &search);

} // namespace tr::entries
