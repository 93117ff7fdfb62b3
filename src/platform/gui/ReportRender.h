#pragma once
// Lays out and paints a banded report (platform/Report.h): the report header
// once, the page header and page footer on every page, one detail band per
// row, the report footer once at the end. Labels that grow with their text
// push what lies below them in their section down, a section grows with its
// content, and a band that doesn't fit the rest of a page moves to the next
// one (a band taller than a page is split between label lines).
//
// The same pages go to the preview window, the printer and PDF files.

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

// Writes the report as an A4 PDF. Throws ReportError when the file can't be written.
void renderPdf(const Report &report, const QString &path);

// Prints through the system print dialog. Returns false when the dialog was
// cancelled (nothing is printed).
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
ReportPreview *showPreview(const Report &report, QWidget *parent);
// The same, but the preview blocks input to other windows until it is closed.
ReportPreview *showPreviewModal(const Report &report, QWidget *parent);

// What the report buttons of the windows do -----------------------------

inline constexpr const char *kReportErrorText = gui::kUpdateErrorText;
inline constexpr const char *kReportErrorTitle = gui::kValidationErrorTitle;

enum class ReportOutcome { Shown, Printed, PrintCancelled, Failed };

// Fills the report (`fill` resets and fills it) and shows it in a preview, or
// prints it through the print dialog. A failure of the fill, the preview or
// the printer shows `errorText` (exclamation icon, `errorTitle`) and sends
// nothing to the printer: the outcome is then Failed.
ReportOutcome showOrPrint(Report &report, const std::function<void(Report &)> &fill, bool print, QWidget *parent,
                          const QString &errorText = QString::fromLatin1(kReportErrorText),
                          const QString &errorTitle = QString::fromLatin1(kReportErrorTitle));

} // namespace tr::report
