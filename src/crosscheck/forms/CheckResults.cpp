#include "crosscheck/forms/CheckResults.h"

#include "crosscheck/CompareFile.h"
#include "app/Helpers.h"
#include "app/State.h"
#include "crosscheck/CompareResults.h"
#include "crosscheck/forms/CrossCheckFileDialog.h"
#include "platform/Database.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"
#include "platform/gui/ReportRender.h"

namespace tr::crosscheck {

CheckOutcome Check_Results(const CheckedEvent &event, const QString &kind, QWidget *parent) {
    namespace app = tr::app;
    const QString &eventText = event.eventText;
    const bool threeJudge = kind == QLatin1String("Champ");
    try {
        Database db = Database::open(app::Database_Path(), app::Db_Password);
        const QString peer = Peer_Compare_File(app::Compare_Base_Folder, app::Setting_Check_Dir, eventText);
        // The file of that name is another event's: its placings are not this one's.
        tr::crosscheck::Check_Compare_File_Owner(db, event.competitionId, event.eventCode, eventText);
        const CompareResult result = Compare_Results(db, event.competitionId, event.eventCode, peer, kind);
        switch (result.outcome) {
        case CompareResult::Outcome::NoPeerFile:
            gui::message(QStringLiteral("The directory selected has no compare files for this group!"), {},
                         gui::Icon::None, gui::Buttons::Ok, parent);
            return CheckOutcome::NoPeerFile;
        case CompareResult::Outcome::Match:
            if (threeJudge) {
                app::Compare_Local_Text.clear();
                app::Compare_Remote_Text.clear();
            }
            gui::message(QStringLiteral("!!! Results Match !!!"), QStringLiteral("Confirmation"),
                         gui::Icon::Information, gui::Buttons::Ok, parent);
            return CheckOutcome::Match;
        case CompareResult::Outcome::Differ:
            break;
        }
        report::Report &sheet = Differences_Report();
        Fill_Differences_Report(db, sheet, result,
                                {event.competitionId, event.competitionName, eventText,
                                 app::Get_Machine_Name()});
        if (threeJudge) {
            app::Compare_Local_Text = Compare_Side_Text(QStringLiteral("This Computer"), result.local);
            app::Compare_Remote_Text = Compare_Side_Text(QStringLiteral("Remote Computer"), result.remote);
            gui::message(QStringLiteral("!!! NO MATCH !!!"), QStringLiteral("ERROR"), gui::Icon::Critical,
                         gui::Buttons::Ok, parent);
        } else {
            report::showPreviewModal(sheet, parent);
        }
        return CheckOutcome::Differ;
    } catch (const std::exception &e) {
        // The cause follows, so the user can tell a bad file from a bad folder.
        gui::reportFailure(parent, {QStringLiteral("Check results"), event.competitionId, event.eventCode}, e,
                           QStringLiteral("There was an error during the result check!\r\n") +
                               QString::fromStdString(e.what()));
        return CheckOutcome::Failed;
    }
}

} // namespace tr::crosscheck
