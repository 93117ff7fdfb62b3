/*
 * Implements the report model: lookups of sections and controls by name, captions, and builders
 * for controls and fonts. A Report never changes design_ and works on current_, a copy that
 * reset() restores, so captions set for one fill don't carry over. Every lookup compares names
 * without regard to case and calls missing when nothing matches, so callers get a reference or a
 * ReportError, never a null.
 */
#include "platform/Report.h"

#include <QDateTime>
#include <QLocale>

namespace tr::report {

namespace {

bool same(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// One template serves both const and non-const callers. L deduces as Layout or const Layout, and
// the fall-through null is cast to the pointer type the loop returns, so auto deduces a single
// type.
template <typename L>
auto *findSection(L &layout, const QString &name) {
    for (auto &s : layout.sections)
        if (same(s.name, name))
            return &s;
    return static_cast<decltype(&layout.sections.front())>(nullptr);
}

template <typename S>
auto *findControl(S &section, const QString &name) {
    for (auto &c : section.controls)
        if (same(c.name, name))
            return &c;
    return static_cast<decltype(&section.controls.front())>(nullptr);
}

// Marked noreturn so the lookups below can end by calling it without a return statement.
[[noreturn]] void missing(const QString &what) { throw ReportError(QStringLiteral("Report has no %1").arg(what)); }

} // namespace

// current_ is built from design_, which works only because design_ is declared first in the class.
Report::Report(Layout layout) : design_(std::move(layout)), current_(design_) {}

QString Report::documentName() const {
    return subject_.isEmpty() ? title() : title() + QStringLiteral(" - ") + subject_;
}

void Report::reset() {
    current_ = design_;
    rows_.clear();
}

Section &Report::section(const QString &name) {
    if (auto *s = findSection(current_, name))
        return *s;
    missing(QStringLiteral("section ") + name);
}

const Section &Report::section(const QString &name) const {
    if (auto *s = findSection(current_, name))
        return *s;
    missing(QStringLiteral("section ") + name);
}

Control &Report::control(const QString &sectionName, const QString &name) {
    // The section lookup throws first when the section is missing, so the message then names the
    // section rather than the control.
    if (auto *c = findControl(section(sectionName), name))
        return *c;
    missing(QStringLiteral("control ") + sectionName + QLatin1Char('.') + name);
}

const Control &Report::control(const QString &sectionName, const QString &name) const {
    if (auto *c = findControl(section(sectionName), name))
        return *c;
    missing(QStringLiteral("control ") + sectionName + QLatin1Char('.') + name);
}

// The first match in layout order wins; if two sections held the same name, the later control
// could not be reached through this overload.
Control &Report::control(const QString &name) {
    for (auto &s : current_.sections)
        if (auto *c = findControl(s, name))
            return *c;
    missing(QStringLiteral("control ") + name);
}

const Control &Report::control(const QString &name) const {
    for (const auto &s : current_.sections)
        if (auto *c = findControl(s, name))
            return *c;
    missing(QStringLiteral("control ") + name);
}

void Report::setCaption(const QString &sectionName, const QString &name, const QString &text) {
    control(sectionName, name).caption = text;
}

void Report::setCaption(const QString &name, const QString &text) { control(name).caption = text; }

QString Report::caption(const QString &sectionName, const QString &name) const {
    return control(sectionName, name).caption;
}

QString Report::caption(const QString &name) const { return control(name).caption; }

// Only labels carry captions, so lines, boxes and images are skipped. A label "Title" in section
// "Header" gives ("Header.Title", its caption).
std::vector<std::pair<QString, QString>> Report::captions() const {
    std::vector<std::pair<QString, QString>> out;
    for (const auto &s : current_.sections)
        for (const auto &c : s.controls)
            if (c.kind == Kind::Label)
                out.emplace_back(s.name + QLatin1Char('.') + c.name, c.caption);
    return out;
}

namespace {
// A control of the kind at its place; the rest as a new control has it.
Control placed(Kind kind, const QString &name, int left, int top, int width, int height) {
    Control c;
    c.kind = kind;
    c.name = name;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    return c;
}

Control shape(Kind kind, const QString &name, int left, int top, int width, int height, unsigned colour) {
    // Caption, font and alignment keep Control's defaults; only the colour is set beyond the
    // place.
    Control c = placed(kind, name, left, top, width, height);
    c.colour = colour;
    return c;
}
} // namespace

Control label(const QString &name, int left, int top, int width, int height, const QString &caption, Font font,
              Align align, bool canGrow) {
    Control c = placed(Kind::Label, name, left, top, width, height);
    c.caption = caption;
    c.font = std::move(font);
    c.align = align;
    c.canGrow = canGrow;
    return c;
}

Control line(const QString &name, int left, int top, int width, int height, unsigned colour) {
    return shape(Kind::Line, name, left, top, width, height, colour);
}

Control box(const QString &name, int left, int top, int width, int height, unsigned colour) {
    return shape(Kind::Box, name, left, top, width, height, colour);
}

Control image(const QString &name, int left, int top, int width, int height, const QString &path) {
    Control c = shape(Kind::Image, name, left, top, width, height, 0);
    c.image = path;
    return c;
}

Font font(double points, bool bold, bool italic, bool underline, const QString &family) {
    Font f;
    f.family = family;
    f.points = points;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    return f;
}

Control inStep(Control c, const QString &group) {
    c.lineGroup = group;
    return c;
}

QString generalDateTime(const QDateTime &when) {
    // The date follows the system locale's short form, but the time is always 24-hour with
    // seconds, such as 14:05:09, whatever the locale.
    const QLocale locale = QLocale::system();
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(when.time(), QStringLiteral("HH:mm:ss"));
}

QString printedLine(const QString &machineName) {
    // Reads the clock on each call, so each sheet shows the moment its footer was made.
    return QStringLiteral("Printed: ") + generalDateTime(QDateTime::currentDateTime()) + QStringLiteral(" from ") +
           machineName;
}

} // namespace tr::report
