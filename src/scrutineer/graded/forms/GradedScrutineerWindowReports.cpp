// The report and cross-check actions of the graded scrutineering window. Each
// runs after the window's save prologue. A sheet that fails is told and
// logged where every sheet is; any other failure throws to the handler,
// which reports it and keeps the changed flag.
#include "scrutineer/graded/forms/GradedScrutineerWindow.h"

#include "app/Helpers.h"
#include "app/State.h"
#include "platform/Folders.h"
#include "platform/gui/ReportRender.h"
#include "scrutineer/graded/GradedReports.h"
#include "crosscheck/CompareFile.h"
#include "crosscheck/forms/CheckResults.h"
#include "crosscheck/forms/CompareFileWriter.h"
#include "crosscheck/forms/CrossCheckFileDialog.h"

#include <QDir>
#include <QLineEdit>

namespace tr::scrut::graded {

// Fills the competition report of the event and shows it (print false) or prints it.
void GradedScrutineerWindow::showCompetitionReport(bool print) {
    tr::report::Report report(Competition_Report_Layout());
    const CompetitionReportInputs in{competitionId(), eventCode(), competitionName(), eventName_,
                                     settings_->splitOveralls, tr::app::Setting_Locale, tr::app::Get_Machine_Name()};
    tr::report::showOrPrint(
        report, [&](tr::report::Report &r) { Fill_Competition_Report(db(), r, in); }, print, this,
        {where(QString())});
}

// Fills the call-back sheet of the event and shows it (print false) or prints it.
void GradedScrutineerWindow::showCallbacks(bool print) {
    tr::report::Report report(Callback_Report_Layout());
    const CallbackInputs in{competitionId(), eventCode(), competitionName(), eventText(), false,
                            tr::app::Get_Machine_Name()};
    tr::report::showOrPrint(
        report, [&](tr::report::Report &r) { Fill_Callback_Report(db(), r, in); }, print, this,
        {where(QString())});
}

// Compares this computer's placings of the event with the other computer's file.
void GradedScrutineerWindow::checkResults() {
    tr::crosscheck::checkResults({competitionId(), competitionName(), eventCode(), eventText(), {}},
                                 tr::crosscheck::CheckKind::Graded, this);
}

void GradedScrutineerWindow::createCompareFile() {
    // The folder a copy was last written into from the window, else the
    // writers' folder of System Settings.
    const bool firstOfRun = tr::app::Last_Compare_Folder.isEmpty();
    const QString folder = tr::crosscheck::copyFolderOffered();
    // The data folder's own "Compare" is made when missing; a chosen one is the user's.
    if (firstOfRun && tr::app::Setting_Own_Check_Dir.isEmpty() && !tr::app::Folder_Exists(folder) &&
        !tr::makePrivateFolder(folder)) {
        tr::crosscheck::tellNoCompareFile(eventText(), folder);
        throw tr::Failure(QStringLiteral("Unable to create the folder ") + folder);
    }
    compareFolder_->setText(folder);
    // Until a file is written from the window the user sees the folder and may choose another.
    tr::crosscheck::CrossCheckFileDialog::createFileFor(this, competitionId(), eventCode(), firstOfRun);
}

} // namespace tr::scrut::graded
