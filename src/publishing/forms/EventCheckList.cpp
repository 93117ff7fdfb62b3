#include "publishing/forms/EventCheckList.h"

#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"
#include "ui/forms/Controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace tr::publishing {

namespace {

using tr::ui::px;

const QString kCreationError = QStringLiteral("There was an error during HTML creation");

} // namespace

EventCheckList::EventCheckList(const char *name, const QString &caption, EventLabel label, QWidget *parent)
    : tr::ui::ChildWindow(parent), labelKind_(label) {
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    resize(px(10800), px(8000));

    Frame1_ = new QGroupBox(this);
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    Frame1_->setGeometry(0, 0, px(9855), px(615));
    Label1_ = tr::ui::label(Frame1_, "Label1", QStringLiteral("Select your required events and click \"Go\""),
                            QRect(px(120), px(120), px(3855), px(375)));
    CmdSel_ = tr::ui::textButton(Frame1_, "CmdSel", QStringLiteral("Select All"), QStringLiteral("Select/ Deselect events"),
                                 QRect(px(4080), px(120), px(1215), px(375)));
    QToolButton *go = tr::ui::pictureButton(Frame1_, "CmdRun", QStringLiteral("\"Go\" Create Html Files"), QStyle::SP_MediaPlay);
    // The word the instruction names, beside its picture.
    go->setText(QStringLiteral("Go"));
    go->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    go->setIconSize(QSize(16, 16));
    go->setGeometry(px(5400), px(120), px(900), px(375));
    CmdRun_ = go;
    ProgressBar1_ = tr::ui::placed<QProgressBar>(Frame1_, "ProgressBar1", QString(),
                                                 QRect(px(7725), px(120), px(2130), px(375)));
    ProgressBar1_->hide();

    PicBox_ = tr::ui::placed<QWidget>(this, "PicBox", QString(), QRect(px(30), px(675), px(10635), px(30000)));
    VScroll_ = tr::ui::placed<QScrollBar>(this, "VScroll", QString(), QRect(px(5640), px(720), px(300), px(10305)));
    VScroll_->setOrientation(Qt::Vertical);
    Frame1_->raise(); // the scrolled panel passes under the tool band
    lblFiller_ = tr::ui::label(PicBox_, "lblFiller", QString(), QRect(0, 0, px(300), px(300)));

    // Element 0: the template of the array, never ticked or shown.
    auto *templ = new QCheckBox(QStringLiteral("Check1"), PicBox_);
    templ->setObjectName(QStringLiteral("arrayText"));
    templ->setProperty("Index", 0);
    templ->setGeometry(0, 0, px(5055), px(285));
    templ->hide();
    boxes_.push_back(templ);

    connect(CmdSel_, &QAbstractButton::clicked, this, &EventCheckList::CmdSel_Click);
    connect(CmdRun_, &QAbstractButton::clicked, this, &EventCheckList::CmdRun_Click);
    connect(VScroll_, &QScrollBar::valueChanged, this, &EventCheckList::Scroll_Group_List);
}

QCheckBox *EventCheckList::arrayText(int i) const {
    return i >= 0 && i < int(boxes_.size()) ? boxes_[i] : nullptr;
}

void EventCheckList::onLoad() {
    if (!openDatabase())
        return;
    Load_Group_Checkboxes();
    Scroll_Group_List();
    // At its designed size the main window would place it where room is left,
    // often partly out of sight.
    maximise();
}

