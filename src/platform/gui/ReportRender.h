#pragma once
// Lays out and paints a banded report (platform/Report.h): the report header
// once, one detail band per row, the report footer once at the end, and the
// page footer at the foot of every page, in room kept free for it. The page
// header stands at the top of every page when the report has rows (it heads
// their columns); a report without rows holds its content there, so it is
// printed once, after the report header, like any other band.
//
// Every label shows all of its text: it is broken into lines between words
// (inside a word only when the word alone is wider than the label), a caption
// line that wraps has its lines evened out (in a list, its wrapped lines
// stand in), and a label that needs more room than its box grows downwards
// and pushes what lies below it in its section. Labels of one line group
// stay level row by row.
//
// A band that doesn't fit the room left on a page moves to the next page when
// it fits there and less than half of it would stay; otherwise it is split
// between rows of its labels: a list keeps at least two rows on each side of
// the break, and a heading goes with the list below it.
//
// The same pages go to the preview window, the printer and PDF files.

#include "platform/FailureLog.h"
#include "platform/Report.h"
#include "platform/gui/MessageBox.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPainter;
class QPrinter;
class QWidget;

namespace tr::report {

// One control as placed on a page, in twips from the paper's top left corner.
struct PlacedItem {
    QString section;
    QString name;
    Kind kind = Kind::Label;
    QRectF rect;
    QStringList lines;      // labels: the wrapped lines shown on this page
    double lineHeight = 0;  // labels: twips per line
    // Labels: the index in `lines` where each row starts (a caption line and
    // its wrapped continuation), and whether the row shows any text (in a
    // line group: in any label of the group).
    std::vector<int> rowStarts;
    std::vector<bool> rowHasText;
    double indent = 0;      // labels: how far a row's wrapped lines stand in
    Font font;
    Align align = Align::Left;
    bool border = false;
    unsigned colour = 0;
    QString image;
};

struct Page {
    std::vector<PlacedItem> items;
    // Every item of that name on the page (found without regard to case), in
    // placing order; a label split over pages has a piece on each.
    std::vector<const PlacedItem *> find(const QString &name) const;
};

// A4 portrait, the paper of the PDF files.
inline const QSizeF kA4Twips(11906, 16838);

// The paginated layout, for the painters and for tests of positions.
std::vector<Page> paginate(const Report &report, QSizeF paperTwips = kA4Twips);

// Paints one page; the painter's coordinates must be twips of the paper.
void paintPage(QPainter &painter, const Page &page);

// Where text is drawn on a page: one box per line of a label that shows
// something, as wide as the text itself (placed by the label's alignment)
// and one line high. The painter draws each line exactly there.
struct TextBox {
    const PlacedItem *item = nullptr;
    qsizetype line = 0;
    QRectF rect;
};
std::vector<TextBox> textBoxes(const Page &page);

// Writes the report as an A4 PDF. Throws ReportError when the file can't be written.
void renderPdf(const Report &report, const QString &path);

// Prints through the system print dialog, whose print to a file offers a file
// named for the sheet (Report::documentName, made fit for a file name).
// Returns false when the dialog was cancelled (nothing is printed).
bool printReport(const Report &report, QWidget *parent);

// Test hook: while installed it answers the print dialog instead of showing
// it (true = print), and may point the printer at a PDF file.
using PrintDialogHook = std::function<bool(QPrinter &)>;
void setPrintDialogHook(PrintDialogHook hook);

// Installs a hook for as long as it lives, then puts back the one before.
class ScriptedPrintDialog {
public:
    explicit ScriptedPrintDialog(PrintDialogHook hook);
    ~ScriptedPrintDialog();
    ScriptedPrintDialog(const ScriptedPrintDialog &) = delete;
    ScriptedPrintDialog &operator=(const ScriptedPrintDialog &) = delete;

private:
    PrintDialogHook previous_;
};

class ReportPreview;
// Opens the report in its own preview window, not modal, and returns at once.
// The preview keeps a copy: a later fill doesn't change an open preview.
// `where` is the competition and event the sheet is of, where the preview
// logs a failure of its own (paging, zoom, Print).
ReportPreview *showPreview(const Report &report, QWidget *parent, const FailureContext &where = {});
// The same, but the preview blocks input to other windows until it is closed.
ReportPreview *showPreviewModal(const Report &report, QWidget *parent, const FailureContext &where = {});

// What the report buttons of the windows do -----------------------------

inline constexpr const char *kReportErrorText = gui::kUpdateErrorText;
inline constexpr const char *kReportErrorTitle = gui::kValidationErrorTitle;

enum class ReportOutcome { Shown, Printed, PrintCancelled, Failed };

// How a window shows its sheets and tells of one that failed. The defaults
// are the scrutineering windows': their update error, and a preview owned
// by the window, so it closes with it.
struct SheetOptions {
    // The failure's place in the log; an empty operation is logged as
    // "Show sheet <title>" or "Print sheet <title>".
    FailureContext where;
    QString errorText = QString::fromLatin1(kReportErrorText);
    QString errorTitle = QString::fromLatin1(kReportErrorTitle);
    gui::Icon errorIcon = gui::Icon::Exclamation;
    // The failure's own text follows errorText, so the user can tell causes apart.
    bool causeFollows = false;
    // The preview blocks input to other windows until it is closed.
    bool modal = false;
    // The preview's owner, which it closes with; null: the window itself.
    QWidget *previewOwner = nullptr;
    // What the sheet is of (the event's name; Report::setSubject).
    QString subject = QString();
};

// Fills the report (`fill` resets and fills it) and shows it in a preview, or
// prints it through the print dialog. The preview keeps its own copy, so the
// report may be a local of the caller. A failure of the fill, the preview or
// the printer shows the window's error, logs the cause and sends nothing to
// the printer: the outcome is then Failed.
ReportOutcome showOrPrint(Report &report, const std::function<void(Report &)> &fill, bool print, QWidget *parent,
                          const SheetOptions &options = {});

} // namespace tr::report
