/*
 * Exercises the report engine end to end: banded layouts built in code are paginated into pages of
 * placed items, rendered to PDF, printed through a scripted print dialog, and shown in a preview
 * window. Most tests call `paginate` and then inspect each page's `PlacedItem`s by control name.
 * The rendering tests read the PDF text back through `trtest::pdfText` or `pdfPages`. Failure
 * tests drive `showOrPrint` with fill callbacks that throw or name a missing label, then check the
 * outcome, the scripted message boxes and the failure log. Preview tests click its buttons and
 * send keys, wheel notches and a hand-driven clock.
 */
#include "platform/FailureLog.h"
#include "platform/Report.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportPreview.h"
#include "platform/gui/ReportRender.h"

#include "PdfText.h"
#include "UserInput.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tr::report;

namespace {

// Report header with a growing label above a fixed one, a page header and
// footer, a detail band of two fields, a hidden section and a report footer.
Layout bandedLayout() {
    // Sections print in the order listed at the end. A report header prints once, a page header
    // and footer on each page, and the detail band once per row. The hidden section exists to
    // prove that an invisible section is skipped entirely.
    Layout l;
    l.title = QStringLiteral("Banded");
    l.width = 9000;
    // Section fields are name, kind, design height, visibility and controls. This report header is
    // 1000 high, so anything below it starts 1000 under the top margin before any growth.
    Section rh{QStringLiteral("Section4"), SectionKind::ReportHeader, 1000, true, {}};
    // The trailing `true` lets this label grow with its text; `Below` sits 100 under its 300-high
    // design box, and that gap is kept after growth.
    rh.controls.push_back(label(QStringLiteral("Grower"), 0, 0, 4000, 300, QStringLiteral("Grower design"), font(12),
                                Align::Left, true));
    rh.controls.push_back(label(QStringLiteral("Below"), 0, 400, 4000, 300, QStringLiteral("Below text"), font(12)));
    rh.controls.push_back(line(QStringLiteral("Rule"), 0, 800, 9000, 0));
    Section ph{QStringLiteral("Section2"), SectionKind::PageHeader, 400, true, {}};
    ph.controls.push_back(label(QStringLiteral("Heading"), 0, 0, 9000, 300, QStringLiteral("Every page heading")));
    Section detail{QStringLiteral("Section1"), SectionKind::Detail, 300, true, {}};
    // Detail labels have no fixed text; `field` binds each one to a key of the row maps passed to
    // `addRow`.
    Control num = label(QStringLiteral("Number"), 0, 0, 1000, 300, {});
    num.field = QStringLiteral("no");
    Control name = label(QStringLiteral("Name"), 1200, 0, 5000, 300, {});
    name.field = QStringLiteral("name");
    detail.controls = {num, name};
    // Same kind as the first header but not visible, so `Secret` must appear on no page and in no
    // PDF text.
    Section hidden{QStringLiteral("Section6"), SectionKind::ReportHeader, 500, false, {}};
    hidden.controls.push_back(label(QStringLiteral("Secret"), 0, 0, 4000, 300, QStringLiteral("Never printed")));
    Section pf{QStringLiteral("Section3"), SectionKind::PageFooter, 300, true, {}};
    pf.controls.push_back(label(QStringLiteral("Footer"), 0, 0, 9000, 300, QStringLiteral("Every page footer"),
                                font(8.25, false, true), Align::Center, true));
    Section rf{QStringLiteral("Section5"), SectionKind::ReportFooter, 400, true, {}};
    rf.controls.push_back(label(QStringLiteral("Closing"), 0, 0, 9000, 300, QStringLiteral("End of report")));
    l.sections = {rh, ph, detail, hidden, pf, rf};
    return l;
}

// Returns the single placed piece of a control on a page; any other count records a failure tagged
// with the control's name.
const PlacedItem &only(const Page &page, const QString &name) {
    const auto found = page.find(name);
    EXPECT_EQ(found.size(), 1u) << name.toStdString();
    return *found.front();
}

QString lines(int n, const QString &stem) {
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << stem + QString::number(i);
    return out.join(QStringLiteral("\r\n"));
}

// Each test gets a fresh temporary folder, and every PDF or image it writes is named inside it
// through `pdf`.
class ReportRender : public ::testing::Test {
protected:
    QString pdf(const QString &name) { return dir.path() + QLatin1Char('/') + name; }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ReportRender, ArialAndArialNarrowHaveMetricCompatibleStandIns) {
    // `QFontInfo` reports the family that was actually resolved, so these checks pass only where
    // Arial and Arial Narrow resolve to the Liberation families with matching metrics.
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Arial"))).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Arial Narrow"))).family(), QStringLiteral("Liberation Sans Narrow"));
}

