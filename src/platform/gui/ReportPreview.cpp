/*
 * A preview window that shows one page of a report at a time. The pages come from paginate once,
 * at construction. setPage and setZoom clamp their argument and then call refresh, which updates
 * the page label and the paging buttons and paints the current page to an image. Every control's
 * handler is connected through on(), so a throw is logged under the sheet's place and shown with
 * the sheets' error text. The event filter turns pages on Page Up and Page Down, and closes the
 * preview on an Escape press.
 */
#include "platform/gui/ReportPreview.h"

#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"
#include "platform/gui/WidgetTreeWatch.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tr::report {

namespace {
constexpr double kScreenDpi = 96.0;
// Index 2, which is 1.0, matches zoom_'s starting value.
const double kZooms[] = {0.5, 0.75, 1.0, 1.5, 2.0};
} // namespace

ReportPreview::ReportPreview(Report report, QWidget *parent, FailureContext where)
    : QWidget(parent, Qt::Window), report_(std::move(report)), where_(std::move(where)), pages_(paginate(report_)) {
    setObjectName(QStringLiteral("ReportPreview"));
    // Closing the preview, Escape included, deletes it, so a pointer kept by a caller is not valid
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(report_.title());

    auto *bar = new QHBoxLayout;
    auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        bar->addWidget(b);
        return b;
    };
    first_ = button("cmdFirst", QStringLiteral("|<"));
    prev_ = button("cmdPrevious", QStringLiteral("<"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("lblPage"));
    bar->addWidget(pageLabel_);
    next_ = button("cmdNext", QStringLiteral(">"));
    last_ = button("cmdLast", QStringLiteral(">|"));
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("cboZoom"));
    for (double z : kZooms)
        zoomBox_->addItem(QStringLiteral("%1%").arg(int(std::lround(z * 100))), z);
    // This is set before the zoom list is connected, so the change runs no handler.
    zoomBox_->setCurrentIndex(2);
    bar->addWidget(zoomBox_);
    QPushButton *print = button("cmdPrint", QStringLiteral("&Print..."));
    bar->addStretch();

    view_ = new QLabel(this);
    view_->setObjectName(QStringLiteral("pageView"));
    view_->setAlignment(Qt::AlignCenter);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(view_);
    scroll->setWidgetResizable(true);
    scroll->setBackgroundRole(QPalette::Dark);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll, 1);

    const QString sheet = report_.title();
    on(first_, &QPushButton::clicked, QStringLiteral("Show first page of ") + sheet, [this] { setPage(0); });
    on(prev_, &QPushButton::clicked, QStringLiteral("Show previous page of ") + sheet,
       [this] { setPage(current_ - 1); });
    on(next_, &QPushButton::clicked, QStringLiteral("Show next page of ") + sheet, [this] { setPage(current_ + 1); });
    on(last_, &QPushButton::clicked, QStringLiteral("Show last page of ") + sheet,
       [this] { setPage(pageCount() - 1); });
    on(zoomBox_, &QComboBox::currentIndexChanged, QStringLiteral("Zoom ") + sheet,
       [this](int i) { setZoom(zoomBox_->itemData(i).toDouble()); });
    on(print, &QPushButton::clicked, QStringLiteral("Print sheet ") + sheet, [this] { printReport(report_, this); });

    resize(900, 1000);
    // This gives page 0 its label, button states and image before the window is shown.
    refresh();
    // Seen before the controls: the zoom list would take Escape as a search,
    // and Page Down as a zoom.
    new gui::WidgetTreeWatch(this, this);
}

FailureContext ReportPreview::place(const QString &operation) const {
    FailureContext at = where_;
    at.operation = operation;
    return at;
}

gui::FailureMessage ReportPreview::failureMessage() {
    return {QString::fromLatin1(kReportErrorText), QString::fromLatin1(kReportErrorTitle), gui::Icon::Exclamation};
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event) {
    // Every event is seen, releases too, so that acts() can tell a fresh press from a repeat.
    presses_.see(*event);
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !isVisible())
        return QWidget::eventFilter(watched, event);
    auto *w = static_cast<QWidget *>(watched);
    if (w != this && !isAncestorOf(w))
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        // On a press, not its repeats: a held Escape closes the preview, not
        // the window under it too.
        if (presses_.acts(*key))
            close();
        // A repeated Escape is still swallowed, so it never reaches the control that has the
        // focus.
        return true;
    // The pages turn from whichever control has the keys, the zoom list too.
    case Qt::Key_PageDown:
        setPage(current_ + 1);
        return true;
    case Qt::Key_PageUp:
        setPage(current_ - 1);
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void ReportPreview::setPage(int index) {
    // For example, with 3 pages setPage(5) gives 2; with no pages max(0, -1) keeps it at 0.
    current_ = std::clamp(index, 0, std::max(0, pageCount() - 1));
    refresh();
}

void ReportPreview::setZoom(double zoom) {
    zoom_ = std::clamp(zoom, 0.1, 4.0);
    refresh();
}

void ReportPreview::refresh() {
    // With no pages the label reads "Page 1 of 0" and all four paging buttons are disabled.
    pageLabel_->setText(QStringLiteral("Page %1 of %2").arg(current_ + 1).arg(pageCount()));
    first_->setEnabled(current_ > 0);
    prev_->setEnabled(current_ > 0);
    next_->setEnabled(current_ + 1 < pageCount());
    last_->setEnabled(current_ + 1 < pageCount());
    if (pages_.empty()) {
        view_->clear();
        return;
    }
    // Twips become screen pixels: 1440 twips to the inch and 96 pixels to the inch, so at 100%
    // 1440 twips draw as 96 pixels, and at 200% as 192.
    const double scale = zoom_ * kScreenDpi / 1440.0;
    // Rounding up keeps a part pixel at the page's edge.
    QImage image(int(std::ceil(kA4Twips.width() * scale)), int(std::ceil(kA4Twips.height() * scale)),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    paintPage(painter, pages_[size_t(current_)]);
    // The painter must end before the image is copied into the pixmap.
    painter.end();
    view_->setPixmap(QPixmap::fromImage(image));
}

} // namespace tr::report
