#pragma once
// The overall trophy report and the teachers' trophy: their layouts and the
// fillers that set their captions from the stored dance results. Only dance
// results with points above 0 count, and never the event and dance pairs
// listed in dance_no_dancers.

#include "platform/Database.h"
#include "platform/Report.h"

#include <QString>

#include <vector>

namespace tr::publishing {

// What every trophy sheet prints in its heading.
struct SheetHeading {
    QString competitionName;
    QString competitionDate;
};

// One line of a trophy list.
struct TrophyLine {
    QString who;      // "<number> <forename> <surname>" or the teacher
    qint64 points = 0;
};

// The ten competitors with the most points over the trophy's events and
// dances, by total then number. With custom values, only competitors whose
// custom1 to custom4 hold one of them (as the database compares texts,
// tr::noCaseKey) count, and
// each of their results counts once however many values they match.
std::vector<TrophyLine> overallTrophyStandings(Database &db, int competitionId, int trophyId);

// The ten teachers whose competitors won the most points, with every further
// teacher tied with the tenth; equal totals by name. Teachers are told apart
// as the database compares texts (tr::noCaseKey) and shown as spelled by their lowest-numbered
// competitor; competitors without a teacher are left out.
std::vector<TrophyLine> teachersTrophyStandings(Database &db, int competitionId);

report::Layout overallTrophyLayout();
report::Layout teachersTrophyLayout();

// Fill the report (made from the layout above) from the start: an earlier
// fill leaves nothing behind.
void fillOverallTrophy(report::Report &report, Database &db, int competitionId, int trophyId,
                       const QString &trophyName, const SheetHeading &heading);
void fillTeachersTrophy(report::Report &report, Database &db, int competitionId, const SheetHeading &heading);

} // namespace tr::publishing