TEST_F(ReportRender, GrowingLabelPushesTheNextDownAndOverAPageBreak) {
    Report r(bandedLayout());
    // Rows make the page header a heading of every page.
    r.addRow({{QStringLiteral("no"), QStringLiteral("1")}, {QStringLiteral("name"), QStringLiteral("Dancer")}});
    // With one short caption and one row, everything fits on a single page; these are the design
    // positions that growth is measured against.
    const auto design = paginate(r);
    ASSERT_EQ(design.size(), 1u);
    const QRectF belowAtDesign = only(design[0], QStringLiteral("Below")).rect;
    const double top = r.layout().marginTop;
    // `Below` is designed 400 under the report header's top, and the header starts at the top
    // margin on page one.
    EXPECT_DOUBLE_EQ(belowAtDesign.top(), top + 400);
    EXPECT_DOUBLE_EQ(belowAtDesign.left(), r.layout().marginLeft);

    // Three lines: the label grows and "Below" moves down by the growth.
    r.setCaption(QStringLiteral("GROWER"), lines(3, QStringLiteral("Line ")));
    auto pages = paginate(r);
    const PlacedItem &grower = only(pages[0], QStringLiteral("Grower"));
    ASSERT_EQ(grower.lines.size(), 3);
    // Three lines need `3 * lineHeight`; growth is the excess over the 300-high design box, and
    // every later item in the section and after it shifts by exactly this amount.
    const double growth = 3 * grower.lineHeight - 300;
    EXPECT_GT(growth, 0);
    EXPECT_DOUBLE_EQ(grower.rect.height(), 300 + growth);
    EXPECT_DOUBLE_EQ(only(pages[0], QStringLiteral("Below")).rect.top(), top + 400 + growth);
    EXPECT_DOUBLE_EQ(only(pages[0], QStringLiteral("Rule")).rect.top(), top + 800 + growth);
    // The page header follows the grown section.
    EXPECT_DOUBLE_EQ(only(pages[0], QStringLiteral("Heading")).rect.top(), top + 1000 + growth);

    // So many lines that the label runs over the page: its lines continue on
    // the next page and "Below" comes after them there.
    r.setCaption(QStringLiteral("grower"), lines(120, QStringLiteral("Line ")));
    pages = paginate(r);
    ASSERT_GE(pages.size(), 2u);
    qsizetype shown = 0;
    size_t lastPiece = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        const auto pieces = pages[p].find(QStringLiteral("Grower"));
        ASSERT_LE(pieces.size(), 1u);
        if (pieces.empty())
            continue;
        shown += pieces[0]->lines.size();
        lastPiece = p;
        // Nothing is printed below the page footer's top.
        EXPECT_LE(pieces[0]->rect.bottom(), only(pages[p], QStringLiteral("Footer")).rect.top() + 0.5);
        if (p > 0) { // a continued piece starts at the top of the page's body
            // `Heading` is 300 high inside a 400-high page header, so the body starts 100 under
            // the heading's bottom, at the end of the page header section.
            EXPECT_DOUBLE_EQ(pieces[0]->rect.top(), only(pages[p], QStringLiteral("Heading")).rect.bottom() + 100);
        }
    }
    // Summing the pieces' lines across pages proves that no line is lost or duplicated at a break.
    EXPECT_EQ(shown, 120);
    ASSERT_GT(lastPiece, 0u);
    EXPECT_EQ(pages[lastPiece].find(QStringLiteral("Grower"))[0]->lines.back(), QStringLiteral("Line 120"));
    for (size_t p = 0; p < lastPiece; ++p)
        EXPECT_TRUE(pages[p].find(QStringLiteral("Below")).empty());
    const PlacedItem &below = only(pages[lastPiece], QStringLiteral("Below"));
    // The 100 gap between `Grower`'s design bottom (300) and `Below`'s top (400) is kept after the
    // last continued piece.
    EXPECT_GE(below.rect.top(), pages[lastPiece].find(QStringLiteral("Grower"))[0]->rect.bottom() + 100 - 0.5);
}

TEST_F(ReportRender, PageHeaderAndFooterOnEveryPageDetailPerRowHiddenSkipped) {
    Report r(bandedLayout());
    // 150 detail rows of 300 each are enough to force at least three pages.
    for (int i = 1; i <= 150; ++i)
        r.addRow({{QStringLiteral("no"), QString::number(i)}, {QStringLiteral("name"), QStringLiteral("Dancer %1").arg(i)}});
    const auto pages = paginate(r);
    ASSERT_GE(pages.size(), 3u);
    int rows = 0;
    for (const Page &p : pages) {
        EXPECT_EQ(p.find(QStringLiteral("Heading")).size(), 1u);
        EXPECT_EQ(p.find(QStringLiteral("Footer")).size(), 1u);
        EXPECT_TRUE(p.find(QStringLiteral("Secret")).empty());
        const auto numbers = p.find(QStringLiteral("Number"));
        const auto names = p.find(QStringLiteral("Name"));
        ASSERT_EQ(numbers.size(), names.size()); // a band is never split from its partner
        for (size_t i = 0; i < numbers.size(); ++i)
            EXPECT_DOUBLE_EQ(numbers[i]->rect.top(), names[i]->rect.top());
        rows += int(numbers.size());
    }
    EXPECT_EQ(rows, 150);
    EXPECT_EQ(pages.front().find(QStringLiteral("Grower")).size(), 1u);
    // The report header prints only once, so `Grower` is on the first page and nowhere else, while
    // the report footer closes the last page.
    EXPECT_TRUE(pages.back().find(QStringLiteral("Grower")).empty());
    EXPECT_EQ(pages.back().find(QStringLiteral("Closing")).size(), 1u);

    renderPdf(r, pdf(QStringLiteral("banded.pdf")));
    const QStringList text = trtest::pdfPages(pdf(QStringLiteral("banded.pdf")));
    // The renderer must produce exactly as many PDF pages as `paginate` computed, so the two are
    // compared page by page.
    ASSERT_EQ(text.size(), qsizetype(pages.size()));
    for (const QString &page : text) {
        EXPECT_TRUE(page.contains(QStringLiteral("Every page heading")));
        EXPECT_TRUE(page.contains(QStringLiteral("Every page footer")));
        EXPECT_FALSE(page.contains(QStringLiteral("Never printed")));
    }
    EXPECT_TRUE(text.front().contains(QStringLiteral("Dancer 1")));
    EXPECT_TRUE(text.back().contains(QStringLiteral("Dancer 150")));
    EXPECT_TRUE(text.back().contains(QStringLiteral("End of report")));
}

TEST_F(ReportRender, ASecondSmallerFillLeavesNothingOfTheFirst) {
    Report r(bandedLayout());
    // The three-argument form names the section as well as the label. The large fill spans pages,
    // so any leftover after `reset` would show in the second PDF.
    r.setCaption(QStringLiteral("Section4"), QStringLiteral("grower"), lines(90, QStringLiteral("Large event ")));
    for (int i = 1; i <= 80; ++i)
        r.addRow({{QStringLiteral("no"), QString::number(i)}, {QStringLiteral("name"), QStringLiteral("Old %1").arg(i)}});
    ASSERT_GE(paginate(r).size(), 2u);

    // `reset` must clear both captions and rows. The later checks fail if any "Large event" line
    // or "Old" row survives into the new output.
    r.reset();
    r.setCaption(QStringLiteral("SECTION4"), QStringLiteral("GROWER"), QStringLiteral("Small event"));
    r.addRow({{QStringLiteral("no"), QStringLiteral("7")}, {QStringLiteral("name"), QStringLiteral("New dancer")}});
    EXPECT_EQ(paginate(r).size(), 1u);
    renderPdf(r, pdf(QStringLiteral("small.pdf")));
    const QString text = trtest::pdfText(pdf(QStringLiteral("small.pdf")));
    EXPECT_TRUE(text.contains(QStringLiteral("Small event")));
    EXPECT_TRUE(text.contains(QStringLiteral("New dancer")));
    EXPECT_FALSE(text.contains(QStringLiteral("Large event")));
    EXPECT_FALSE(text.contains(QStringLiteral("Old ")));
}

