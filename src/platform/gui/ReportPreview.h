#pragma once
// The preview window of a report: one page at a time, paging, zoom and Print.

#include "platform/FailureLog.h"
#include "platform/Report.h"
#include "platform/gui/KeyPresses.h"
#include "platform/gui/ReportFailure.h"
#include "platform/gui/ReportRender.h"

#include <QWidget>

#include <functional>
#include <utility>

class QComboBox;
class QLabel;
class QPushButton;

namespace tr::report {

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    // `where` is the competition and event the sheet is of: a failure of
    // the preview is logged there, under its own operation.
    explicit ReportPreview(Report report, QWidget *parent = nullptr, FailureContext where = {});

    const Report &report() const { return report_; }
    const std::vector<Page> &pages() const { return pages_; }
    int pageCount() const { return int(pages_.size()); }
    int currentPage() const { return current_; } // 0-based
    void setPage(int index);
    double zoom() const { return zoom_; }
    void setZoom(double zoom);

protected:
    // Escape closes the preview, and Page Up and Page Down turn its pages,
    // whichever of its controls has the focus.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The one way the preview connects a handler: `handler` runs on `signal`
    // of `sender` under gui::attempt, logged under `operation` at the
    // sheet's place and told with the sheets' error, so nothing it meets
    // goes past the preview.
    template <typename Sender, typename Signal, typename Handler>
    void on(Sender *sender, Signal signal, const QString &operation, Handler handler) {
        gui::connectGuarded(
            sender, signal, this,
            [this, operation](const std::function<void()> &step) {
                gui::attempt(this, place(operation), failureMessage(), step);
            },
            std::move(handler));
    }
    FailureContext place(const QString &operation) const;
    static gui::FailureMessage failureMessage();
    void refresh();

    Report report_;
    FailureContext where_;
    std::vector<Page> pages_;
    int current_ = 0;
    double zoom_ = 1.0;
    QLabel *view_ = nullptr;
    QLabel *pageLabel_ = nullptr;
    QComboBox *zoomBox_ = nullptr;
    QPushButton *first_ = nullptr, *prev_ = nullptr, *next_ = nullptr, *last_ = nullptr;
    // Its keys pressed and released: Escape acts on a press, not its repeats.
    gui::KeyPresses presses_;
};

} // namespace tr::report
