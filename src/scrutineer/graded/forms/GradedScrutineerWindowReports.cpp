// The report and cross-check actions of the graded scrutineering window. Each
// runs after the window's save prologue. A sheet that fails is told and
// logged where every sheet is; any other failure throws to the handler,
// which reports it and keeps the changed flag.
#include "scrutineer/graded/forms/GradedScrutineerWindow.h"

#include "app/Helpers.h"
#include "app/State.h"
#include "platform/gui/ReportRender.h"
#include "scrutineer/graded/GradedReports.h"
#include "crosscheck/CompareFile.h"
#include "crosscheck/forms/RunFolders.h"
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
    tr::report::SheetOptions options{where(QString())};
    options.subject = eventText();
    tr::report::showOrPrint(
        report, [&](tr::report::Report &r) { Fill_Competition_Report(db(), r, in); }, print, this, options);
}

// Fills the call-back sheet of the event and shows it (print false) or prints it.
void GradedScrutineerWindow::showCallbacks(bool print) {
    tr::report::Report report(Callback_Report_Layout());
    const CallbackInputs in{competitionId(), eventCode(), competitionName(), eventText(), false,
                            tr::app::Get_Machine_Name()};
    tr::report::SheetOptions options{where(QString())};
    options.subject = eventText();
    tr::report::showOrPrint(
        report, [&](tr::report::Report &r) { Fill_Callback_Report(db(), r, in); }, print, this, options);
}

// Compares this computer's placings of the event with the other computer's file.
void GradedScrutineerWindow::checkResults() {
    tr::crosscheck::checkResults({competitionId(), competitionName(), eventCode(), eventText(), {}},
                                 tr::crosscheck::CheckKind::Graded, this);
}

void GradedScrutineerWindow::createCompareFile() {
    // After No to the save question the changes on screen are not stored:
    // a folder that takes no file says so.
    const bool saved = !changed();
    tr::crosscheck::CopyOffer offer;
    try {
        offer = tr::crosscheck::offerCopyFolder();
    } catch (const tr::Failure &e) {
        const QString folder = tr::crosscheck::copyFolderOffered();
        tr::crosscheck::tellNoCompareFile(eventText(), folder);
        tellFailure(QStringLiteral("Create File"), e,
                    {tr::crosscheck::compareFileNotWrittenText(folder, QString::fromStdString(e.what()), saved),
                     QString(), gui::Icon::Exclamation});
        return;
    }
    compareFolder_->setText(offer.folder);
    // Until a file is written from the window the user sees the folder and may choose another.
    tr::crosscheck::CrossCheckFileDialog::createFileFor(this, competitionId(), eventCode(), offer.chooseFirst, saved);
}

} // namespace tr::scrut::graded
