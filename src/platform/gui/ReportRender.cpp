#include "platform/gui/ReportRender.h"

#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportPreview.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace tr::report {

namespace {

constexpr double kEps = 0.5; // twips: layout arithmetic stays in whole-ish twips

// Fonts are sized in pixels of one twip each, so that measured widths and line
// heights come out in twips whatever the screen; painters scale them to the device.
QFont qtFont(const Font &f) {
    QFont q(f.family);
    q.setPixelSize(std::max(1, int(std::lround(f.points * 20))));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

// Font metrics and wrapping, cached per font for one layout run.
class Measurer {
public:
    struct Metrics {
        QFont font;
        double lineHeight;
    };

    const Metrics &metrics(const Font &f) {
        const auto key = std::make_tuple(f.family, f.points, f.bold, f.italic, f.underline);
        auto it = cache_.find(key);
        if (it == cache_.end()) {
            QFont q = qtFont(f);
            it = cache_.emplace(key, Metrics{q, QFontMetricsF(q).lineSpacing()}).first;
        }
        return it->second;
    }

    // The caption broken into the lines it shows in `width` twips: at its own
    // line breaks (CR LF, CR or LF) and, within a line, at word boundaries.
    QStringList wrap(const QString &caption, const QFont &font, double width) {
        QStringList out;
        if (caption.isEmpty())
            return out;
        QString text = caption;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
            if (paragraph.isEmpty()) {
                out << QString();
                continue;
            }
            QTextLayout layout(paragraph, font);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(std::max(1.0, width));
                QString piece = paragraph.mid(line.textStart(), line.textLength());
                while (piece.size() > 1 && piece.back().isSpace())
                    piece.chop(1);
                out << piece;
            }
            layout.endLayout();
        }
        return out;
    }

private:
    std::map<std::tuple<QString, double, bool, bool, bool>, Metrics> cache_;
};

// A section laid out on its own: items relative to the section's top left
// corner (x already includes the left margin), and its grown height.
struct Band {
    std::vector<PlacedItem> items;
    double height = 0;
};

Band layoutSection(const Section &section, const DetailRow *row, double left, Measurer &measurer) {
    Band band;
    const size_t n = section.controls.size();
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return section.controls[a].top < section.controls[b].top; });

    std::vector<double> shift(n, 0), growth(n, 0);
    double designBottom = 0, newBottom = 0;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = order[k];
        const Control &c = section.controls[i];
        // Pushed down by every control that lies wholly above it, by as much
        // as that one was itself pushed and grew; so rows stay level.
        for (size_t m = 0; m < k; ++m) {
            const size_t j = order[m];
            const Control &g = section.controls[j];
            if (g.top + g.height <= c.top)
                shift[i] = std::max(shift[i], shift[j] + growth[j]);
        }
        PlacedItem item;
        item.section = section.name;
        item.name = c.name;
        item.kind = c.kind;
        item.font = c.font;
        item.align = c.align;
        item.border = c.border;
        item.colour = c.colour;
        item.image = c.image;
        double height = c.height;
        if (c.kind == Kind::Label) {
            QString text = c.caption;
            if (row && !c.field.isEmpty()) {
                const auto it = row->find(c.field);
                text = it == row->end() ? QString() : it->second;
            }
            const auto &m = measurer.metrics(c.font);
            item.lineHeight = m.lineHeight;
            item.lines = measurer.wrap(text, m.font, c.width);
            const double needed = item.lines.size() * m.lineHeight;
            if (c.canGrow) {
                height = std::max<double>(c.height, needed);
            } else {
                // A fixed label shows what fits, and at least its first line.
                const auto fits = std::max<qsizetype>(1, qsizetype((c.height + kEps) / m.lineHeight));
                if (item.lines.size() > fits)
                    item.lines = item.lines.mid(0, fits);
            }
        }
        growth[i] = height - c.height;
        item.rect = QRectF(left + c.left, c.top + shift[i], c.width, height);
        designBottom = std::max<double>(designBottom, c.top + c.height);
        newBottom = std::max(newBottom, item.rect.bottom());
        band.items.push_back(std::move(item));
    }
    // The section keeps the space it had below its lowest control.
    const double padding = std::max(0.0, section.height - designBottom);
    band.height = std::max<double>(section.height, newBottom + padding);
    return band;
}

class Paginator {
public:
    Paginator(const Report &report, QSizeF paper) : report_(report), paper_(paper) {}

