#include "platform/gui/ReportRender.h"
#include "platform/gui/ScreenFit.h"

#include "platform/Folders.h"
#include "platform/gui/FilePickers.h"
#include "platform/gui/KeyGuard.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"
#include "platform/gui/ReportPreview.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace tr::report {

namespace {

constexpr double kEps = 0.5; // twips: layout arithmetic stays in whole-ish twips
// A list keeps at least this many rows of text on each side of a page break.
constexpr int kKeepRows = 2;

// Fonts are sized in pixels of one twip each, so that measured widths and line
// heights come out in twips whatever the screen; painters scale them to the device.
QFont qtFont(const Font &f) {
    QString family = f.family;
    int weight = f.bold ? QFont::Bold : QFont::Normal;
    // "Arial Black" is Arial at its heaviest weight: ask for that, so the
    // metric-compatible stand-in family serves it as it serves Arial.
    static const QLatin1String kBlack(" Black");
    if (family.endsWith(kBlack, Qt::CaseInsensitive)) {
        family.chop(kBlack.size());
        weight = QFont::Black;
    }
    QFont q(family);
    q.setPixelSize(std::max(1, int(std::lround(f.points * 20))));
    q.setWeight(QFont::Weight(weight));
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
        QFontMetricsF metrics;
        double lineHeight;
    };

    const Metrics &metrics(const Font &f) {
        const auto key = std::make_tuple(f.family, f.points, f.bold, f.italic, f.underline);
        auto it = cache_.find(key);
        if (it == cache_.end()) {
            QFont q = qtFont(f);
            QFontMetricsF m(q);
            it = cache_.emplace(key, Metrics{q, m, m.lineSpacing()}).first;
        }
        return it->second;
    }

    // One caption line broken into the lines it shows in `width` twips, the
    // lines after the first `indent` twips narrower. When it takes more than
    // one, the lines are evened out (the narrowest width that still gives as
    // many lines), so no word is left alone on the last.
    QStringList wrap(const QString &paragraph, const QFont &font, double width, double indent = 0) {
        if (paragraph.isEmpty())
            return {QString()};
        width = std::max(1.0, width);
        // One layout serves every trial width: the text is shaped once.
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, paragraph);
        const Broken full = breakLines(layout, breaks, width, indent);
        if (full.lines.size() < 2)
            return full.lines;
        // Narrower, but never breaking a word the full width kept whole: the
        // width lies between the text's width shared out evenly and its
        // widest line (to within a sixth of a millimetre or so).
        const auto fits = [&](const Broken &b) {
            return b.lines.size() <= full.lines.size() && b.insideWords <= full.insideWords;
        };
        double lo = std::max(0.0, full.naturalWidth / double(full.lines.size()) - indent);
        double hi = std::min(width, full.widestLine + 1);
        while (hi - lo > 10) {
            const double mid = (lo + hi) / 2;
            if (fits(breakLines(layout, breaks, mid, indent)))
                hi = mid;
            else
                lo = mid;
        }
        Broken even = breakLines(layout, breaks, hi, indent);
        return fits(even) ? even.lines : full.lines;
    }

private:
    struct Broken {
        QStringList lines;
        int insideWords = 0; // breaks where no line may break (a word wider than the line)
        double naturalWidth = 0, widestLine = 0; // widestLine: as wide as the label must be (the indent included)
    };

    static Broken breakLines(QTextLayout &layout, QTextBoundaryFinder &breaks, double width, double indent) {
        Broken out;
        const QString &text = layout.text();
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1.0, out.lines.isEmpty() ? width : width - indent));
            if (line.textStart() > 0) {
                breaks.setPosition(line.textStart());
                out.insideWords += breaks.isAtBoundary() ? 0 : 1;
            }
            out.naturalWidth += line.naturalTextWidth();
            out.widestLine = std::max(out.widestLine, line.naturalTextWidth() + (out.lines.isEmpty() ? 0 : indent));
            QString piece = text.mid(line.textStart(), line.textLength());
            while (piece.size() > 1 && piece.back().isSpace())
                piece.chop(1);
            out.lines << piece;
        }
        layout.endLayout();
        return out;
    }

    std::map<std::tuple<QString, double, bool, bool, bool>, Metrics> cache_;
};

