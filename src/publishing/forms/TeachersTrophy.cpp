#include "publishing/forms/TeachersTrophy.h"

#include "app/State.h"
#include "platform/Database.h"
#include "platform/gui/ReportFailure.h"
#include "publishing/TrophyReports.h"
#include "publishing/forms/PublishingWindows.h"

namespace tr::publishing {

const report::Report *Teachers_Trophy_Report(QWidget *parent, const Competition &competition) {
    static report::Report DataReport9(teachersTrophyLayout());
    try {
        Database db = Database::open(app::Database_Path(), app::Db_Password);
        fillTeachersTrophy(DataReport9, db, competition.id, SheetHeading{competition.name, competition.date});
        showReport(DataReport9, parent);
        return &DataReport9;
    } catch (const std::exception &e) {
        gui::reportFailure(parent, {QStringLiteral("Print teachers trophy"), competition.id, QString()}, e,
                           errorText());
        return nullptr;
    }
}

} // namespace tr::publishing
