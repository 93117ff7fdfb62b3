/*
 * Shows the competition's events as a scrolling column of check boxes under a tool band, and
 * publishes the ticked ones when Go is clicked. onLoad opens the database, then loadEventBoxes
 * builds one box per event, then scrollEventList lays out the panel and its scroll bar. boxes_,
 * events_ and tickedEvents_ share one index, and position 0 of each is a placeholder, so box i
 * always stands for events_[i]. Ticking a box copies its event into tickedEvents_, and goClicked
 * hands the ticked codes to writeSite while the progress bar follows it.
 */
#include "publishing/forms/EventCheckList.h"

#include "platform/gui/MessageBox.h"
#include "ui/forms/Controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace tr::publishing {

namespace {

using tr::ui::px;

// The first text of the failure told both when events cannot be listed and when writing fails.
const QString kCreationError = QStringLiteral("There was an error during HTML creation");

} // namespace

// Only the fixed controls and the hidden template box are built here; the event boxes wait for
// onLoad, once the database is open.
EventCheckList::EventCheckList(const char *name, const QString &caption, EventLabel label, QWidget *parent)
    : tr::ui::ChildWindow(parent), labelKind_(label), caption_(caption) {
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    resize(px(10800), px(8000));

    toolFrame_ = new QGroupBox(this);
    toolFrame_->setObjectName(QStringLiteral("Frame1"));
    toolFrame_->setGeometry(0, 0, px(9855), px(615));
    instructionLabel_ =
        tr::ui::label(toolFrame_, "Label1", QStringLiteral("Select your required events and click \"Go\""),
                      QRect(px(120), px(120), px(3855), px(375)));
    selectAllButton_ =
        tr::ui::textButton(toolFrame_, "CmdSel", QStringLiteral("Select All"),
                           QStringLiteral("Select/ Deselect events"), QRect(px(4080), px(120), px(1215), px(375)));
    QToolButton *go =
        tr::ui::pictureButton(toolFrame_, "CmdRun", QStringLiteral("\"Go\" Create Html Files"), QStyle::SP_MediaPlay);
    // The word the instruction names, beside its picture.
    go->setText(QStringLiteral("Go"));
    go->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    go->setIconSize(QSize(16, 16));
    go->setGeometry(px(5400), px(120), px(900), px(375));
    goButton_ = go;
    progressBar_ = tr::ui::placed<QProgressBar>(toolFrame_, "ProgressBar1", QString(),
                                                QRect(px(7725), px(120), px(2130), px(375)));
    progressBar_->hide();

    eventPanel_ = tr::ui::placed<QWidget>(this, "PicBox", QString(), QRect(px(30), px(675), px(10635), px(30000)));
    scrollBar_ = tr::ui::placed<QScrollBar>(this, "VScroll", QString(), QRect(px(5640), px(720), px(300), px(10305)));
    scrollBar_->setOrientation(Qt::Vertical);
    toolFrame_->raise(); // the scrolled panel passes under the tool band
    fillerLabel_ = tr::ui::label(eventPanel_, "lblFiller", QString(), QRect(0, 0, px(300), px(300)));

    // Element 0: the template of the array, never ticked or shown.
    auto *templ = new QCheckBox(QStringLiteral("Check1"), eventPanel_);
    templ->setObjectName(QStringLiteral("arrayText"));
    templ->setProperty("Index", 0);
    templ->setGeometry(0, 0, px(5055), px(285));
    templ->hide();
    boxes_.push_back(templ);

    onClick(selectAllButton_, QStringLiteral("Select all events"), &EventCheckList::selectAllClicked);
    onClick(goButton_, QStringLiteral("Publish chosen events"), &EventCheckList::goClicked);
    on(scrollBar_, &QScrollBar::valueChanged, QStringLiteral("Scroll event list"), &EventCheckList::scrollEventList);
}

// Null outside the boxes; index 0 is the hidden template.
QCheckBox *EventCheckList::eventBox(int i) const {
    return i >= 0 && i < int(boxes_.size()) ? boxes_[i] : nullptr;
}

void EventCheckList::onLoad() {
    setWindowTitle(competitionName() + QStringLiteral(" - ") + caption_);
    // Without a database nothing is listed or laid out.
    if (!openDatabase())
        return;
    loadEventBoxes();
    scrollEventList();
    // At its designed size the main window would place it where room is left,
    // often partly out of sight.
    maximise();
}