// A caption's own lines: it breaks at CR LF, CR or LF.
QStringList paragraphs(const QString &caption) {
    if (caption.isEmpty())
        return {};
    QString text = caption;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

bool blank(const QString &line) { return line.trimmed().isEmpty(); }

// Whether the item puts anything on paper.
bool drawsSomething(const PlacedItem &item) {
    switch (item.kind) {
    case Kind::Label:
        return item.border || std::any_of(item.lines.begin(), item.lines.end(), [](const QString &l) { return !blank(l); });
    case Kind::Image:
        return !item.image.isEmpty();
    case Kind::Line:
    case Kind::Box:
        return true;
    }
    return true;
}

bool drawsSomething(const std::vector<PlacedItem> &items) {
    return std::any_of(items.begin(), items.end(), [](const PlacedItem &i) { return drawsSomething(i); });
}

int textRows(const PlacedItem &item) { return int(std::count(item.rowHasText.begin(), item.rowHasText.end(), true)); }

// A section laid out on its own: items relative to the section's top left
// corner (x already includes the left margin), and its grown height.
struct Band {
    std::vector<PlacedItem> items;
    double height = 0;
};

QString labelText(const Control &c, const DetailRow *row) {
    if (row && !c.field.isEmpty()) {
        const auto it = row->find(c.field);
        return it == row->end() ? QString() : it->second;
    }
    return c.caption;
}

// Text inside a frame keeps this far from its sides.
constexpr double kFramePadding = 60;

double textWidth(const Control &c) { return c.width - (c.border ? 2 * kFramePadding : 0); }

// In a list, the lines a row wraps onto stand in by one em, so that each
// entry's first line is the one that starts at the margin.
double listIndent(const Control &c) { return c.align == Align::Left ? c.font.points * 20 : 0; }

// The lines of every label of a section; a line group's members get their
// rows evened out to the tallest, one line height and a common top.
void layoutLabels(std::vector<Control> &controls, std::vector<PlacedItem> &items, const DetailRow *row,
                  Measurer &measurer) {
    std::map<QString, std::vector<size_t>> groups;
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control &c = controls[i];
        if (c.kind != Kind::Label)
            continue;
        if (!c.lineGroup.isEmpty()) {
            groups[c.lineGroup.toCaseFolded()].push_back(i);
            continue;
        }
        const auto &m = measurer.metrics(c.font);
        PlacedItem &item = items[i];
        item.lineHeight = m.lineHeight;
        const QStringList lines = paragraphs(labelText(c, row));
        item.indent = lines.size() > 1 ? listIndent(c) : 0;
        for (const QString &p : lines) {
            const QStringList wrapped = measurer.wrap(p, m.font, textWidth(c), item.indent);
            item.rowStarts.push_back(int(item.lines.size()));
            item.rowHasText.push_back(!blank(p));
            item.lines += wrapped;
        }
    }
    for (auto &[key, members] : groups) {
        int top = 0, rows = 0;
        double pitch = 0;
        std::vector<QStringList> texts;
        for (size_t i : members) {
            top = std::max(top, controls[i].top);
            pitch = std::max(pitch, measurer.metrics(controls[i].font).lineHeight);
            texts.push_back(paragraphs(labelText(controls[i], row)));
            rows = std::max(rows, int(texts.back().size()));
        }
        for (size_t k = 0; k < members.size(); ++k) {
            Control &c = controls[members[k]];
            // Level with the lowest member; the bottom stays where it was.
            c.height = std::max(0, c.top + c.height - top);
            c.top = top;
            items[members[k]].lineHeight = pitch;
            items[members[k]].indent = listIndent(c);
        }
        for (int r = 0; r < rows; ++r) {
            std::vector<QStringList> wrapped;
            qsizetype tallest = 1;
            bool text = false;
            for (size_t k = 0; k < members.size(); ++k) {
                const Control &c = controls[members[k]];
                const QString p = texts[k].value(r);
                text = text || !blank(p);
                wrapped.push_back(
                    measurer.wrap(p, measurer.metrics(c.font).font, textWidth(c), items[members[k]].indent));
                tallest = std::max(tallest, wrapped.back().size());
            }
            for (size_t k = 0; k < members.size(); ++k) {
                PlacedItem &item = items[members[k]];
                item.rowStarts.push_back(int(item.lines.size()));
                item.rowHasText.push_back(text);
                item.lines += wrapped[k];
                for (qsizetype n = wrapped[k].size(); n < tallest; ++n)
                    item.lines << QString();
            }
        }
    }
}

