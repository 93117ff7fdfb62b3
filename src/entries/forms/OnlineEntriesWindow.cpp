#include "entries/forms/OnlineEntriesWindow.h"

#include "ui/forms/Controls.h"

#include "app/State.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"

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

    stepOneLabel = new QLabel(QStringLiteral("Step 1. Click to check for registrations"), this);
    stepOneLabel->setObjectName(QStringLiteral("Label1"));
    stepOneLabel->setGeometry(16, 18, 300, 22);
    cmd_check = button("cmd_check", QStringLiteral("Check"), QStringLiteral("Click to check for new registrations"),
                       this);
    cmd_check->setGeometry(320, 14, 90, 28);

    lbl_check = new QLabel(this);
    lbl_check->setObjectName(QStringLiteral("lbl_check"));
    lbl_check->setGeometry(16, 50, 420, 22);

    // The number box sits in the gap of spaces inside the step 2 label.
    const QString start = QLatin1String(kStepTwoStart);
    const QString gap(kGapSpaces, QLatin1Char(' '));
    stepTwoLabel = new QLabel(start + gap + QLatin1String(kStepTwoEnd), this);
    stepTwoLabel->setObjectName(QStringLiteral("Label3"));
    const QFontMetrics fm(stepTwoLabel->font());
    const int labelWidth = fm.horizontalAdvance(stepTwoLabel->text()) + 4;
    stepTwoLabel->setGeometry(16, 86, labelWidth, 22);
    comp_no = tr::ui::placed<QLineEdit>(this, "comp_no", QStringLiteral("Enter competitor number"), QRect(16 + fm.horizontalAdvance(start) + 4, 84, qMax(40, fm.horizontalAdvance(gap) - 8), 24));
    cmd_load = button("cmd_load", QStringLiteral("Load"), QStringLiteral("Click to load new registrations"), this);
    cmd_load->setGeometry(16 + labelWidth + 8, 82, 90, 28);

    // Shown while a check runs (the transfer runs off the window's thread),
    // under the progress bar where step 2 and the preview are hidden then: a
    // button keeps its size as the window shrinks, so beside Check it would
    // cover Check or the picture in a small window.
    cmd_cancel = button("cmd_cancel", QStringLiteral("Cancel"), QStringLiteral("Stop checking for registrations"),
                        this);
    cmd_cancel->setGeometry(16, 148, 80, 28);
    cmd_cancel->hide();

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(16, 120, 535, 20);
    ProgressBar1->setTextVisible(false);

    auto *picture = new QLabel(this); // decorative
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(40, 40));
    picture->setGeometry(505, 8, 46, 46);

    frm_preview = new QGroupBox(QStringLiteral("Data Preview"), this);
    frm_preview->setObjectName(QStringLiteral("frm_preview"));
    frm_preview->setGeometry(8, 148, 551, 444);
    MSFlexGrid1 = new QTableWidget(frm_preview);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setGeometry(8, 20, 535, 416);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->verticalHeader()->setVisible(false);

    Hide_Step_Two();
    ProgressBar1->hide();

    poll_ = new QTimer(this);
    poll_->setInterval(20);
    connect(poll_, &QTimer::timeout, this, &OnlineEntriesWindow::pollFetch);

    connect(cmd_check, &QPushButton::clicked, this, &OnlineEntriesWindow::cmd_check_Click);
    connect(cmd_load, &QPushButton::clicked, this, &OnlineEntriesWindow::cmd_load_Click);
    connect(cmd_cancel, &QPushButton::clicked, this, &OnlineEntriesWindow::cmd_cancel_Click);
}

OnlineEntriesWindow::~OnlineEntriesWindow() {
    // A check still under way is stopped, and ends before what it uses goes.
    cancel_ = true;
    if (running_.valid())
        running_.wait();
}

void OnlineEntriesWindow::onLoad() {
    mFTP = makeFtp();
    if (!openDatabase())
        return;
    resize(px(8508), px(9000));
    setWindowTitle(competitionName() + QStringLiteral(" - Online Registration"));
    storeControlLayout();
    maximise();
}

// A transfer under way lets the window repaint; it must not close under it.
bool OnlineEntriesWindow::onUnload() { return !busy_ && ChildWindow::onUnload(); }

void OnlineEntriesWindow::Hide_Step_Two() {
    comp_no->setEnabled(false);
    comp_no->hide();
    cmd_load->setEnabled(false);
    cmd_load->hide();
    stepTwoLabel->hide();
    frm_preview->hide();
    MSFlexGrid1->hide();
}

