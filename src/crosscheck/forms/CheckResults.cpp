/*
 * Runs one result check for a calling window's event and turns its outcome into what the user
 * sees. It opens its own database connection, finds where the other computer's file should be,
 * confirms that file belongs to this event, and then compares. Each compare outcome maps to a
 * CheckOutcome, and only a three-judge difference hands back the two side texts. Any
 * std::exception thrown on the way is caught at the bottom, shown with its cause, and returned as
 * Failed.
 */
#include "crosscheck/forms/CheckResults.h"

#include "crosscheck/CompareFile.h"
#include "app/Helpers.h"
#include "app/State.h"
#include "crosscheck/CompareResults.h"
#include "crosscheck/forms/RunFolders.h"
#include "platform/CheckedFile.h"
#include "platform/Database.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"
#include "platform/gui/ReportRender.h"

#include <QFileInfo>

namespace tr::crosscheck {

namespace {

// Ends in CR LF so the cause appended after it starts on its own line, both in the catch below and
// on the sheet, where causeFollows is set.
constexpr const char *kCheckFailed = "There was an error during the result check!\r\n";
constexpr const char *kOwnFolder =
    "The directory selected is this computer's own: it holds the compare files this computer creates, "
    "so nothing was compared.\r\nChoose the directory of the other computer's compare files in System Settings.";

// Why nothing was read, naming what was looked for.
QString nothingReadText(CompareResult::Outcome outcome, const QString &peerFile) {
    // The not-there and can't-enter messages name the peer file's directory, not the file, because
    // that directory is what failed.
    const QString folder = displayPath(QFileInfo(peerFile).absolutePath());
    switch (outcome) {
    case CompareResult::Outcome::NoPeerFolder:
        return QStringLiteral("The directory %1 of the other computer's compare files does not exist: is the shared "
                              "folder mounted?\r\nChoose the directory in System Settings.")
            .arg(folder);
    case CompareResult::Outcome::PeerFolderUnreadable:
        return QStringLiteral("The directory %1 of the other computer's compare files can't be opened: this "
                              "account may not read or enter it.\r\nThe other computer's account must let others "
                              "read and enter the folder.")
            .arg(folder);
    // Reached for NoPeerFile, since checkResults only calls this for the three outcomes where
    // nothing was read.
    default:
        return QStringLiteral("The directory selected has no compare files for this group!\r\nFile looked for: %1")
            .arg(displayPath(peerFile));
    }
}

// The context every failure report of a check carries: the check's name, the competition and the
// event code.
FailureContext failedAt(const CheckedEvent &event) {
    return {QStringLiteral("Check results"), event.competitionId, event.eventCode};
}

} // namespace

CheckFound checkResults(const CheckedEvent &event, CheckKind kind, QWidget *parent) {
    namespace app = tr::app;
    const QString &eventText = event.eventText;
    const bool threeJudge = kind == CheckKind::ThreeJudge;
    try {
        Database db = Database::open(app::Database_Path(), app::Db_Password);
        // May throw for an event text that can't make a file name; the catch turns that into
        // Failed before any file is read.
        const QString peer = Peer_Compare_File(app::Data_Folder, app::Setting_Check_Dir, eventText);
        // The file of that name is another event's: its placings are not this one's.
        tr::crosscheck::Check_Compare_File_Owner(db, event.competitionId, event.eventCode, eventText);
        const CompareResult result =
            Compare_Results(db, event.competitionId, event.eventCode, peer, kind, foldersWrittenInto(), event.danceNames);
        // Beside the outcome: when the file read was written, so a stale one shows.
        const QString written = QStringLiteral("\r\n\r\n") + Peer_Written_Text(result);
        // Every outcome but Differ returns inside the switch; Differ breaks out to the three-judge
        // or graded handling below.
        switch (result.outcome) {
        case CompareResult::Outcome::OwnFolder:
            gui::message(QString::fromLatin1(kOwnFolder), {}, gui::Icon::Exclamation, gui::Buttons::Ok, parent);
            return {CheckOutcome::OwnFolder, {}, {}};
        case CompareResult::Outcome::NoPeerFile:
        case CompareResult::Outcome::NoPeerFolder:
        case CompareResult::Outcome::PeerFolderUnreadable:
            gui::message(nothingReadText(result.outcome, peer), {}, gui::Icon::None, gui::Buttons::Ok, parent);
            // Three not-read causes collapse to one CheckOutcome; only the message tells them
            // apart.
            return {CheckOutcome::NoPeerFile, {}, {}};
        case CompareResult::Outcome::Match:
            gui::message(QStringLiteral("!!! Results Match !!!") + written, QStringLiteral("Confirmation"),
                         gui::Icon::Information, gui::Buttons::Ok, parent);
            return {CheckOutcome::Match, {}, {}};
        case CompareResult::Outcome::Differ:
            break;
        }
        // A three-judge difference shows no sheet; the caller gets the two side texts and shows
        // them itself.
        if (threeJudge) {
            // The two texts show the difference; the sheet is the graded check's.
            CheckFound found{CheckOutcome::Differ, Compare_Side_Text(QStringLiteral("This Computer"), result.local),
                             Compare_Side_Text(QStringLiteral("Remote Computer"), result.remote)};
            gui::message(QStringLiteral("!!! NO MATCH !!!") + written, QStringLiteral("ERROR"), gui::Icon::Critical,
                         gui::Buttons::Ok, parent);
            return found;
        }
        // The sheet is filled through the callback with the same open connection, which lives
        // until this try block ends, after showOrPrint returns.
        const DifferencesInputs in{event.competitionId, event.competitionName, eventText, app::Get_Machine_Name()};
        report::Report sheet(Differences_Report_Layout());
        report::SheetOptions shown{failedAt(event), QString::fromLatin1(kCheckFailed), QString(), gui::Icon::None};
        shown.causeFollows = true;
        shown.modal = true;
        shown.subject = eventText;
        const auto outcome = report::showOrPrint(
            sheet, [&](report::Report &r) { Fill_Differences_Report(db, r, result, in); }, false, parent, shown);
        // Only a failed report becomes Failed; any other ReportOutcome still counts as Differ,
        // since the difference was found.
        return {outcome == report::ReportOutcome::Failed ? CheckOutcome::Failed : CheckOutcome::Differ, {}, {}};
    } catch (const std::exception &e) {
        // The cause follows, so the user can tell a bad file from a bad folder.
        gui::reportFailure(parent, failedAt(event), e,
                           QString::fromLatin1(kCheckFailed) + QString::fromStdString(e.what()));
        // A failed check carries empty side texts, like every outcome but a three-judge Differ.
        return {CheckOutcome::Failed, {}, {}};
    }
}

} // namespace tr::crosscheck