Band layoutSection(const Section &section, const DetailRow *row, double left, Measurer &measurer) {
    Band band;
    std::vector<Control> controls = section.controls;
    const size_t n = controls.size();
    std::vector<PlacedItem> items(n);
    layoutLabels(controls, items, row, measurer);

    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return controls[a].top < controls[b].top; });

    std::vector<double> shift(n, 0), growth(n, 0);
    double designBottom = 0, newBottom = 0;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = order[k];
        const Control &c = controls[i];
        // Pushed down by every control that lies wholly above it, by as much
        // as that one was itself pushed and grew; so rows stay level.
        for (size_t m = 0; m < k; ++m) {
            const size_t j = order[m];
            const Control &g = controls[j];
            if (g.top + g.height <= c.top)
                shift[i] = std::max(shift[i], shift[j] + growth[j]);
        }
        PlacedItem &item = items[i];
        item.section = section.name;
        item.name = c.name;
        item.kind = c.kind;
        item.font = c.font;
        item.align = c.align;
        item.border = c.border;
        item.colour = c.colour;
        item.image = c.image;
        double height = c.height, designHeight = c.height;
        if (c.kind == Kind::Label) {
            // Every line is shown: the label takes the room its lines need.
            height = std::max<double>(c.height, item.lines.size() * item.lineHeight);
            designHeight = std::max<double>(c.height, item.lineHeight);
        }
        growth[i] = height - c.height;
        item.rect = QRectF(left + c.left, c.top + shift[i], c.width, height);
        designBottom = std::max<double>(designBottom, c.top + designHeight);
        newBottom = std::max(newBottom, item.rect.bottom());
    }
    // The section keeps the space it had below its lowest control.
    const double padding = std::max(0.0, section.height - designBottom);
    band.height = std::max<double>(section.height, newBottom + padding);
    band.items = std::move(items);
    return band;
}

// Where a label's first `row` rows end, from the label's top.
double rowEnd(const PlacedItem &item, size_t row) {
    const int line = row < item.rowStarts.size() ? item.rowStarts[row] : int(item.lines.size());
    return line * item.lineHeight;
}

bool overlapsAcross(const QRectF &a, const QRectF &b) { return a.left() < b.right() && b.left() < a.right(); }

class Paginator {
public:
    Paginator(const Report &report, QSizeF paper) : report_(report), paper_(paper) {}

    std::vector<Page> run() {
        const Layout &l = report_.layout();
        left_ = l.marginLeft;
        top_ = l.marginTop;
        bool rows = false;
        for (const Section &s : l.sections) {
            if (!s.visible)
                continue;
            if (s.kind == SectionKind::PageHeader)
                pageHeader_.push_back(layoutSection(s, nullptr, left_, measurer_));
            else if (s.kind == SectionKind::PageFooter)
                pageFooter_.push_back(layoutSection(s, nullptr, left_, measurer_));
            else if (s.kind == SectionKind::Detail)
                rows = rows || !report_.rows().empty();
        }
        for (const Band &b : pageFooter_)
            footerHeight_ += b.height;
        for (const Band &b : pageHeader_)
            headerHeight_ += b.height;
        bottom_ = paper_.height() - l.marginBottom - footerHeight_;
        // The page header heads the rows' columns on every page; without rows
        // (or when it would fill half a page) it is content, printed once.
        const bool repeat = rows && headerHeight_ <= (bottom_ - top_) / 2;

        newPage();
        repeatHeader_ = repeat; // from here on: page 1 has it after the report header
        for (const Section &s : l.sections)
            if (s.visible && s.kind == SectionKind::ReportHeader)
                place(layoutSection(s, nullptr, left_, measurer_));
        if (repeatHeader_) {
            if (!headerOnPage_) {
                if (headerHeight_ > bottom_ - cursor_ + kEps)
                    newPage();
                else
                    placePageHeader();
            }
        } else {
            for (const Band &b : pageHeader_)
                place(b);
        }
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
        headerOnPage_ = false;
        if (repeatHeader_)
            placePageHeader();
        bodyTop_ = cursor_;
    }