void EventCheckList::loadEventBoxes() {
    // The empty choice at 0 matches the template box, so the third event loaded lands at index 3
    // beside box 3.
    events_.assign(1, EventChoice{});
    try {
        for (const EventChoice &e : Load_Events(db(), competitionId(), labelKind_))
            events_.push_back(e);
    } catch (const tr::DbError &e) {
        // The window stays open with what it could list.
        tellFailure(QStringLiteral("Load events to publish"), e, {kCreationError, QString()});
    }
    // Boxes take their x from the template; box i sits at px(i * 300), so the first is at px(300)
    // and the template's row stays empty.
    const QCheckBox *templ = boxes_[0];
    for (int i = 1; i < int(events_.size()); ++i) {
        auto *box = new QCheckBox(tr::ui::captionText(events_[i].label), eventPanel_);
        box->setObjectName(QStringLiteral("arrayText"));
        box->setProperty("Index", i);
        box->setGeometry(templ->x(), px(i * 300), px(7500), px(285));
        box->show();
        on(box, &QCheckBox::clicked, QStringLiteral("Choose event"), [this, i] { eventBoxClicked(i); });
        boxes_.push_back(box);
    }
    // An empty EventChoice marks a box that is not ticked; selectedCodes reads these slots in list
    // order.
    tickedEvents_.assign(events_.size() + 1, EventChoice{});
    // Room to scroll the last box into view.
    scrollBar_->setRange(0, std::max(0, px(int(events_.size()) * 300 + 600) - scrollBar_->height()));
    scrollBar_->setSingleStep(px(300));
    scrollBar_->setPageStep(std::max(1, scrollBar_->height()));
}

void EventCheckList::eventBoxClicked(int index) {
    // Index 0 is the template and never counts as an event.
    if (index < 1 || index >= int(events_.size()))
        return;
    // An unticked box stores an empty choice, which selectedCodes skips because its label is
    // empty.
    tickedEvents_[index] = boxes_[index]->isChecked() ? events_[index] : EventChoice{};
}

void EventCheckList::selectAllClicked() {
    // The button's text holds the toggle: "Select All" ticks every box, anything else clears them.
    const bool tick = selectAllButton_->text() == QLatin1String("Select All");
    for (int i = 1; i < int(boxes_.size()); ++i) {
        boxes_[i]->setChecked(tick);
        // setChecked does not emit clicked, so the tick is recorded by hand.
        eventBoxClicked(i);
    }
    selectAllButton_->setText(tick ? QStringLiteral("Unselect All") : QStringLiteral("Select All"));
}

QStringList EventCheckList::selectedCodes() const {
    QStringList codes;
    for (const EventChoice &e : tickedEvents_)
        if (!e.label.isEmpty())
            codes << e.code;
    return codes;
}

tr::publishing::Competition EventCheckList::ownCompetition() const {
    return {competitionId(), competitionName(), competitionDate()};
}

void EventCheckList::goClicked() {
    const int n = eventCount();
    // With fewer than two events the bar still has a range to show.
    progressBar_->setRange(1, std::max(n, 1));
    progressBar_->setValue(1);
    progressBar_->show();
    // Gone however the writing ends.
    const auto hideProgress = qScopeGuard([this] { progressBar_->hide(); });
    ExportReport report;
    bool done = false;
    try {
        // The bar follows the callback's first number; the second is ignored.
        done = writeSite(selectedCodes(), [this](int i, int) { progressBar_->setValue(i); }, report);
    } catch (const tr::DbError &e) {
        // A database failure the site writer did not tell itself, told
        // once the bar is gone.
        progressBar_->hide();
        tellFailure(QStringLiteral("Write results"), e, {kCreationError, QString()});
    }
    // Hidden before the summary box; the guard still covers exceptions other than DbError.
    progressBar_->hide();
    // When writing did not finish, or a DbError was caught, no summary is shown and the ticks
    // stay.
    if (!done)
        return;
    // The log keeps every failure with its file; one box tells them all.
    for (const PageFailure &failure : report.failures)
        tr::logFailure(where((failure.file ? QStringLiteral("Write results page ")
                                           : QStringLiteral("Write results index rows of ")) +
                             failure.page),
                       failure.reason);
    // The summary of the whole report, with only an OK button.
    tr::gui::message(Export_Summary(report), QString(), tr::gui::Icon::None, tr::gui::Buttons::Ok, this);
    // After a failure the ticks stay, to run again once the cause is mended.
    if (report.failures.empty())
        closeWindow();
}

void EventCheckList::scrollEventList() {
    // The panel and its bar start below the tool band, never under it.
    const int top = toolFrame_->geometry().bottom() + 1 + px(60);
    // The bar hugs the right edge and runs from the band down to just above the filler label's
    // height.
    scrollBar_->setGeometry(width() - scrollBar_->width(), top, scrollBar_->width(),
                            std::max(0, height() - fillerLabel_->height() - top));
    // The panel moves up by the scroll value, so a value of px(300) hides exactly one box row.
    eventPanel_->setGeometry(0, top - scrollBar_->value(), width() - scrollBar_->width(), eventPanel_->height());
    // The filler keeps to the bottom of the visible part of the panel, in panel coordinates:
    // scroll value plus bar height less px(30).
    fillerLabel_->move(fillerLabel_->x(), scrollBar_->value() + scrollBar_->height() - px(30));
}

void EventCheckList::resizeEvent(QResizeEvent *event) {
    tr::ui::ChildWindow::resizeEvent(event);
    // Each resize lays out again, so the bar and panel follow the new width and height.
    scrollEventList();
}

bool EventCheckList::onUnload() {
    // Events and ticks are dropped before the base class decides whether the window unloads.
    events_.clear();
    tickedEvents_.clear();
    return tr::ui::ChildWindow::onUnload();
}

} // namespace tr::publishing