    std::vector<Page> run() {
        const Layout &l = report_.layout();
        left_ = l.marginLeft;
        top_ = l.marginTop;
        for (const Section &s : l.sections) {
            if (!s.visible)
                continue;
            if (s.kind == SectionKind::PageHeader)
                pageHeader_.push_back(layoutSection(s, nullptr, left_, measurer_));
            else if (s.kind == SectionKind::PageFooter)
                pageFooter_.push_back(layoutSection(s, nullptr, left_, measurer_));
        }
        footerHeight_ = 0;
        for (const Band &b : pageFooter_)
            footerHeight_ += b.height;
        bottom_ = paper_.height() - l.marginBottom - footerHeight_;

        newPage();
        // Report headers first, then the page headers, which every later page
        // starts with (so a report header that ran over has had them already).
        for (const Section &s : l.sections)
            if (s.visible && s.kind == SectionKind::ReportHeader)
                place(layoutSection(s, nullptr, left_, measurer_));
        if (pages_.size() == 1)
            placePageHeaders();
        for (const Section &s : l.sections) {
            if (!s.visible || s.kind != SectionKind::Detail)
                continue;
            for (const DetailRow &row : report_.rows())
                place(layoutSection(s, &row, left_, measurer_));
        }
        for (const Section &s : l.sections)
            if (s.visible && s.kind == SectionKind::ReportFooter)
                place(layoutSection(s, nullptr, left_, measurer_));
        finishPage();
        return std::move(pages_);
    }

private:
    void newPage() {
        if (!pages_.empty())
            finishPage();
        pages_.emplace_back();
        cursor_ = top_;
        if (pages_.size() > 1)
            placePageHeaders();
        empty_ = true;
    }

    void placePageHeaders() {
        for (const Band &b : pageHeader_) {
            put(b.items, 0, cursor_);
            cursor_ += b.height;
        }
    }

    void finishPage() {
        double y = paper_.height() - report_.layout().marginBottom - footerHeight_;
        for (const Band &b : pageFooter_) {
            put(b.items, 0, y);
            y += b.height;
        }
    }

    void put(const std::vector<PlacedItem> &items, double offset, double at) {
        for (PlacedItem item : items) {
            item.rect.moveTop(at + item.rect.top() - offset);
            pages_.back().items.push_back(std::move(item));
        }
    }

    bool pageIsFresh() const { return empty_; }
    // Room for bands on a page after the first.
    double freshRoom() const {
        double headers = 0;
        for (const Band &b : pageHeader_)
            headers += b.height;
        return bottom_ - top_ - headers;
    }

    void place(Band band) {
        if (band.items.empty() && band.height <= 0)
            return;
        std::vector<PlacedItem> items = std::move(band.items);
        double height = band.height;
        double offset = 0; // how much of the band earlier pages took
        for (;;) {
            const double avail = bottom_ - cursor_;
            if (height - offset <= avail + kEps) {
                put(items, offset, cursor_);
                cursor_ += height - offset;
                empty_ = false;
                return;
            }
            // A band that fits a fresh page moves there whole.
            if (!pageIsFresh() && height - offset <= freshRoom() + kEps) {
                newPage();
                continue;
            }
            if (avail <= kEps) {
                if (pageIsFresh()) { // nothing fits even a fresh page: print it over the edge
                    put(items, offset, cursor_);
                    cursor_ += height - offset;
                    empty_ = false;
                    return;
                }
                newPage();
                continue;
            }
            // Split the band at the foot of this page.
            const double cut = offset + avail;
            std::vector<PlacedItem> here, rest;
            std::vector<bool> moved;
            double push = 0;
            for (PlacedItem &item : items) {
                const double y = item.rect.top(), bottom = item.rect.bottom();
                if (bottom <= cut + kEps) {
                    here.push_back(std::move(item));
                } else if (y >= cut - kEps) {
                    rest.push_back(std::move(item));
                    moved.push_back(false);
                } else if (item.kind == Kind::Label && item.lineHeight > 0 &&
                           qsizetype((cut - y + kEps) / item.lineHeight) >= 1 &&
                           qsizetype((cut - y + kEps) / item.lineHeight) < item.lines.size()) {
                    // Lines that fit stay; the others go on at the top of the next page.
                    const qsizetype k = qsizetype((cut - y + kEps) / item.lineHeight);
                    PlacedItem tail = item;
                    item.lines = item.lines.mid(0, k);
                    item.rect.setHeight(k * item.lineHeight);
                    tail.lines = tail.lines.mid(k);
                    tail.rect = QRectF(tail.rect.left(), cut, tail.rect.width(), tail.lines.size() * tail.lineHeight);
                    push = std::max(push, tail.rect.bottom() - bottom);
                    here.push_back(std::move(item));
                    rest.push_back(std::move(tail));
                    moved.push_back(true);
                } else if (y <= offset + kEps) {
                    // Starts at the top of the page and can't be split: it stays, over the edge.
                    here.push_back(std::move(item));
                } else {
                    push = std::max(push, cut - y);
                    item.rect.moveTop(cut);
                    rest.push_back(std::move(item));
                    moved.push_back(true);
                }
            }
            for (size_t i = 0; i < rest.size(); ++i)
                if (!moved[i])
                    rest[i].rect.translate(0, push);
            height += push;
            put(here, offset, cursor_);
            items = std::move(rest);
            offset = cut;
            newPage();
        }
    }

    const Report &report_;
    QSizeF paper_;
    Measurer measurer_;
    std::vector<Band> pageHeader_, pageFooter_;
    std::vector<Page> pages_;
    double left_ = 0, top_ = 0, bottom_ = 0, footerHeight_ = 0, cursor_ = 0;
    bool empty_ = true;
};

