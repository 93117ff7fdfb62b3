#include "entries/forms/OnlineEntriesWindow.h"

#include "ui/forms/Controls.h"
#include "ui/forms/WindowServices.h"

#include "app/State.h"
#include "platform/Pause.h"
#include "platform/gui/MessageBox.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <future>

namespace tr::entries {

namespace {

const char *kNotSetUp = "Err 1: Online registration is not setup for this event";
const char *kNoRegistrations = "No Registrations";
const char *kLoadError = "There was en error with the load. Please try again later!";
const char *kRequestFailed = "The online entries service could not prepare the entries: ";
const char *kCancelled = "Check cancelled";
const char *kCheckFailed = "Check failed";
const char *kStepTwoStart = "Step 2. Enter next competitor number to use";
const char *kStepTwoEnd = "and then click Load ";
constexpr int kGapSpaces = 19;

// Twips as the window's pixels (15 twips a pixel at 96 dots an inch).
constexpr int px(int twips) { return twips / 15; }

QPushButton *button(const char *name, const QString &caption, const QString &tip, QWidget *parent) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    return b;
}

// Active mode and byte-for-byte transfers, as the service expects.
std::unique_ptr<Ftp> makeFtp() {
    auto ftp = std::make_unique<Ftp>();
    ftp->SetModeActive();
    ftp->SetTransferBinary();
    return ftp;
}

} // namespace

OnlineEntriesWindow::OnlineEntriesWindow(QWidget *parent) : tr::ui::ChildWindow(parent) {
    setObjectName(QStringLiteral("frmonlinereg"));
    setWindowTitle(QStringLiteral("Online Registration"));
    resize(px(8508), px(9000));

    stepOneLabel_ = new QLabel(QStringLiteral("Step 1. Click to check for registrations"), this);
    stepOneLabel_->setObjectName(QStringLiteral("Label1"));
    stepOneLabel_->setGeometry(16, 18, 300, 22);
    checkButton_ = button("cmd_check", QStringLiteral("Check"), QStringLiteral("Click to check for new registrations"),
                       this);
    checkButton_->setGeometry(320, 14, 90, 28);

    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("lbl_check"));
    statusLabel_->setGeometry(16, 50, 420, 22);

    // The number box sits in the gap of spaces inside the step 2 label.
    const QString start = QLatin1String(kStepTwoStart);
    const QString gap(kGapSpaces, QLatin1Char(' '));
    stepTwoLabel_ = new QLabel(start + gap + QLatin1String(kStepTwoEnd), this);
    stepTwoLabel_->setObjectName(QStringLiteral("Label3"));
    const QFontMetrics fm(stepTwoLabel_->font());
    const int labelWidth = fm.horizontalAdvance(stepTwoLabel_->text()) + 4;
    stepTwoLabel_->setGeometry(16, 86, labelWidth, 22);
    firstNumberEdit_ = tr::ui::placed<QLineEdit>(this, "comp_no", QStringLiteral("Enter competitor number"), QRect(16 + fm.horizontalAdvance(start) + 4, 84, qMax(40, fm.horizontalAdvance(gap) - 8), 24));
    loadButton_ = button("cmd_load", QStringLiteral("Load"), QStringLiteral("Click to load new registrations"), this);
    loadButton_->setGeometry(16 + labelWidth + 8, 82, 90, 28);

    // Shown while a check runs (the transfer runs off the window's thread),
    // under the progress bar where step 2 and the preview are hidden then: a
    // button keeps its size as the window shrinks, so beside Check it would
    // cover Check or the picture in a small window.
    cancelButton_ = button("cmd_cancel", QStringLiteral("Cancel"), QStringLiteral("Stop checking for registrations"),
                        this);
    cancelButton_->setGeometry(16, 148, 80, 28);
    cancelButton_->hide();

    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setGeometry(16, 120, 535, 20);
    progressBar_->setTextVisible(false);

    auto *picture = new QLabel(this); // decorative
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(40, 40));
    picture->setGeometry(505, 8, 46, 46);

    previewFrame_ = new QGroupBox(QStringLiteral("Data Preview"), this);
    previewFrame_->setObjectName(QStringLiteral("frm_preview"));
    previewFrame_->setGeometry(8, 148, 551, 444);
    previewGrid_ = new QTableWidget(previewFrame_);
    previewGrid_->setObjectName(QStringLiteral("MSFlexGrid1"));
    previewGrid_->setGeometry(8, 20, 535, 416);
    previewGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewGrid_->verticalHeader()->setVisible(false);

    hideStepTwo();
    progressBar_->hide();

    poll_ = new QTimer(this);
    poll_->setInterval(20);
    on(poll_, &QTimer::timeout, QStringLiteral("Poll online entries"), &OnlineEntriesWindow::pollFetch);

    onClick(checkButton_, QStringLiteral("Check online entries"), &OnlineEntriesWindow::checkClicked);
    onClick(loadButton_, QStringLiteral("Load online entries"), &OnlineEntriesWindow::loadClicked);
    onClick(cancelButton_, QStringLiteral("Cancel online entries"), &OnlineEntriesWindow::cancelClicked);
}

