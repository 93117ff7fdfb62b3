#pragma once
// The preview window of a report: one page at a time, paging, zoom and Print.

#include "platform/Report.h"
#include "platform/gui/ReportRender.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace tr::report {

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(Report report, QWidget *parent = nullptr);

    const Report &report() const { return report_; }
    const std::vector<Page> &pages() const { return pages_; }
    int pageCount() const { return int(pages_.size()); }
    int currentPage() const { return current_; } // 0-based
    void setPage(int index);
    double zoom() const { return zoom_; }
    void setZoom(double zoom);

protected:
    // Escape closes the preview whichever of its controls has the focus.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    Report report_;
    std::vector<Page> pages_;
    int current_ = 0;
    double zoom_ = 1.0;
    QLabel *view_ = nullptr;
    QLabel *pageLabel_ = nullptr;
    QComboBox *zoomBox_ = nullptr;
    QPushButton *first_ = nullptr, *prev_ = nullptr, *next_ = nullptr, *last_ = nullptr;
};

} // namespace tr::report