QColor colourOf(unsigned rgb) { return QColor::fromRgb(QRgb(0xff000000u | rgb)); }

Qt::Alignment alignmentOf(Align a) {
    switch (a) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

PrintDialogHook &printHook() {
    static PrintDialogHook hook;
    return hook;
}

// Paints `pages` on a painter already begun on a paged device whose
// coordinates are scaled to twips; `next` starts each following page.
void paintPages(QPainter &painter, const std::vector<Page> &pages, int from, int to,
                const std::function<bool()> &next) {
    for (int i = from; i <= to; ++i) {
        if (i > from && !next())
            throw ReportError(QStringLiteral("Unable to start a new page"));
        paintPage(painter, pages[size_t(i)]);
    }
}

ReportPreview *openPreview(const Report &report, QWidget *parent, bool modal) {
    auto *preview = new ReportPreview(report, parent);
    if (modal)
        preview->setWindowModality(Qt::ApplicationModal);
    preview->show();
    preview->raise();
    preview->activateWindow();
    return preview;
}

} // namespace

std::vector<const PlacedItem *> Page::find(const QString &name) const {
    std::vector<const PlacedItem *> out;
    for (const PlacedItem &item : items)
        if (item.name.compare(name, Qt::CaseInsensitive) == 0)
            out.push_back(&item);
    return out;
}

std::vector<Page> paginate(const Report &report, QSizeF paperTwips) {
    return Paginator(report, paperTwips).run();
}

void paintPage(QPainter &painter, const Page &page) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    Measurer measurer;
    for (const PlacedItem &item : page.items) {
        const QColor colour = colourOf(item.colour);
        switch (item.kind) {
        case Kind::Label: {
            painter.setFont(measurer.metrics(item.font).font);
            painter.setPen(colour);
            const Qt::Alignment align = alignmentOf(item.align) | Qt::AlignTop;
            for (qsizetype i = 0; i < item.lines.size(); ++i) {
                const QRectF lineRect(item.rect.left(), item.rect.top() + i * item.lineHeight, item.rect.width(),
                                      item.lineHeight);
                painter.drawText(lineRect, int(align | Qt::TextSingleLine | Qt::TextDontClip), item.lines[i]);
            }
            if (item.border) {
                painter.setPen(QPen(colour, 15));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(item.rect);
            }
            break;
        }
        case Kind::Line:
            painter.setPen(QPen(colour, 15));
            painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
            break;
        case Kind::Box:
            painter.setPen(QPen(colour, 15));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(item.rect);
            break;
        case Kind::Image: {
            if (item.image.isEmpty())
                break;
            const QImage image(item.image);
            if (!image.isNull())
                painter.drawImage(item.rect, image);
            break;
        }
        }
    }
    painter.restore();
}

void renderPdf(const Report &report, const QString &path) {
    const std::vector<Page> pages = paginate(report, kA4Twips);
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1440); // one device unit per twip
    writer.setTitle(report.title());
    writer.setCreator(QStringLiteral("Tallyreel"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("Unable to write ") + path);
    paintPages(painter, pages, 0, int(pages.size()) - 1, [&] { return writer.newPage(); });
    if (!painter.end())
        throw ReportError(QStringLiteral("Unable to write ") + path);
}

void setPrintDialogHook(PrintDialogHook hook) { printHook() = std::move(hook); }

ScriptedPrintDialog::ScriptedPrintDialog(PrintDialogHook hook) : previous_(std::move(printHook())) {
    printHook() = std::move(hook);
}

ScriptedPrintDialog::~ScriptedPrintDialog() { printHook() = std::move(previous_); }

bool printReport(const Report &report, QWidget *parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title());
    printer.setFullPage(true); // our own margins, measured from the paper's edge
    bool accepted = false;
    if (printHook()) {
        accepted = printHook()(printer);
    } else {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return false;

    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Point).size() * 20.0;
    const std::vector<Page> pages = paginate(report, paper);
    int from = 0, to = int(pages.size()) - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::clamp(printer.fromPage() - 1, 0, to);
        to = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : to, from, to);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Unable to print ") + report.title());
    const double scale = printer.resolution() / 1440.0;
    painter.scale(scale, scale);
    paintPages(painter, pages, from, to, [&] { return printer.newPage(); });
    painter.end();
    return true;
}

ReportPreview *showPreview(const Report &report, QWidget *parent) { return openPreview(report, parent, false); }

ReportPreview *showPreviewModal(const Report &report, QWidget *parent) { return openPreview(report, parent, true); }

ReportOutcome showOrPrint(Report &report, const std::function<void(Report &)> &fill, bool print, QWidget *parent,
                          const QString &errorText, const QString &errorTitle) {
    try {
        fill(report);
        if (!print) {
            showPreview(report, parent);
            return ReportOutcome::Shown;
        }
        return printReport(report, parent) ? ReportOutcome::Printed : ReportOutcome::PrintCancelled;
    } catch (const std::exception &) {
        gui::message(errorText, errorTitle, gui::Icon::Exclamation, gui::Buttons::Ok, parent);
        return ReportOutcome::Failed;
    }
}

} // namespace tr::report