OnlineEntriesWindow::~OnlineEntriesWindow() {
    // A check still under way is stopped, and ends before what it uses goes.
    cancel_ = true;
    if (running_.valid())
        running_.wait();
}

void OnlineEntriesWindow::onLoad() {
    ftp_ = makeFtp();
    if (!openDatabase())
        return;
    resize(px(8508), px(9000));
    setWindowTitle(competitionName() + QStringLiteral(" - Online Registration"));
    storeControlLayout();
    maximise();
}

// A transfer under way lets the window repaint; it must not close under it.
bool OnlineEntriesWindow::onUnload() { return !busy_ && ChildWindow::onUnload(); }

void OnlineEntriesWindow::hideStepTwo() {
    firstNumberEdit_->setEnabled(false);
    firstNumberEdit_->hide();
    loadButton_->setEnabled(false);
    loadButton_->hide();
    stepTwoLabel_->hide();
    previewFrame_->hide();
    previewGrid_->hide();
}

void OnlineEntriesWindow::showStepTwo() {
    previewGrid_->show();
    firstNumberEdit_->setEnabled(true);
    firstNumberEdit_->show();
    loadButton_->setEnabled(true);
    loadButton_->show();
    stepTwoLabel_->show();
    previewFrame_->show();
}

// The click only starts the check: the window goes on taking the user's
// keys and clicks one at a time while the transfer runs, and pollFetch ends
// the check when it is done.
void OnlineEntriesWindow::checkClicked() {
    if (busy_)
        return;
    hideStepTwo();
    statusLabel_->clear(); // the outcome of an earlier check is not this one's
    checkButton_->setEnabled(false);
    busy_ = true;
    bool started = false;
    // Unless the transfer runs on, the check ends here, however its start ended.
    const auto ended = qScopeGuard([&] {
        if (!started)
            checkDone();
    });
    checkStep([&] { started = fetchOnlineEntries(); });
}

void OnlineEntriesWindow::checkStep(const std::function<void()> &step) {
    try {
        step();
    } catch (const std::exception &e) {
        // Hidden first: the message never shows over a check that seems to run on.
        progressBar_->hide();
        tellFailure(QStringLiteral("Check online entries"), e,
                    dataError());
    }
}

void OnlineEntriesWindow::checkDone() {
    busy_ = false;
    checkButton_->setEnabled(true);
}