void EventCheckList::Load_Group_Checkboxes() {
    allGroups_.assign(1, EventChoice{});
    try {
        for (const EventChoice &e : Load_Events(db(), competitionId(), labelKind_))
            allGroups_.push_back(e);
    } catch (const tr::DbError &e) {
        // The window stays open with what it could list.
        tr::gui::reportFailure(this, where("Load events to publish"), e, kCreationError);
    }
    const QCheckBox *templ = boxes_[0];
    for (int i = 1; i < int(allGroups_.size()); ++i) {
        auto *box = new QCheckBox(tr::ui::captionText(allGroups_[i].label), PicBox_);
        box->setObjectName(QStringLiteral("arrayText"));
        box->setProperty("Index", i);
        box->setGeometry(templ->x(), px(i * 300), px(7500), px(285));
        box->show();
        connect(box, &QCheckBox::clicked, this, [this, i] { arrayText_Click(i); });
        boxes_.push_back(box);
    }
    selectedGroups_.assign(allGroups_.size() + 1, EventChoice{});
    // Room to scroll the last box into view.
    VScroll_->setRange(0, std::max(0, px(int(allGroups_.size()) * 300 + 600) - VScroll_->height()));
    VScroll_->setSingleStep(px(300));
    VScroll_->setPageStep(std::max(1, VScroll_->height()));
}

void EventCheckList::arrayText_Click(int index) {
    if (index < 1 || index >= int(allGroups_.size()))
        return;
    selectedGroups_[index] = boxes_[index]->isChecked() ? allGroups_[index] : EventChoice{};
}

void EventCheckList::CmdSel_Click() {
    const bool tick = CmdSel_->text() == QLatin1String("Select All");
    for (int i = 1; i < int(boxes_.size()); ++i) {
        boxes_[i]->setChecked(tick);
        arrayText_Click(i);
    }
    CmdSel_->setText(tick ? QStringLiteral("Unselect All") : QStringLiteral("Select All"));
}

QStringList EventCheckList::Selected_Codes() const {
    QStringList codes;
    for (const EventChoice &e : selectedGroups_)
        if (!e.label.isEmpty())
            codes << e.code;
    return codes;
}

tr::publishing::Competition EventCheckList::ownCompetition() const {
    return {competitionId(), competitionName(), competitionDate()};
}

void EventCheckList::CmdRun_Click() {
    const int n = eventCount();
    // With fewer than two events the bar still has a range to show.
    ProgressBar1_->setRange(1, std::max(n, 1));
    ProgressBar1_->setValue(1);
    ProgressBar1_->show();
    ExportReport report;
    bool done = false;
    try {
        done = Write_Site(Selected_Codes(), [this](int i, int) { ProgressBar1_->setValue(i); }, report);
    } catch (const tr::DbError &e) {
        tr::gui::reportFailure(this, where("Write results"), e, kCreationError);
    }
    ProgressBar1_->hide();
    if (!done)
        return;
    // The log keeps every failure with its file; one box tells them all.
    for (const PageFailure &failure : report.failures)
        tr::logFailure(where((failure.file ? QStringLiteral("Write results page ")
                                           : QStringLiteral("Write results index rows of ")) +
                             failure.page),
                       failure.reason);
    tr::gui::message(Export_Summary(report), QString(), tr::gui::Icon::None, tr::gui::Buttons::Ok, this);
    // After a failure the ticks stay, to run again once the cause is mended.
    if (report.failures.empty())
        closeWindow();
}

void EventCheckList::Scroll_Group_List() {
    // The panel and its bar start below the tool band, never under it.
    const int top = Frame1_->geometry().bottom() + 1 + px(60);
    VScroll_->setGeometry(width() - VScroll_->width(), top, VScroll_->width(),
                          std::max(0, height() - lblFiller_->height() - top));
    PicBox_->setGeometry(0, top - VScroll_->value(), width() - VScroll_->width(), PicBox_->height());
    lblFiller_->move(lblFiller_->x(), VScroll_->value() + VScroll_->height() - px(30));
}

void EventCheckList::resizeEvent(QResizeEvent *event) {
    tr::ui::ChildWindow::resizeEvent(event);
    Scroll_Group_List();
}

bool EventCheckList::onUnload() {
    allGroups_.clear();
    selectedGroups_.clear();
    return tr::ui::ChildWindow::onUnload();
}

} // namespace tr::publishing