    void placePageHeader() {
        for (const Band &b : pageHeader_) {
            put(b.items, 0, cursor_);
            cursor_ += b.height;
        }
        headerOnPage_ = true;
    }

    void finishPage() {
        double y = bottom_;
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

    // Room for bands on a page that has nothing on it yet.
    double freshRoom() const { return bottom_ - top_ - (repeatHeader_ ? headerHeight_ : 0); }

    void place(const Band &band) {
        std::vector<PlacedItem> items = band.items;
        double height = band.height;
        double offset = 0; // how much of the band earlier pages took
        for (;;) {
            const double avail = bottom_ - cursor_;
            const double remaining = height - offset;
            if (remaining <= avail + kEps) {
                put(items, offset, cursor_);
                cursor_ += remaining;
                return;
            }
            // Blank room at the end of a band never starts a page.
            if (!drawsSomething(items))
                return;
            const bool fresh = cursor_ <= bodyTop_ + kEps;
            if (fresh && avail <= kEps) { // a paper with no room at all: print it as it comes
                put(items, offset, cursor_);
                cursor_ += remaining;
                return;
            }
            if (!fresh && remaining <= freshRoom() + kEps && avail < remaining / 2) {
                newPage();
                continue;
            }
            bool forced = false;
            double cut = findCut(items, offset, offset + avail);
            if (cut <= offset + kEps) {
                if (!fresh) {
                    newPage();
                    continue;
                }
                // Not even a fresh page holds it whole: break between lines.
                forced = true;
                cut = offset + avail;
            }
            height += split(items, offset, cut, forced);
            offset = cut;
            newPage();
        }
    }

    // The lowest place at or above `limit` (band coordinates) where the band
    // may break: between rows of its labels, keeping each list's rows on
    // both sides and each heading with what follows it.
    double findCut(const std::vector<PlacedItem> &items, double offset, double limit) const {
        double cut = limit;
        for (bool changed = true; changed && cut > offset + kEps;) {
            changed = false;
            for (const PlacedItem &item : items) {
                const QRectF &r = item.rect;
                if (r.bottom() <= cut + kEps || r.top() >= cut - kEps || !drawsSomething(item))
                    continue;
                if (item.kind == Kind::Label && item.lineHeight > 0 && !item.border) {
                    if (r.top() + rowEnd(item, item.rowStarts.size()) <= cut + kEps)
                        continue; // its text ends above: only blank room crosses
                    if (splitRow(item, cut) > 0)
                        continue;
                }
                cut = r.top();
                changed = true;
            }
            // A heading stays with the list below it when that one moves on.
            for (const PlacedItem &head : items) {
                if (head.kind != Kind::Label || head.rect.bottom() > cut + kEps || textRows(head) > 1 ||
                    !drawsSomething(head))
                    continue;
                for (const PlacedItem &next : items) {
                    const double gap = next.rect.top() - head.rect.bottom();
                    if (next.rect.top() >= cut - kEps && gap >= -kEps && gap <= head.lineHeight &&
                        overlapsAcross(head.rect, next.rect) && drawsSomething(next)) {
                        cut = head.rect.top();
                        changed = true;
                        break;
                    }
                }
            }
        }
        return cut;
    }

    // The rows of a label that stay above `cut`; 0 when it must move whole.
    static size_t splitRow(const PlacedItem &item, double cut) {
        const int total = textRows(item);
        if (total < 2 * kKeepRows)
            return 0;
        int kept = 0;
        size_t best = 0;
        for (size_t row = 1; row < item.rowStarts.size(); ++row) {
            kept += item.rowHasText[row - 1] ? 1 : 0;
            if (item.rect.top() + rowEnd(item, row) > cut + kEps)
                break;
            if (kept >= kKeepRows && total - kept >= kKeepRows)
                best = row;
        }
        return best;
    }

    // Puts what stands above `cut` on this page and leaves the rest in
    // `items`, starting at `cut`; returns how much taller the band became.
    double split(std::vector<PlacedItem> &items, double offset, double cut, bool forced) {
        std::vector<PlacedItem> here, rest;
        std::vector<bool> moved;
        double push = 0;
        for (PlacedItem &item : items) {
            const double y = item.rect.top(), bottom = item.rect.bottom();
            if (bottom <= cut + kEps) {
                here.push_back(std::move(item));
                continue;
            }
            if (y >= cut - kEps) {
                rest.push_back(std::move(item));
                moved.push_back(false);
                continue;
            }
            if (!drawsSomething(item))
                continue; // blank room across the break
            qsizetype keep = 0;
            if (item.kind == Kind::Label && item.lineHeight > 0 && !item.lines.empty()) {
                if (forced)
                    keep = std::min(item.lines.size(), qsizetype((cut - y + kEps) / item.lineHeight));
                else if (y + rowEnd(item, item.rowStarts.size()) <= cut + kEps)
                    keep = item.lines.size();
                else
                    keep = item.rowStarts[splitRow(item, cut)];
            }
            if (keep >= item.lines.size() && keep > 0) {
                item.rect.setHeight(cut - y); // its lines fit; the blank rest of its box stays behind
                here.push_back(std::move(item));
            } else if (keep > 0) {
                // Lines that fit stay; the others go on at the top of the next page.
                PlacedItem tail = item;
                item.lines = item.lines.mid(0, keep);
                item.rect.setHeight(keep * item.lineHeight);
                tail.lines = tail.lines.mid(keep);
                tail.rect = QRectF(tail.rect.left(), cut, tail.rect.width(), tail.lines.size() * tail.lineHeight);
                const auto firstTail = std::upper_bound(item.rowStarts.begin(), item.rowStarts.end(), int(keep) - 1);
                tail.rowStarts.clear();
                tail.rowHasText.clear();
                for (auto it = firstTail; it != item.rowStarts.end(); ++it) {
                    tail.rowStarts.push_back(*it - int(keep));
                    tail.rowHasText.push_back(item.rowHasText[size_t(it - item.rowStarts.begin())]);
                }
                const size_t headRows = size_t(firstTail - item.rowStarts.begin());
                item.rowStarts.resize(headRows);
                item.rowHasText.resize(headRows);
                push = std::max(push, tail.rect.bottom() - bottom);
                here.push_back(std::move(item));
                rest.push_back(std::move(tail));
                moved.push_back(true);
            } else if (forced && y <= offset + kEps) {
                // Taller than a page and can't be split: it stays, over the edge.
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
        put(here, offset, cursor_);
        items = std::move(rest);
        return push;
    }

    const Report &report_;
    QSizeF paper_;
    Measurer measurer_;
    std::vector<Band> pageHeader_, pageFooter_;
    std::vector<Page> pages_;
    double left_ = 0, top_ = 0, bottom_ = 0, footerHeight_ = 0, headerHeight_ = 0, cursor_ = 0;
    double bodyTop_ = 0; // where this page's bands begin: a page is fresh while nothing stands below it
    bool repeatHeader_ = false, headerOnPage_ = false;
};

QColor colourOf(unsigned rgb) { return QColor::fromRgb(QRgb(0xff000000u | rgb)); }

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

ReportPreview *openPreview(const Report &report, QWidget *parent, bool modal, const FailureContext &where) {
    auto *preview = new ReportPreview(report, parent, where);
    if (modal) {
        preview->setWindowModality(Qt::ApplicationModal);
        gui::guardKeys(*preview);
    }
    gui::keepOnScreen(preview);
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

namespace {

// Where each line of a label is drawn, with its text; blank lines are left out.
template <typename F>
void forEachLine(const PlacedItem &item, Measurer &measurer, F &&f) {
    const QFontMetricsF &m = measurer.metrics(item.font).metrics;
    for (qsizetype i = 0; i < item.lines.size(); ++i) {
        const QString &line = item.lines[i];
        if (blank(line))
            continue;
        const double width = m.horizontalAdvance(line);
        const bool wrapped = !std::binary_search(item.rowStarts.begin(), item.rowStarts.end(), int(i));
        const double pad = item.border ? kFramePadding : 0;
        double x = item.rect.left() + pad + (wrapped ? item.indent : 0);
        if (item.align == Align::Right)
            x = item.rect.right() - pad - width;
        else if (item.align == Align::Center)
            x = item.rect.left() + (item.rect.width() - width) / 2;
        f(i, QRectF(x, item.rect.top() + i * item.lineHeight, width, item.lineHeight), m.ascent());
    }
}

} // namespace

std::vector<TextBox> textBoxes(const Page &page) {
    std::vector<TextBox> out;
    Measurer measurer;
    for (const PlacedItem &item : page.items)
        if (item.kind == Kind::Label)
            forEachLine(item, measurer, [&](qsizetype i, const QRectF &r, double) { out.push_back({&item, i, r}); });
    return out;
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
            forEachLine(item, measurer, [&](qsizetype i, const QRectF &r, double ascent) {
                painter.drawText(QPointF(r.left(), r.top() + ascent), item.lines[i]);
            });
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

namespace {

// The file a print to a file offers, in the folder the dialog offers: named
// for the sheet, by the rule every file the program names follows, so one
// event's sheet is never offered the name of another's.
void offerFileNamed(QPrintDialog &dialog, const QString &name) {
    auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
    if (!file)
        return;
    const QString offered = file->text();
    const QString folder = offered.isEmpty() ? QDir::homePath() : QFileInfo(offered).absolutePath();
    if (const QString path = fileInFolder(folder, name, QStringLiteral(".pdf")); !path.isEmpty())
        file->setText(path);
}

} // namespace

bool printReport(const Report &report, QWidget *parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.documentName());
    printer.setFullPage(true); // our own margins, measured from the paper's edge
    bool accepted = false;
    if (printHook()) {
        accepted = printHook()(printer);
    } else {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        offerFileNamed(dialog, report.documentName());
        // Its "Output file" picker chooses a file and changes none.
        accepted = gui::execChoosingOnly(dialog) == QDialog::Accepted;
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

ReportPreview *showPreview(const Report &report, QWidget *parent, const FailureContext &where) {
    return openPreview(report, parent, false, where);
}

ReportPreview *showPreviewModal(const Report &report, QWidget *parent, const FailureContext &where) {
    return openPreview(report, parent, true, where);
}

ReportOutcome showOrPrint(Report &report, const std::function<void(Report &)> &fill, bool print, QWidget *parent,
                          const SheetOptions &options) {
    try {
        if (!options.subject.isEmpty())
            report.setSubject(options.subject);
        fill(report);
        if (!print) {
            QWidget *owner = options.previewOwner ? options.previewOwner : parent;
            if (options.modal)
                showPreviewModal(report, owner, options.where);
            else
                showPreview(report, owner, options.where);
            return ReportOutcome::Shown;
        }
        return printReport(report, parent) ? ReportOutcome::Printed : ReportOutcome::PrintCancelled;
    } catch (const std::exception &e) {
        FailureContext where = options.where;
        if (where.operation.isEmpty())
            where.operation = (print ? QStringLiteral("Print sheet ") : QStringLiteral("Show sheet ")) + report.title();
        QString text = options.errorText;
        if (options.causeFollows)
            text += QString::fromStdString(e.what());
        gui::reportFailure(parent, where, e, text, options.errorTitle, options.errorIcon);
        return ReportOutcome::Failed;
    }
}

} // namespace tr::report