TEST_F(ReportRender, RenderPdfRefusesAPathItCannotWrite) {
    Report r(bandedLayout());
    // The parent folders do not exist, so the PDF cannot be created and `renderPdf` must throw
    // `ReportError` rather than return quietly.
    EXPECT_THROW(renderPdf(r, dir.path() + QStringLiteral("/missing/folder/x.pdf")), ReportError);
}

TEST_F(ReportRender, PrintGoesThroughTheDialogAndACancelPrintsNothing) {
    Report r(bandedLayout());
    r.setCaption(QStringLiteral("Grower"), QStringLiteral("Printed copy"));
    const QString out = pdf(QStringLiteral("printed.pdf"));
    int asked = 0;
    {
        // Each scripted dialog lives in its own block, so the cancelling script has ended before
        // the one that writes a PDF is set up. `asked` counts how many times a dialog was shown.
        ScriptedPrintDialog cancel([&](QPrinter &) { ++asked; return false; });
        EXPECT_FALSE(printReport(r, nullptr));
        // A cancelled dialog must leave no output file behind.
        EXPECT_FALSE(QFileInfo::exists(out));
    }
    {
        ScriptedPrintDialog toPdf([&](QPrinter &printer) {
            ++asked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            return true;
        });
        EXPECT_TRUE(printReport(r, nullptr));
    }
    // One dialog per `printReport` call; `printReport` returned false for the cancel and true for
    // the PDF.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(trtest::pdfText(out).contains(QStringLiteral("Printed copy")));
}

// The print dialog's print to a file offers a file named for the sheet and
// its event, by the rule every file name of the program follows: one
// event's sheet is never offered another's name.
TEST_F(ReportRender, APrintToAFileOffersTheSheetsOwnName) {
    // A null hook lets the real print dialog open; the test ends by installing a hook that cancels
    // every dialog again.
    setPrintDialogHook(nullptr);
    const struct {
        const char *subject;
        QString name;
    } cases[] = {
        {"Under 12", QStringLiteral("Banded - Under 12.pdf")},
        {"Under 14: A/B", QStringLiteral("Banded - Under 14 AB.pdf")},
        {"", QStringLiteral("Banded.pdf")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.subject);
        Report r(bandedLayout());
        QString offered;
        // Queued, this call runs only once control reaches an event loop, which is the modal print
        // dialog's own loop. It reads the offered file name there and rejects the dialog.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                    if (auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
                        offered = file->text();
                    dialog->reject();
                }
            },
            Qt::QueuedConnection);
        SheetOptions options;
        options.subject = QString::fromUtf8(c.subject);
        // The arguments are report, fill callback, print instead of show, parent and options; the
        // empty fill leaves the report as built.
        const ReportOutcome outcome = showOrPrint(r, [](Report &) {}, true, nullptr, options);
        // The rejected dialog turns into `PrintCancelled`, not `Failed`.
        EXPECT_EQ(outcome, ReportOutcome::PrintCancelled);
        EXPECT_EQ(QFileInfo(offered).fileName(), c.name);
        // The offered path must be absolute, not a bare file name.
        EXPECT_TRUE(QFileInfo(offered).isAbsolute()) << offered.toStdString();
    }
    setPrintDialogHook([](QPrinter &) { return false; });
}

TEST_F(ReportRender, ShowOrPrintReportsAFailedFillAndSendsNothingOut) {
    tr::gui::ScriptedMessages boxes;
    Report r(bandedLayout());
    int asked = 0;
    ScriptedPrintDialog cancel([&](QPrinter &) { ++asked; return false; });
    // Setting a caption on a label the layout lacks makes the fill fail.
    const auto failing = [](Report &rep) {
        rep.reset();
        rep.setCaption(QStringLiteral("NoSuchLabel"), QStringLiteral("x"));
    };
    // A failed fill yields `Failed` before any print dialog opens, so `asked` stays 0 and exactly
    // one message box is recorded.
    EXPECT_EQ(showOrPrint(r, failing, true, nullptr), ReportOutcome::Failed);
    EXPECT_EQ(asked, 0);
    ASSERT_NE(boxes.last(), nullptr);
    EXPECT_EQ(boxes.last()->text, QStringLiteral("There has been an error udating this result. Please retry!"));
    EXPECT_EQ(boxes.last()->title, QStringLiteral("Validation Error"));
    EXPECT_EQ(boxes.last()->icon, tr::gui::Icon::Exclamation);

    const auto filling = [](Report &rep) {
        rep.reset();
        rep.setCaption(QStringLiteral("Grower"), QStringLiteral("Fine"));
    };
    // The same report can be filled again after a failure; only the cancelled dialog is counted
    // now, and no second box appears.
    EXPECT_EQ(showOrPrint(r, filling, true, nullptr), ReportOutcome::PrintCancelled);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(boxes.shown().size(), 1u);
}

