/*
 * Fills and shows the teachers' trophy report for a given competition through showSheet, without a
 * window of its own.
 */
#include "publishing/forms/TeachersTrophy.h"

#include "app/State.h"
#include "platform/Database.h"
#include "publishing/TrophyReports.h"
#include "publishing/forms/PublishingWindows.h"

namespace tr::publishing {

bool teachersTrophyReport(QWidget *parent, const Competition &competition) {
    report::Report sheet(teachersTrophyLayout());
    return showSheet(
        sheet,
        [&](report::Report &r) {
            // The fill opens its own database from the application's path and password, because
            // there is no window connection to borrow. competition is captured by reference and
            // outlives the call.
            Database db = Database::open(app::Database_Path(), app::Db_Password);
            fillTeachersTrophy(r, db, competition.id, SheetHeading{competition.name, competition.date});
        },
        parent, {QStringLiteral("Print teachers trophy"), competition.id, QString()});
}

} // namespace tr::publishing