void OnlineEntriesWindow::Show_Step_Two() {
    MSFlexGrid1->show();
    comp_no->setEnabled(true);
    comp_no->show();
    cmd_load->setEnabled(true);
    cmd_load->show();
    stepTwoLabel->show();
    frm_preview->show();
}

// The click only starts the check: the window goes on taking the user's
// keys and clicks one at a time while the transfer runs, and pollFetch ends
// the check when it is done.
void OnlineEntriesWindow::cmd_check_Click() {
    if (busy_)
        return;
    Hide_Step_Two();
    lbl_check->clear(); // the outcome of an earlier check is not this one's
    cmd_check->setEnabled(false);
    busy_ = true;
    bool started = false;
    try {
        started = Fetch_Online_Entries();
    } catch (const DbError &e) {
        checkFailed(e);
    }
    if (!started)
        checkDone();
}

void OnlineEntriesWindow::checkFailed(const DbError &e) {
    ProgressBar1->hide();
    gui::reportFailure(this, where("Check online entries"), e, e.message(), QStringLiteral("Data Error"),
                       gui::Icon::Exclamation);
}

void OnlineEntriesWindow::checkDone() {
    busy_ = false;
    cmd_check->setEnabled(true);
}

void OnlineEntriesWindow::pollFetch() {
    if (step_ > 0)
        ProgressBar1->setValue(step_);
    if (received_ >= 0)
        lbl_check->setText(QStringLiteral("Received %1 of %2 bytes").arg(received_.load()).arg(total_.load()));
    if (!running_.valid() || running_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    poll_->stop();
    cmd_cancel->hide();
    const FetchResult result = running_.get();
    if (step_ > 0)
        ProgressBar1->setValue(step_);
    try {
        if (fetchEnded(result))
            Load_Entries_File();
    } catch (const DbError &e) {
        checkFailed(e);
    }
    checkDone();
}

void OnlineEntriesWindow::cmd_cancel_Click() { cancel_ = true; }

bool OnlineEntriesWindow::Fetch_Online_Entries() {
    ProgressBar1->setRange(0, 10);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    if (!isDatabaseOpen()) {
        gui::message(QStringLiteral("Unable to open database ") + app::Database_Path(), QString(), gui::Icon::None,
                     gui::Buttons::Ok, this);
        ProgressBar1->hide();
        return false;
    }
    if (!mFTP)
        mFTP = makeFtp();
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
    Ftp *ftp = mFTP.get();
    running_ = std::async(std::launch::async, [settings, local, dataFolder, service, ftp, callbacks] {
        return fetchEntriesFile(settings, local, dataFolder, service, *ftp, callbacks);
    });
    cmd_cancel->setEnabled(true);
    cmd_cancel->show();
    poll_->start();
    return true;
}

bool OnlineEntriesWindow::fetchEnded(const FetchResult &result) {
    switch (result.status) {
    case FetchStatus::ServiceNotSetUp:
        gui::message(serviceNotSetUpMessage(), QString(), gui::Icon::None, gui::Buttons::Ok, this);
        ProgressBar1->hide();
        return false;
    case FetchStatus::NotSetUp:
        gui::message(QLatin1String(kNotSetUp), QString(), gui::Icon::None, gui::Buttons::Ok, this);
        ProgressBar1->hide();
        return false;
    case FetchStatus::RequestFailed:
        logFailure(where("Request online entries"), result.requestError);
        gui::message(withWhatToCheck(QLatin1String(kRequestFailed) + result.requestError), QString(),
                     gui::Icon::None, gui::Buttons::Ok, this);
        ProgressBar1->hide();
        return false;
    case FetchStatus::Cancelled:
        lbl_check->setText(QLatin1String(kCancelled));
        ProgressBar1->hide();
        return false;
    case FetchStatus::Done:
        break;
    }
    // A transfer that failed without a failure of its own found no file on
    // the server. Entries of an earlier download not yet loaded are still
    // offered, as such: never as new ones.
    if (!result.downloaded) {
        if (result.ftpError.isEmpty()) {
            lbl_check->clear();
            gui::message(QLatin1String(kNoRegistrations), QString(), gui::Icon::None, gui::Buttons::Ok, this);
        } else {
            logFailure(where("Download online entries"), result.ftpError);
            gui::message(result.localFailure ? result.ftpError : withWhatToCheck(result.ftpError), QString(),
                         gui::Icon::None, gui::Buttons::Ok, this);
            lbl_check->setText(QLatin1String(kCheckFailed));
        }
        if (entriesNotLoaded(db(), competitionId(), result.entriesPath).empty()) {
            ProgressBar1->hide();
            return false;
        }
        earlierOnly_ = true;
    }
    entriesPath_ = result.entriesPath;
    earlierLines_ = result.earlierLines;
    return true;
}

void OnlineEntriesWindow::Load_Entries_File() {
    const QStringList headings = previewHeadings();
    const std::vector<int> widths = previewWidths();
    MSFlexGrid1->clear();
    MSFlexGrid1->setRowCount(0);
    MSFlexGrid1->setColumnCount(int(headings.size()));
    MSFlexGrid1->setHorizontalHeaderLabels(headings);
    for (int c = 0; c < int(widths.size()); ++c) {
        MSFlexGrid1->setColumnHidden(c, widths[size_t(c)] == 0);
        if (widths[size_t(c)] > 0)
            MSFlexGrid1->setColumnWidth(c, px(widths[size_t(c)]));
    }

    const std::optional<EntriesFile> file =
        QFileInfo(entriesPath_).isFile() ? readEntriesFile(entriesPath_) : std::nullopt;
    if (!file) {
        gui::message(QLatin1String(kNoRegistrations), QString(), gui::Icon::None, gui::Buttons::Ok, this);
        return;
    }
    shown_ = newEntries(db(), competitionId(), file->entries);
    // One row per entry in the file and a spare one, as the file's line count gives them.
    MSFlexGrid1->setRowCount(int(file->entries.size()) + 1);
    for (int r = 0; r < int(shown_.size()); ++r) {
        const QStringList cells = shown_[size_t(r)].cells();
        for (int c = 0; c < int(cells.size()); ++c)
            MSFlexGrid1->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    ProgressBar1->setValue(10);
    // Entries of the file's earlier lines came with an earlier download.
    const auto earlier = earlierOnly_ ? qsizetype(shown_.size())
                                      : std::count_if(shown_.begin(), shown_.end(), [this](const OnlineEntry &e) {
                                            return e.line <= earlierLines_ + 1;
                                        });
    const QString fromEarlier = QStringLiteral(" from an earlier download not yet loaded");
    if (earlierOnly_)
        lbl_check->setText((lbl_check->text().isEmpty() ? QString() : lbl_check->text() + QStringLiteral(". ")) +
                           QString::number(earlier) + QStringLiteral(" registrations") + fromEarlier);
    else
        lbl_check->setText(QString::number(qsizetype(shown_.size()) - earlier) +
                           QStringLiteral(" new registrations found") +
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
        Show_Step_Two();
        const auto count = std::count_if(shown_.begin(), shown_.end(),
                                         [](const OnlineEntry &e) { return !e.firstname.isEmpty(); });
        comp_no->setText(QString::number(proposedNumber(db(), competitionId(), int(count))));
    }
    ProgressBar1->hide();
}

void OnlineEntriesWindow::cmd_load_Click() {
    const QString today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    std::vector<int> given;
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
        given = loadEntries(db(), competitionId(), shown_, comp_no->text(), today, unknownCodes);
    } catch (const NumbersRefused &e) {
        // A number the user typed, not a fault: said plainly, nothing logged.
        gui::message(e.reason() + QStringLiteral("\r\nNothing was loaded."), QStringLiteral("Competitor Numbers"),
                     gui::Icon::Exclamation, gui::Buttons::Ok, this);
        comp_no->setFocus();
        comp_no->selectAll();
        return;
    } catch (const LoadError &e) {
        gui::reportFailure(this, place, e,
                           QLatin1String(kLoadError) + QStringLiteral("\r\n") + e.entry() + QStringLiteral(": ") +
                               e.reason() + QStringLiteral("\r\nNothing was loaded."));
        return;
    } catch (const DbError &e) {
        gui::reportFailure(this, place, e,
                           QLatin1String(kLoadError) + QStringLiteral("\r\n") + e.message() +
                               QStringLiteral("\r\nNothing was loaded."));
        return;
    }
    // Which numbers they took, so the dancers' numbers can be handed out.
    lbl_check->setText(QString::number(given.size()) + QStringLiteral(" Records Successfully Loaded") +
                       (given.empty() ? QString() : QStringLiteral(" (") + numbersGiven(given) + QLatin1Char(')')));
    shown_.clear();
    Hide_Step_Two();
}

} // namespace tr::entries