// A sheet that fails to fill or print leaves its cause in the failure log,
// named after the sheet, besides the message.
TEST_F(ReportRender, AFailedSheetIsLoggedWithItsCause) {
    // Failures are logged to a file in the temporary folder; the second argument is left empty.
    tr::installFailureLog(dir.path() + QLatin1Char('/'), {});
    const QString log = dir.path() + QStringLiteral("/Tallyreel.log");
    // Reads the log and then deletes it, so each check sees only the entries written since the
    // previous read; a missing log reads as empty.
    const auto logged = [&] {
        QFile f(log);
        const QString text = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        QFile::remove(log);
        return text;
    };
    tr::gui::ScriptedMessages boxes;
    Report r(bandedLayout());
    const auto failing = [](Report &rep) {
        rep.reset();
        rep.setCaption(QStringLiteral("NoSuchLabel"), QStringLiteral("x"));
    };
    const auto filling = [](Report &rep) {
        rep.reset();
        rep.setCaption(QStringLiteral("Grower"), QStringLiteral("Fine"));
    };
    // This dialog throws instead of returning, which stands for a printer failure; its message
    // must reach the log as the cause.
    ScriptedPrintDialog refused([](QPrinter &) -> bool { throw ReportError(QStringLiteral("The printer is offline")); });

    // The log line names the action ("Show sheet" or "Print sheet") and the layout title, followed
    // by the cause.
    EXPECT_EQ(showOrPrint(r, failing, false, nullptr), ReportOutcome::Failed);
    QString text = logged();
    EXPECT_TRUE(text.contains(QStringLiteral("Show sheet Banded"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("NoSuchLabel"))) << text.toStdString();

    EXPECT_EQ(showOrPrint(r, filling, true, nullptr), ReportOutcome::Failed);
    text = logged();
    EXPECT_TRUE(text.contains(QStringLiteral("Print sheet Banded"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("The printer is offline"))) << text.toStdString();

    // The preview's own Print button.
    QPointer<ReportPreview> preview = showPreview(r, nullptr);
    ASSERT_TRUE(preview);
    // The preview's Print goes through the same throwing dialog, and its failure is logged and
    // boxed just as `showOrPrint`'s is.
    preview->findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
    text = logged();
    EXPECT_TRUE(text.contains(QStringLiteral("Print sheet Banded"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("The printer is offline"))) << text.toStdString();
    // One box each for the failed fill, the failed print, and the preview's failed print.
    EXPECT_EQ(boxes.shown().size(), 3u);
    delete preview;

    // A preview a window shows logs its Print's failure at the competition
    // and event the window gave, not at a place of its own.
    QWidget window;
    SheetOptions at;
    // The fields of `where` show in the log as "competition 4 | event U12"; the empty first string
    // adds nothing to the line.
    at.where = {QString(), 4, QStringLiteral("U12")};
    ASSERT_EQ(showOrPrint(r, filling, false, &window, at), ReportOutcome::Shown);
    // With a parent window and no other owner, the preview is created as a child of that window.
    auto *shown = window.findChild<ReportPreview *>();
    ASSERT_TRUE(shown);
    shown->findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
    text = logged();
    EXPECT_TRUE(text.contains(QStringLiteral("Print sheet Banded | competition 4 | event U12"))) << text.toStdString();
    ASSERT_EQ(boxes.shown().size(), 4u);
    EXPECT_EQ(boxes.last()->text, QString::fromLatin1(kReportErrorText));
    // Installs the log again with an empty folder before this test's temporary folder is removed.
    tr::installFailureLog(QString(), {});
}

// A window tells a failed sheet its own way: its text (the cause after it
// where the window shows that), title and icon, and its competition and
// event in the log. A preview can block the other windows or belong to
// another window than the one that showed it.
TEST_F(ReportRender, ShowOrPrintTellsAFailureAndOwnsThePreviewAsTheWindowAsks) {
    tr::installFailureLog(dir.path() + QLatin1Char('/'), {});
    tr::gui::ScriptedMessages boxes;
    Report r(bandedLayout());
    const auto failing = [](Report &rep) {
        rep.reset();
        throw ReportError(QStringLiteral("No competition 4"));
    };
    // Options are where, text, title and icon; with `causeFollows` the box text is this prefix
    // followed by the exception's message.
    SheetOptions own{{QString(), 4, QStringLiteral("U12")}, QStringLiteral("It failed:\r\n"), QString(),
                     tr::gui::Icon::None};
    own.causeFollows = true;
    EXPECT_EQ(showOrPrint(r, failing, false, nullptr, own), ReportOutcome::Failed);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last()->text, QStringLiteral("It failed:\r\nNo competition 4"));
    EXPECT_EQ(boxes.last()->icon, tr::gui::Icon::None);
    // `failureLogPath` gives the file the installed log writes to, so it is read without naming it
    // here.
    QFile f(tr::failureLogPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(log.contains(QStringLiteral("Show sheet Banded | competition 4 | event U12"))) << log.toStdString();
    tr::installFailureLog(QString(), {});

    QWidget window, owner;
    const auto filling = [](Report &rep) { rep.reset(); };
    SheetOptions shown;
    shown.modal = true;
    // `previewOwner` overrides the parent: the preview belongs to `owner` even though `window`
    // asked for it, and `modal` makes it block other windows.
    shown.previewOwner = &owner;
    EXPECT_EQ(showOrPrint(r, filling, false, &window, shown), ReportOutcome::Shown);
    auto *preview = owner.findChild<ReportPreview *>();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isModal());
    EXPECT_EQ(window.findChild<ReportPreview *>(), nullptr);
    // With default options the preview is non-modal and belongs to the window passed as parent.
    EXPECT_EQ(showOrPrint(r, filling, false, &window), ReportOutcome::Shown);
    preview = window.findChild<ReportPreview *>();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->isModal());
}

// A preview opens inside the screen's available area, over its parent or on
// its own, its whole frame on the screen.
TEST_F(ReportRender, APreviewOpensInsideTheAvailableScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    // The owner covers the top-left quarter of the available area, so a preview centred over it
    // could run off the screen if its placement were not clamped.
    owner.setGeometry(area.x() + 40, area.y() + 40, area.width() / 2, area.height() / 2);
    owner.show();
    for (QWidget *parent : {static_cast<QWidget *>(nullptr), &owner}) {
        SCOPED_TRACE(parent ? "over its parent" : "on its own");
        Report r(bandedLayout());
        QPointer<ReportPreview> preview = showPreview(r, parent);
        ASSERT_TRUE(preview);
        // Processing events lets the window manager place the frame before its geometry is read.
        QApplication::processEvents();
        EXPECT_TRUE(area.contains(preview->frameGeometry()))
            << preview->frameGeometry().x() << "," << preview->frameGeometry().y() << " "
            << preview->frameGeometry().width() << "x" << preview->frameGeometry().height();
        delete preview.data();
    }
}

TEST_F(ReportRender, PreviewIsNotModalAndPagesZoomsAndPrints) {
    Report r(bandedLayout());
    for (int i = 1; i <= 150; ++i)
        r.addRow({{QStringLiteral("no"), QString::number(i)}, {QStringLiteral("name"), QStringLiteral("Dancer %1").arg(i)}});
    ReportPreview *preview = showPreview(r, nullptr);
    // The report is cleared right after the preview opens; the page counts and the later printed
    // "Dancer 150" prove the preview does not read it again.
    r.reset(); // the open preview keeps its own copy
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_FALSE(preview->isModal());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Banded"));
    ASSERT_GE(preview->pageCount(), 3);
    auto *page = preview->findChild<QLabel *>(QStringLiteral("lblPage"));
    ASSERT_NE(page, nullptr);
    // Pages are counted from 0 internally but shown from 1 in the label.
    EXPECT_EQ(page->text(), QStringLiteral("Page 1 of %1").arg(preview->pageCount()));
    preview->findChild<QPushButton *>(QStringLiteral("cmdNext"))->click();
    EXPECT_EQ(preview->currentPage(), 1);
    preview->findChild<QPushButton *>(QStringLiteral("cmdLast"))->click();
    EXPECT_EQ(preview->currentPage(), preview->pageCount() - 1);
    // On the last page the Next button is disabled.
    EXPECT_FALSE(preview->findChild<QPushButton *>(QStringLiteral("cmdNext"))->isEnabled());
    auto *view = preview->findChild<QLabel *>(QStringLiteral("pageView"));
    const int width = view->pixmap().width();
    // Index 4 of the zoom list is 200%. The page pixmap's width must double, within 2 pixels of
    // rounding.
    preview->findChild<QComboBox *>(QStringLiteral("cboZoom"))->setCurrentIndex(4); // 200%
    EXPECT_DOUBLE_EQ(preview->zoom(), 2.0);
    EXPECT_NEAR(view->pixmap().width(), 2 * width, 2);

    const QString out = pdf(QStringLiteral("from-preview.pdf"));
    {
        // Printing from the preview uses the same hook as `printReport`; the script turns the
        // print into a PDF whose text is then checked.
        ScriptedPrintDialog toPdf([&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            return true;
        });
        preview->findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
    }
    EXPECT_TRUE(trtest::pdfText(out).contains(QStringLiteral("Dancer 150")));
    preview->close();
    QApplication::processEvents();
}

// Escape closes a preview as it closes every other window, whichever of its
// controls has the focus (the zoom list would otherwise take it as a search).
TEST_F(ReportRender, EscapeClosesThePreviewFromEachOfItsControls) {
    Report r(bandedLayout());
    r.addRow({{QStringLiteral("no"), QStringLiteral("1")}, {QStringLiteral("name"), QStringLiteral("Łucja Wiśniewska")}});
    // The preview itself, its zoom list, its Print button, and the scroll area's viewport, which
    // shows the page.
    const std::function<QWidget *(ReportPreview *)> targets[] = {
        [](ReportPreview *p) { return p; },
        [](ReportPreview *p) { return p->findChild<QComboBox *>(QStringLiteral("cboZoom")); },
        [](ReportPreview *p) { return p->findChild<QPushButton *>(QStringLiteral("cmdPrint")); },
        [](ReportPreview *p) { return p->findChild<QScrollArea *>()->viewport(); },
    };
    int i = 0;
    for (const auto &target : targets) {
        SCOPED_TRACE(i++);
        QPointer<ReportPreview> preview = showPreview(r, nullptr);
        ASSERT_TRUE(preview);
        QWidget *w = target(preview);
        ASSERT_TRUE(w);
        trtest::pressKey(w, Qt::Key_Escape);
        QApplication::processEvents();
        // Closing may either delete the preview, which nulls the `QPointer`, or just hide it; both
        // count as closed.
        EXPECT_TRUE(!preview || !preview->isVisible());
        if (preview)
            delete preview.data();
    }
}

// A held Escape closes the preview on its press alone: held from before the
// preview came, neither its repeats (marked as such, or a release and a
// press at once) nor its release close it; the next press does.
TEST_F(ReportRender, AHeldEscapeClosesThePreviewOnItsPressOnly) {
    Report r(bandedLayout());
    r.addRow({{QStringLiteral("no"), QStringLiteral("1")}, {QStringLiteral("name"), QStringLiteral("Łucja Wiśniewska")}});
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "repeats marked" : "repeats unmarked");
        // The hand clock lets the test set how much time passes between key events instead of
        // waiting for it.
        trtest::HandClock clock;
        QPointer<ReportPreview> preview = showPreview(r, nullptr);
        ASSERT_TRUE(preview && trtest::activate(preview));
        QWidget *zoom = preview->findChild<QComboBox *>(QStringLiteral("cboZoom"));
        zoom->setFocus();
        const auto escape = [zoom](QEvent::Type type, bool repeat) {
            trtest::sendKey(zoom, type, Qt::Key_Escape, repeat, QStringLiteral("\x1b"));
        };
        // Three repeats come 33 apart on the clock. When unmarked, each one is a release followed
        // at once by a press, and none of them may close the preview.
        for (int i = 0; i < 3; ++i) {
            if (!marked)
                escape(QEvent::KeyRelease, false);
            escape(QEvent::KeyPress, marked);
            clock.now += 33;
        }
        escape(QEvent::KeyRelease, false);
        EXPECT_TRUE(preview && preview->isVisible()) << "held";
        // After the held key's release and a pause of 150, a fresh press closes the preview.
        clock.now += 150;
        escape(QEvent::KeyPress, false);
        EXPECT_TRUE(!preview || !preview->isVisible()) << "pressed";
        if (preview)
            delete preview.data();
    }
}