void OnlineEntriesWindow::pollFetch() {
    if (step_ > 0)
        progressBar_->setValue(step_);
    if (received_ >= 0)
        statusLabel_->setText(QStringLiteral("Received %1 of %2 bytes").arg(received_.load()).arg(total_.load()));
    if (!running_.valid() || running_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    // Its end may tell something in a box, which takes the keys: never inside
    // a pause (another window's handler midway, its keys waiting) nor over a
    // question that is up. The timer asks again once they are over.
    if (tr::pausing() || QApplication::activeModalWidget())
        return;
    poll_->stop();
    cancelButton_->hide();
    // The transfer's own failure ends the check like any other.
    const auto ended = qScopeGuard([this] { checkDone(); });
    checkStep([&] {
        const FetchResult result = running_.get();
        if (step_ > 0)
            progressBar_->setValue(step_);
        if (fetchEnded(result))
            loadEntriesFile();
    });
}

void OnlineEntriesWindow::cancelClicked() { cancel_ = true; }

bool OnlineEntriesWindow::fetchOnlineEntries() {
    progressBar_->setRange(0, 10);
    progressBar_->setValue(0);
    progressBar_->show();
    if (!isDatabaseOpen()) {
        gui::message(QStringLiteral("Unable to open database ") + app::Database_Path(), QString(), gui::Icon::None,
                     gui::Buttons::Ok, this);
        progressBar_->hide();
        return false;
    }
    if (!ftp_)
        ftp_ = makeFtp();
    entriesPath_.clear();
    shown_.clear();

    // The database is read here; the request, the wait and the transfer run
    // on a thread of their own while this one keeps the window alive and
    // shows how far they are.
    const OnlineService service = readOnlineService();
    const RegistrationSettings settings = registrationSettings(db(), competitionId());
    earlierLines_ = 0;
    earlierOnly_ = false;
    const LocalCopy local = localCopyFor(db(), competitionId(), tr::entries::entriesFilePath(app::Data_Folder, settings.id));
    step_ = 0;
    received_ = -1;
    total_ = 0;
    cancel_ = false;
    FetchCallbacks callbacks;
    callbacks.progress = [this](int value) { step_ = value; };
    callbacks.transfer = [this](qint64 current, qint64 size) {
        received_ = current;
        total_ = size;
    };
    callbacks.cancel = &cancel_;
    const QString dataFolder = app::Data_Folder;
    Ftp *ftp = ftp_.get();
    running_ = std::async(std::launch::async, [settings, local, dataFolder, service, ftp, callbacks] {
        return fetchEntriesFile(settings, local, dataFolder, service, *ftp, callbacks);
    });
    cancelButton_->setEnabled(true);
    cancelButton_->show();
    poll_->start();
    return true;
}

bool OnlineEntriesWindow::fetchEnded(const FetchResult &result) {
    switch (result.status) {
    case FetchStatus::ServiceNotSetUp:
        gui::message(serviceNotSetUpMessage(), QString(), gui::Icon::None, gui::Buttons::Ok, this);
        progressBar_->hide();
        return false;
    case FetchStatus::NotSetUp:
        gui::message(QLatin1String(kNotSetUp), QString(), gui::Icon::None, gui::Buttons::Ok, this);
        progressBar_->hide();
        return false;
    case FetchStatus::RequestFailed:
        logFailure(where("Request online entries"), result.requestError);
        gui::message(withWhatToCheck(QLatin1String(kRequestFailed) + result.requestError), QString(),
                     gui::Icon::None, gui::Buttons::Ok, this);
        progressBar_->hide();
        return false;
    case FetchStatus::Cancelled:
        statusLabel_->setText(QLatin1String(kCancelled));
        progressBar_->hide();
        return false;
    case FetchStatus::Done:
        break;
    }
    // A transfer that failed without a failure of its own found no file on
    // the server. Entries of an earlier download not yet loaded are still
    // offered, as such: never as new ones.
    if (!result.downloaded) {
        if (result.ftpError.isEmpty()) {
            statusLabel_->clear();
            gui::message(QLatin1String(kNoRegistrations), QString(), gui::Icon::None, gui::Buttons::Ok, this);
        } else {
            logFailure(where("Download online entries"), result.ftpError);
            gui::message(result.localFailure ? result.ftpError : withWhatToCheck(result.ftpError), QString(),
                         gui::Icon::None, gui::Buttons::Ok, this);
            statusLabel_->setText(QLatin1String(kCheckFailed));
        }
        if (entriesNotLoaded(db(), competitionId(), result.entriesPath).empty()) {
            progressBar_->hide();
            return false;
        }
        earlierOnly_ = true;
    }
    entriesPath_ = result.entriesPath;
    earlierLines_ = result.earlierLines;
    return true;
}

void OnlineEntriesWindow::loadEntriesFile() {
    const QStringList headings = previewHeadings();
    const std::vector<int> widths = previewWidths();
    previewGrid_->clear();
    previewGrid_->setRowCount(0);
    previewGrid_->setColumnCount(int(headings.size()));
    previewGrid_->setHorizontalHeaderLabels(headings);
    for (int c = 0; c < int(widths.size()); ++c) {
        previewGrid_->setColumnHidden(c, widths[size_t(c)] == 0);
        if (widths[size_t(c)] > 0)
            previewGrid_->setColumnWidth(c, px(widths[size_t(c)]));
    }

    const std::optional<EntriesFile> file =
        QFileInfo(entriesPath_).isFile() ? readEntriesFile(entriesPath_) : std::nullopt;
    if (!file) {
        gui::message(QLatin1String(kNoRegistrations), QString(), gui::Icon::None, gui::Buttons::Ok, this);
        return;
    }
    shown_ = newEntries(db(), competitionId(), file->entries);
    // One row per entry in the file and a spare one, as the file's line count gives them.
    previewGrid_->setRowCount(int(file->entries.size()) + 1);
    for (int r = 0; r < int(shown_.size()); ++r) {
        const QStringList cells = shown_[size_t(r)].cells();
        for (int c = 0; c < int(cells.size()); ++c)
            previewGrid_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    progressBar_->setValue(10);
    // Entries of the file's earlier lines came with an earlier download.
    const auto earlier = earlierOnly_ ? qsizetype(shown_.size())
                                      : std::count_if(shown_.begin(), shown_.end(), [this](const OnlineEntry &e) {
                                            return e.line <= earlierLines_ + 1;
                                        });
    const QString fromEarlier = QStringLiteral(" from an earlier download not yet loaded");
    if (earlierOnly_)
        statusLabel_->setText(
            (statusLabel_->text().isEmpty() ? QString() : statusLabel_->text() + QStringLiteral(". ")) +
            QString::number(earlier) + QStringLiteral(" registrations") + fromEarlier);
    else
        statusLabel_->setText(
            QString::number(qsizetype(shown_.size()) - earlier) + QStringLiteral(" new registrations found") +
            (earlier > 0 ? QStringLiteral(" and ") + QString::number(earlier) + fromEarlier : QString()));
    if (!file->badLines.empty()) {
        QStringList lines;
        for (int n : file->badLines)
            lines << QString::number(n);
        gui::message(QStringLiteral("These lines of the entries file have fewer than %1 fields and were left out: ")
                             .arg(kEntryFieldCount) +
                         lines.join(QStringLiteral(", ")),
                     QString(), gui::Icon::None, gui::Buttons::Ok, this);
    }
    if (!shown_.empty()) {
        showStepTwo();
        const auto count = std::count_if(shown_.begin(), shown_.end(),
                                         [](const OnlineEntry &e) { return !e.firstname.isEmpty(); });
        firstNumberEdit_->setText(QString::number(proposedNumber(db(), competitionId(), int(count))));
    }
    progressBar_->hide();
}

void OnlineEntriesWindow::loadClicked() {
    const QString today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    std::vector<int> given;
    tr::scrut::Retotals retotals;
    const FailureContext place = where("Load online entries");
    try {
        // A dancer is never put silently into no event: the user chooses.
        UnknownEventCodes unknownCodes = UnknownEventCodes::Refuse;
        const std::vector<UnknownEvents> unknown = unknownEvents(db(), competitionId(), shown_);
        if (!unknown.empty()) {
            QStringList lines;
            for (const UnknownEvents &u : unknown)
                lines << QStringLiteral("    ") + u.dancer + QStringLiteral(": ") + u.codes.join(QStringLiteral(", "));
            if (gui::askDefaultNo(QStringLiteral("These entries name events this competition doesn't have:\r\n") +
                                      lines.join(QStringLiteral("\r\n")) +
                                      QStringLiteral("\r\n\r\nLoad them without those events?\r\n(No loads "
                                                     "nothing: add the events to the competition, then click Load "
                                                     "again.)"),
                                  QStringLiteral("Unknown Events"), gui::Icon::Question, this) != gui::Answer::Yes)
                return;
            unknownCodes = UnknownEventCodes::LeaveOut;
        }
        given = loadEntries(db(), competitionId(), shown_, firstNumberEdit_->text(), today, unknownCodes, &retotals);
    } catch (const NumbersRefused &e) {
        // A number the user typed, not a fault: said plainly, nothing logged.
        gui::message(e.reason() + QStringLiteral("\r\nNothing was loaded."), QStringLiteral("Competitor Numbers"),
                     gui::Icon::Exclamation, gui::Buttons::Ok, this);
        firstNumberEdit_->setFocus();
        firstNumberEdit_->selectAll();
        return;
    } catch (const LoadError &e) {
        tellFailure(place, e,
                    {QLatin1String(kLoadError) + QStringLiteral("\r\n") + e.entry() + QStringLiteral(": ") +
                         e.reason() + QStringLiteral("\r\nNothing was loaded."),
                     QString(), gui::Icon::None});
        return;
    } catch (const DbError &e) {
        tellFailure(place, e,
                    {QLatin1String(kLoadError) + QStringLiteral("\r\n") + e.message() +
                         QStringLiteral("\r\nNothing was loaded."),
                     QString(), gui::Icon::None});
        return;
    }
    // Which numbers they took, so the dancers' numbers can be handed out.
    statusLabel_->setText(QString::number(given.size()) + QStringLiteral(" Records Successfully Loaded") +
                          (given.empty() ? QString() : QStringLiteral(" (") + numbersGiven(given) + QLatin1Char(')')));
    shown_.clear();
    hideStepTwo();
    tr::ui::tellNotTotalled(retotals.text(), this);
}

} // namespace tr::entries
