#include "publishing/forms/TeachersTrophy.h"

#include "app/State.h"
#include "platform/Database.h"
#include "platform/gui/ReportFailure.h"
#include "publishing/TrophyReports.h"
#include "publishing/forms/PublishingWindows.h"

namespace tr::publishing {

const report::Report *Teachers_Trophy_Report(QWidget *parent) {
    static report::Report DataReport9(teachersTrophyLayout());
    try {
        Database db = Database::open(app::Database_Path(), app::Db_Password);
        fillTeachersTrophy(DataReport9, db, app::Current_Competition_Id,
                           SheetHeading{app::Current_Competition_Name, app::Current_Competition_Date});
        showReport(DataReport9, parent);
        return &DataReport9;
    } catch (const std::exception &e) {
        gui::reportFailure(parent, {QStringLiteral("Print teachers trophy"), app::Current_Competition_Id, QString()}, e,
                           errorText());
        return nullptr;
    }
}

} // namespace tr::publishing