// The preview opens with the keys on its zoom list: a wheel notch over it
// leaves the zoom, and Page Down and Page Up turn the pages from there as
// from the page itself.
TEST_F(ReportRender, PageDownTurnsThePreviewsPageAndTheZoomTakesNoWheelUnasked) {
    Report r(bandedLayout());
    for (int i = 1; i <= 150; ++i)
        r.addRow({{QStringLiteral("no"), QString::number(i)}, {QStringLiteral("name"), QStringLiteral("Dancer %1").arg(i)}});
    QPointer<ReportPreview> preview = showPreview(r, nullptr);
    ASSERT_TRUE(preview && trtest::activate(preview));
    ASSERT_GE(preview->pageCount(), 3);
    auto *zoom = preview->findChild<QComboBox *>(QStringLiteral("cboZoom"));
    zoom->setFocus(); // as the preview opens on it
    // A downward notch over the zoom list must not step its selection, so the zoom stays at 1.0.
    trtest::wheelOver(zoom, -1);
    EXPECT_DOUBLE_EQ(preview->zoom(), 1.0);
    // Page Down is handled whether the focus is on the zoom list or on the page viewport, and
    // neither changes the zoom.
    trtest::pressKey(zoom, Qt::Key_PageDown);
    EXPECT_EQ(preview->currentPage(), 1);
    trtest::pressKey(preview->findChild<QScrollArea *>()->viewport(), Qt::Key_PageDown);
    EXPECT_EQ(preview->currentPage(), 2);
    trtest::pressKey(zoom, Qt::Key_PageUp);
    EXPECT_EQ(preview->currentPage(), 1);
    EXPECT_DOUBLE_EQ(preview->zoom(), 1.0);

    delete preview.data();
}

