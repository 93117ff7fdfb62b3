#pragma once
// A banded report as the printed sheets need it: named sections of named
// controls (labels, lines, boxes, images) placed in twips, plus the rows of
// the detail band. The model holds no widgets; rendering to a preview, a
// printer or a PDF lives in platform/gui/ReportRender.h.
//
// A report keeps its layout and starts from it on every fill (reset), so
// nothing of an earlier fill is printed again.

#include "platform/Failure.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tr::report {

class ReportError : public Failure {
public:
    explicit ReportError(const QString &message) : Failure(message) {}
};

struct Font {
    QString family = QStringLiteral("Arial");
    double points = 8.25;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

enum class Align { Left, Center, Right };
enum class Kind { Label, Line, Box, Image };

// Positions and sizes are in twips (1/1440 inch), measured from the
// section's top left corner inside the page margins.
struct Control {
    Kind kind = Kind::Label;
    QString name;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QString caption;         // labels: the text shown
    Font font;               // labels
    Align align = Align::Left;
    // A label that grows downwards to fit its text. The renderer never drops a
    // line: a fixed label whose text needs more lines than its box holds
    // grows as well, so this records the layout's intent.
    bool canGrow = false;
    bool border = false;     // labels: a solid frame round the label
    unsigned colour = 0;     // 0xRRGGBB of the text, line or frame
    QString image;           // images: a file path; empty draws nothing
    QString field;           // detail band: the row value this label shows
    // Labels of one section with the same group are lists filled line for
    // line (numbers, names, towns): their lines stay level, a line that wraps
    // in one of them makes the whole row taller, and a page breaks between
    // rows only.
    QString lineGroup;
};

enum class SectionKind { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter };

struct Section {
    QString name;
    SectionKind kind = SectionKind::Detail;
    int height = 0;          // twips
    bool visible = true;
    std::vector<Control> controls;
};

struct Layout {
    QString title;           // the preview window's caption
    int width = 0;           // printable width, twips
    int marginLeft = 800;
    int marginRight = 800;
    int marginTop = 800;
    int marginBottom = 800;
    std::vector<Section> sections;
};

// One detail row: a value per field name (see Control::field).
using DetailRow = std::map<QString, QString>;

class Report {
public:
    Report() = default;
    explicit Report(Layout layout);

    // Back to the layout's design captions, with no detail rows.
    void reset();

    const QString &title() const { return current_.title; }
    // What the sheet is of (an event's name), named beside its title where
    // the sheet is saved to a file; reset() keeps it.
    void setSubject(const QString &subject) { subject_ = subject; }
    const QString &subject() const { return subject_; }
    // The title, then " - " and the subject when there is one.
    QString documentName() const;
    const Layout &layout() const { return current_; }
    const std::vector<Section> &sections() const { return current_.sections; }

    // Sections and controls are found by name without regard to case;
    // a name that isn't there throws ReportError naming it.
    Section &section(const QString &name);
    const Section &section(const QString &name) const;
    Control &control(const QString &section, const QString &name);
    const Control &control(const QString &section, const QString &name) const;
    // The same, searching every section (names are unique within a report).
    Control &control(const QString &name);
    const Control &control(const QString &name) const;

    void setCaption(const QString &section, const QString &name, const QString &text);
    void setCaption(const QString &name, const QString &text);
    QString caption(const QString &section, const QString &name) const;
    QString caption(const QString &name) const;

    void addRow(DetailRow row) { rows_.push_back(std::move(row)); }
    const std::vector<DetailRow> &rows() const { return rows_; }

    // Every label as ("Section.Control", caption), in layout order: what
    // tests compare with a hand-worked sheet.
    std::vector<std::pair<QString, QString>> captions() const;

private:
    Layout design_;
    Layout current_;
    std::vector<DetailRow> rows_;
    QString subject_;
};

// Builders that keep layout tables short.
Control label(const QString &name, int left, int top, int width, int height, const QString &caption,
              Font font = {}, Align align = Align::Left, bool canGrow = false);
Control line(const QString &name, int left, int top, int width, int height, unsigned colour = 0);
Control box(const QString &name, int left, int top, int width, int height, unsigned colour = 0);
Control image(const QString &name, int left, int top, int width, int height, const QString &path = {});
Font font(double points, bool bold = false, bool italic = false, bool underline = false,
          const QString &family = QStringLiteral("Arial"));
// The control, as a member of the line group `group`.
Control inStep(Control c, const QString &group);

// "Printed: <date and time> from <computer>", the footer line of every sheet.
QString printedLine(const QString &machineName);

// A date and time in the system's general form (short date, long time), as
// the sheets' footers print the time.
QString generalDateTime(const QDateTime &when);

} // namespace tr::report