TEST_F(ReportRender, LinesBoxesBordersAndImagesArePlacedAndPainted) {
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const QString logoPath = pdf(QStringLiteral("logo.png"));
    ASSERT_TRUE(logo.save(logoPath));
    Layout l;
    l.title = QStringLiteral("Shapes");
    Section s{QStringLiteral("Section4"), SectionKind::ReportHeader, 2000, true, {}};
    // The last argument is the box's colour.
    s.controls.push_back(box(QStringLiteral("Frame"), 100, 100, 3000, 1500, 0x0000FF));
    s.controls.push_back(image(QStringLiteral("Logo"), 200, 200, 1200, 600, logoPath));
    // This image file is never written, so the control is placed but paints nothing.
    s.controls.push_back(image(QStringLiteral("NoLogo"), 1500, 200, 600, 600, pdf(QStringLiteral("missing.png"))));
    Control framed = label(QStringLiteral("Framed"), 200, 900, 2000, 300, QStringLiteral("In a frame"));
    framed.border = true;
    s.controls.push_back(framed);
    l.sections = {s};
    Report r(l);
    const auto pages = paginate(r);
    ASSERT_EQ(pages.size(), 1u);
    // Design coordinates are offset by the layout's margins: (100, 100) lands at (900, 900), so
    // both margins are 800 here.
    EXPECT_EQ(only(pages[0], QStringLiteral("Frame")).rect, QRectF(900, 900, 3000, 1500));
    EXPECT_EQ(only(pages[0], QStringLiteral("Logo")).rect, QRectF(1000, 1000, 1200, 600));
    EXPECT_TRUE(only(pages[0], QStringLiteral("Framed")).border);

    const QString out = pdf(QStringLiteral("shapes.pdf"));
    renderPdf(r, out); // a missing image draws nothing
    EXPECT_TRUE(trtest::pdfText(out).contains(QStringLiteral("In a frame")));
    QProcess images;
    // `pdfimages -list` prints one row per embedded image under its header; the wait is capped at
    // 120000 ms.
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), out});
    ASSERT_TRUE(images.waitForFinished(120000));
    const QStringList rows = QString::fromUtf8(images.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(rows.size(), 3); // two heading lines and the one image
}

TEST_F(ReportRender, SideBySideListsRunOnOverPagesInStep) {
    Layout l;
    l.title = QStringLiteral("Lists");
    Section s{QStringLiteral("Section2"), SectionKind::ReportHeader, 585, true, {}};
    // Each id line "k" pairs with the name line "Dancer k". The two labels are 315 and 345 high,
    // so keeping their pieces in step across pages is not a matter of equal heights.
    s.controls = {label(QStringLiteral("compid"), 0, 0, 570, 315, lines(150, {}), font(12), Align::Left, true),
                  label(QStringLiteral("compname"), 567, 0, 5669, 345, lines(150, QStringLiteral("Dancer ")), font(12),
                        Align::Left, true)};
    Section pf{QStringLiteral("Section3"), SectionKind::PageFooter, 375, true, {}};
    pf.controls = {label(QStringLiteral("Footer"), 0, 0, 8700, 285, QStringLiteral("Footer"), font(8.25))};
    l.sections = {s, pf};
    // 150 growing lines with a 375-high footer need at least three pages; on each page the two
    // lists must break at the same line.
    const auto pages = paginate(Report(l));
    ASSERT_GE(pages.size(), 3u);
    qsizetype total = 0;
    for (const Page &p : pages) {
        const auto ids = p.find(QStringLiteral("compid"));
        const auto names = p.find(QStringLiteral("compname"));
        ASSERT_EQ(ids.size(), 1u);
        ASSERT_EQ(names.size(), 1u);
        EXPECT_DOUBLE_EQ(ids[0]->rect.top(), names[0]->rect.top());
        ASSERT_EQ(ids[0]->lines.size(), names[0]->lines.size());
        for (qsizetype i = 0; i < ids[0]->lines.size(); ++i)
            EXPECT_EQ(QStringLiteral("Dancer ") + ids[0]->lines[i], names[0]->lines[i]);
        total += ids[0]->lines.size();
    }
    EXPECT_EQ(total, 150);
}

namespace {

// Every section built through this helper is visible.
Section sectionOf(const QString &name, SectionKind kind, int height, std::vector<Control> controls) {
    return Section{name, kind, height, true, std::move(controls)};
}

// A 375-high page footer with a centred 8.25-point label; its height is the 375 the body
// calculation further down subtracts.
Section pageFooter() {
    return sectionOf(QStringLiteral("Section3"), SectionKind::PageFooter, 375,
                     {label(QStringLiteral("Footer"), 0, 0, 8700, 285, QStringLiteral("Printed: today"), font(8.25),
                            Align::Center)});
}

// Every piece of a label over all pages, in order.
QStringList allLines(const std::vector<Page> &pages, const QString &name) {
    QStringList out;
    for (const Page &p : pages)
        for (const PlacedItem *item : p.find(name))
            out += item->lines;
    return out;
}

// The footer label sits at y 0 of its section, so its top is also where the footer section starts.
double footerTop(const Page &page) { return only(page, QStringLiteral("Footer")).rect.top(); }

} // namespace

// A report without rows holds its content in the page header: it is printed
// once, after the report header, runs on over the pages it needs without
// touching the footer's room, and an empty report footer adds no page.
TEST_F(ReportRender, APageHeaderOfAReportWithoutRowsIsItsContentPrintedOnce) {
    // Eleven list lengths from 30 to 70, chosen so that page breaks fall at different points of
    // the list.
    for (int rows = 30; rows <= 70; rows += 4) {
        SCOPED_TRACE(rows);
        const QStringList names = lines(rows, QStringLiteral("Winner ")).split(QStringLiteral("\r\n"));
        Layout l;
        l.title = QStringLiteral("Result");
        l.sections = {
            sectionOf(QStringLiteral("Section4"), SectionKind::ReportHeader, 1440,
                      {label(QStringLiteral("cname"), 0, 0, 5000, 300, QStringLiteral("Games"), font(12, true))}),
            sectionOf(QStringLiteral("Section2"), SectionKind::PageHeader, 3435,
                      {label(QStringLiteral("Heading"), 0, 0, 5000, 300, QStringLiteral("Overall Winner"), font(11.25)),
                       inStep(label(QStringLiteral("winners"), 0, 400, 6000, 570, names.join(QStringLiteral("\r\n")),
                                    font(11.25), Align::Left, true),
                              QStringLiteral("w")),
                       inStep(label(QStringLiteral("points"), 6500, 380, 600, 570, lines(rows, {}), font(11.25),
                                    Align::Right, true),
                              QStringLiteral("w"))}),
            pageFooter()};
        // The page count without a report footer is the baseline; adding an empty 30-high report
        // footer must not change it.
        const size_t withoutFooter = paginate(Report(l)).size();
        l.sections.push_back(sectionOf(QStringLiteral("Section5"), SectionKind::ReportFooter, 30, {}));
        const auto pages = paginate(Report(l));
        EXPECT_EQ(pages.size(), withoutFooter);
        EXPECT_EQ(allLines(pages, QStringLiteral("winners")), names);
        // The page header holds the report's content when there are no rows, so its heading
        // appears exactly once across all pages.
        EXPECT_EQ(allLines(pages, QStringLiteral("Heading")), QStringList{QStringLiteral("Overall Winner")});
        for (const Page &p : pages) {
            for (const PlacedItem &item : p.items)
                if (item.name != QLatin1String("Footer")) {
                    EXPECT_LE(item.rect.bottom(), footerTop(p) + 0.5) << item.name.toStdString();
                }
            // The points stand level with their winners, also where the page breaks.
            const auto w = p.find(QStringLiteral("winners")), pts = p.find(QStringLiteral("points"));
            ASSERT_EQ(w.size(), pts.size());
            for (size_t i = 0; i < w.size(); ++i) {
                EXPECT_DOUBLE_EQ(w[i]->rect.top(), pts[i]->rect.top());
                ASSERT_EQ(w[i]->lines.size(), pts[i]->lines.size());
                for (qsizetype k = 0; k < w[i]->lines.size(); ++k)
                    EXPECT_EQ(w[i]->lines[k], QStringLiteral("Winner ") + pts[i]->lines[k]);
            }
        }
        EXPECT_EQ(pages.front().find(QStringLiteral("cname")).size(), 1u);
        EXPECT_EQ(allLines(pages, QStringLiteral("cname")).size(), 1);
    }
}

// A list whose town wraps makes its whole row taller: number, name and town
// of every competitor start on one line, on every page.
TEST_F(ReportRender, RowsOfALineGroupStayLevelWhenOneColumnWraps) {
    QStringList numbers, names, towns;
    for (int i = 1; i <= 60; ++i) {
        numbers << QString::number(100 + i);
        names << QStringLiteral("Dancer %1").arg(100 + i);
        // Every third town is long enough to wrap, so that row takes several lines in `comptown`
        // while the number and name take one.
        towns << (i % 3 ? QStringLiteral("Oban") : QStringLiteral("Kirkcudbright and the Stewartry of Galloway"));
    }
    const QString crlf = QStringLiteral("\r\n");
    Layout l;
    l.title = QStringLiteral("Call-Back Sheet");
    const QString g = QStringLiteral("competitor");
    l.sections = {sectionOf(QStringLiteral("Section2"), SectionKind::PageHeader, 585,
                            {inStep(label(QStringLiteral("compid"), 0, 0, 570, 315, numbers.join(crlf), font(12)), g),
                             inStep(label(QStringLiteral("compname"), 567, 0, 5609, 345, names.join(crlf), font(12)), g),
                             inStep(label(QStringLiteral("comptown"), 6236, 0, 2280, 360, towns.join(crlf), font(12)),
                                    g)}),
                  pageFooter()};
    // The three columns share the group key `g`, so they break together and their rows start on
    // the same lines.
    const auto pages = paginate(Report(l));
    ASSERT_GE(pages.size(), 2u);
    QStringList seen;
    for (const Page &p : pages) {
        const PlacedItem &id = only(p, QStringLiteral("compid"));
        const PlacedItem &name = only(p, QStringLiteral("compname"));
        const PlacedItem &town = only(p, QStringLiteral("comptown"));
        // `rowStarts` holds the index in `lines` where each row begins; the columns pad shorter
        // rows, so the indices match.
        EXPECT_EQ(id.rowStarts, name.rowStarts);
        EXPECT_EQ(id.rowStarts, town.rowStarts);
        EXPECT_DOUBLE_EQ(id.rect.top(), town.rect.top());
        for (size_t r = 0; r < id.rowStarts.size(); ++r) {
            const int first = id.rowStarts[r];
            EXPECT_EQ(name.lines[first], QStringLiteral("Dancer ") + id.lines[first]);
            // The town column's first line of a row must hold text, not padding, so the row's town
            // begins level with its number.
            EXPECT_FALSE(town.lines[first].isEmpty());
            seen << id.lines[first];
        }
    }
    EXPECT_EQ(seen, numbers); // every competitor once, none split from its row
}

// Text is broken between words and nothing of it is lost: a fixed label too
// narrow for its heading grows and pushes the row below; a line of numbers
// that wraps is evened out, so no number is left alone, and its wrapped line
// stands in, taking no more lines than it needs; a word wider than its label
// is the only thing broken inside.
TEST_F(ReportRender, WrappedTextKeepsEveryWordAndEvensOutItsLines) {
    QStringList twenty;
    for (int i = 101; i <= 120; ++i)
        twenty << QString::number(i);
    // Two blank lines come first, then "Callbacks:" and twenty numbers, too many for one line at
    // this width.
    const QString callbacks = QStringLiteral("\r\n\r\nCallbacks: ") + twenty.join(QLatin1Char(' '));
    // An entry of a list that just takes two lines, its wrapped one standing in.
    const QString entry = QStringLiteral("154 Christabel Morag Isla Farquharson-Lindsay Macdonald-Fitzgera, Newtonmore "
                                         "upon Spey in Badenoch and Strathspey Inverness-sh");
    Layout l;
    l.title = QStringLiteral("Wrapping");
    l.sections = {sectionOf(
        QStringLiteral("Section2"), SectionKind::ReportHeader, 3000,
        {label(QStringLiteral("lbldetails"), 0, 0, 1600, 300, QStringLiteral("3. Championship Title:"),
               font(9.75, true)),
         label(QStringLiteral("txttitle"), 1700, 0, 4000, 300, QStringLiteral("Cowal Cup"), font(9.75)),
         label(QStringLiteral("below"), 0, 330, 4000, 300, QStringLiteral("Open/Closed:"), font(9.75, true)),
         label(QStringLiteral("lblcallbacks"), 0, 700, 6000, 360, callbacks, font(11.25), Align::Left, true),
         label(QStringLiteral("long"), 0, 2000, 900, 300, QStringLiteral("Kirkcudbrightshire-upon-Dee"), font(12),
               Align::Left, true),
         label(QStringLiteral("compid"), 0, 2400, 8505, 315, QStringLiteral("101 Ann Aird, Oban\r\n") + entry, font(12),
               Align::Left, true)})};
    const auto pages = paginate(Report(l));
    ASSERT_EQ(pages.size(), 1u);
    const Page &p = pages[0];

    const PlacedItem &title = only(p, QStringLiteral("lbldetails"));
    // A 1600-wide label is too narrow for the heading, so it breaks between words into two lines
    // and grows.
    EXPECT_EQ(title.lines, (QStringList{QStringLiteral("3. Championship"), QStringLiteral("Title:")}));
    EXPECT_GE(only(p, QStringLiteral("below")).rect.top(), title.rect.bottom());

    const PlacedItem &list = only(p, QStringLiteral("lblcallbacks"));
    ASSERT_EQ(list.lines.size(), 4); // two blank lines, then the numbers on two
    const QStringList first = list.lines[2].split(QLatin1Char(' ')), second = list.lines[3].split(QLatin1Char(' '));
    // Dropping the "Callbacks:" word from the first line leaves the numbers; together with the
    // second line they must be all twenty, in order.
    EXPECT_EQ(first.mid(1) + second, twenty); // broken between numbers, none lost
    // Evening out allows the two lines to differ by at most two numbers, for example 10 and 10, or
    // 11 and 9.
    EXPECT_LE(std::abs(int(first.size() - 1 - second.size())), 2); // about ten on each
    const std::vector<TextBox> boxes = textBoxes(p);
    const auto lineBox = [&](const QString &name, qsizetype line) {
        for (const TextBox &b : boxes)
            if (b.item->name == name && b.line == line)
                return b.rect;
        return QRectF();
    };
    // The continuation line starts to the right of where the first line starts.
    EXPECT_GT(lineBox(QStringLiteral("lblcallbacks"), 3).left(), lineBox(QStringLiteral("lblcallbacks"), 2).left());

    const PlacedItem &top = only(p, QStringLiteral("compid"));
    ASSERT_EQ(top.lines.size(), 3);
    // The first line is the short entry; the long entry fills lines two and three, and rejoining
    // them with one space restores it exactly.
    EXPECT_EQ(top.lines[1] + QLatin1Char(' ') + top.lines[2], entry);

    const PlacedItem &word = only(p, QStringLiteral("long"));
    EXPECT_GE(word.lines.size(), 2);
    // A single word wider than 900 is broken inside; joined without separators, its pieces rebuild
    // it.
    EXPECT_EQ(word.lines.join(QString()), QStringLiteral("Kirkcudbrightshire-upon-Dee"));
    // No drawn line of any label may extend past its item's right edge, again within the 0.5
    // rounding tolerance.
    for (const TextBox &b : boxes)
        EXPECT_LE(b.rect.right(), b.item->rect.right() + 0.5) << b.item->name.toStdString();
}

// A page breaks between rows of a list, leaving at least two of them on each
// side, and a heading goes with the list below it rather than stand alone at
// the foot of a page; whatever room the page has left and however long the list.
TEST_F(ReportRender, AHeadingGoesWithItsListAndAListKeepsTwoRowsOnEachSide) {
    // The report header is `filler` high and ends in a rule, so the room left on page one is set
    // by `filler` alone.
    const auto layout = [](int filler, int rows) {
        Layout l;
        l.title = QStringLiteral("Lists");
        l.sections = {sectionOf(QStringLiteral("Section4"), SectionKind::ReportHeader, filler,
                                {line(QStringLiteral("Rule"), 0, filler, 9000, 0)}),
                      sectionOf(QStringLiteral("Section2"), SectionKind::PageHeader, 700,
                                {label(QStringLiteral("heading"), 0, 0, 5000, 300, QStringLiteral("Reel"), font(11.25)),
                                 label(QStringLiteral("list"), 0, 330, 5000, 300, lines(rows, QStringLiteral("Dancer ")),
                                       font(11.25), Align::Left, true)}),
                      pageFooter()};
        return l;
    };
    // The A4 height minus 800 for each margin and 375 for the footer; a header of `body - room`
    // leaves exactly `room` on page one.
    const int body = int(kA4Twips.height()) - 800 - 375 - 800;
    // Twelve amounts of room from 300 to 1400, each with eleven list lengths, put the break at
    // every spot near the heading and near the list's ends.
    for (int room = 300; room <= 1400; room += 100)
        for (int rows = 60; rows <= 80; rows += 2) {
            SCOPED_TRACE(testing::Message() << room << " twips left, " << rows << " rows");
            const auto pages = paginate(Report(layout(body - room, rows)));
            ASSERT_GE(pages.size(), 2u);
            EXPECT_EQ(allLines(pages, QStringLiteral("list")),
                      lines(rows, QStringLiteral("Dancer ")).split(QStringLiteral("\r\n")));
            size_t headingPage = 0;
            for (size_t i = 0; i < pages.size(); ++i) {
                if (!pages[i].find(QStringLiteral("heading")).empty())
                    headingPage = i;
                for (const PlacedItem *piece : pages[i].find(QStringLiteral("list")))
                    EXPECT_GE(piece->lines.size(), 2) << "page " << i + 1;
            }
            // The list starts on the heading's page.
            ASSERT_FALSE(pages[headingPage].find(QStringLiteral("list")).empty());
            // The heading's page must also start the list with its first row, so the heading is
            // never left alone at the foot of a page.
            EXPECT_EQ(pages[headingPage].find(QStringLiteral("list")).front()->lines.front(), QStringLiteral("Dancer 1"));
        }
}
