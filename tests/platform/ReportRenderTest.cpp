#include "platform/Report.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportPreview.h"
#include "platform/gui/ReportRender.h"

#include "PdfText.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tr::report;

namespace {

// Report header with a growing label above a fixed one, a page header and
// footer, a detail band of two fields, a hidden section and a report footer.
Layout bandedLayout() {
    Layout l;
    l.title = QStringLiteral("Banded");
    l.width = 9000;
    Section rh{QStringLiteral("Section4"), SectionKind::ReportHeader, 1000, true, {}};
    rh.controls.push_back(label(QStringLiteral("Grower"), 0, 0, 4000, 300, QStringLiteral("Grower design"), font(12),
                                Align::Left, true));
    rh.controls.push_back(label(QStringLiteral("Below"), 0, 400, 4000, 300, QStringLiteral("Below text"), font(12)));
    rh.controls.push_back(line(QStringLiteral("Rule"), 0, 800, 9000, 0));
    Section ph{QStringLiteral("Section2"), SectionKind::PageHeader, 400, true, {}};
    ph.controls.push_back(label(QStringLiteral("Heading"), 0, 0, 9000, 300, QStringLiteral("Every page heading")));
    Section detail{QStringLiteral("Section1"), SectionKind::Detail, 300, true, {}};
    Control num = label(QStringLiteral("Number"), 0, 0, 1000, 300, {});
    num.field = QStringLiteral("no");
    Control name = label(QStringLiteral("Name"), 1200, 0, 5000, 300, {});
    name.field = QStringLiteral("name");
    detail.controls = {num, name};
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

class ReportRender : public ::testing::Test {
protected:
    QString pdf(const QString &name) { return dir.path() + QLatin1Char('/') + name; }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ReportRender, ArialAndArialNarrowHaveMetricCompatibleStandIns) {
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Arial"))).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Arial Narrow"))).family(), QStringLiteral("Liberation Sans Narrow"));
}

TEST_F(ReportRender, GrowingLabelPushesTheNextDownAndOverAPageBreak) {
    Report r(bandedLayout());
    const auto design = paginate(r);
    ASSERT_EQ(design.size(), 1u);
    const QRectF belowAtDesign = only(design[0], QStringLiteral("Below")).rect;
    const double top = r.layout().marginTop;
    EXPECT_DOUBLE_EQ(belowAtDesign.top(), top + 400);
    EXPECT_DOUBLE_EQ(belowAtDesign.left(), r.layout().marginLeft);

    // Three lines: the label grows and "Below" moves down by the growth.
    r.setCaption(QStringLiteral("GROWER"), lines(3, QStringLiteral("Line ")));
    auto pages = paginate(r);
    const PlacedItem &grower = only(pages[0], QStringLiteral("Grower"));
    ASSERT_EQ(grower.lines.size(), 3);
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
        if (p > 0) // a continued piece starts at the top of the page's body
            EXPECT_DOUBLE_EQ(pieces[0]->rect.top(), only(pages[p], QStringLiteral("Heading")).rect.bottom() + 100);
    }
    EXPECT_EQ(shown, 120);
    ASSERT_GT(lastPiece, 0u);
    EXPECT_EQ(pages[lastPiece].find(QStringLiteral("Grower"))[0]->lines.back(), QStringLiteral("Line 120"));
    for (size_t p = 0; p < lastPiece; ++p)
        EXPECT_TRUE(pages[p].find(QStringLiteral("Below")).empty());
    const PlacedItem &below = only(pages[lastPiece], QStringLiteral("Below"));
    EXPECT_GE(below.rect.top(), pages[lastPiece].find(QStringLiteral("Grower"))[0]->rect.bottom() + 100 - 0.5);
}

TEST_F(ReportRender, PageHeaderAndFooterOnEveryPageDetailPerRowHiddenSkipped) {
    Report r(bandedLayout());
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
    EXPECT_TRUE(pages.back().find(QStringLiteral("Grower")).empty());
    EXPECT_EQ(pages.back().find(QStringLiteral("Closing")).size(), 1u);

    renderPdf(r, pdf(QStringLiteral("banded.pdf")));
    const QStringList text = trtest::pdfPages(pdf(QStringLiteral("banded.pdf")));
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
    r.setCaption(QStringLiteral("Section4"), QStringLiteral("grower"), lines(90, QStringLiteral("Large event ")));
    for (int i = 1; i <= 80; ++i)
        r.addRow({{QStringLiteral("no"), QString::number(i)}, {QStringLiteral("name"), QStringLiteral("Old %1").arg(i)}});
    ASSERT_GE(paginate(r).size(), 2u);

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
    EXPECT_THROW(renderPdf(r, dir.path() + QStringLiteral("/missing/folder/x.pdf")), ReportError);
}

TEST_F(ReportRender, PrintGoesThroughTheDialogAndACancelPrintsNothing) {
    Report r(bandedLayout());
    r.setCaption(QStringLiteral("Grower"), QStringLiteral("Printed copy"));
    const QString out = pdf(QStringLiteral("printed.pdf"));
    int asked = 0;
    {
        ScriptedPrintDialog cancel([&](QPrinter &) { ++asked; return false; });
        EXPECT_FALSE(printReport(r, nullptr));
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
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(trtest::pdfText(out).contains(QStringLiteral("Printed copy")));
}

TEST_F(ReportRender, ShowOrPrintReportsAFailedFillAndSendsNothingOut) {
    tr::gui::ScriptedMessages boxes;
    Report r(bandedLayout());
    int asked = 0;
    ScriptedPrintDialog cancel([&](QPrinter &) { ++asked; return false; });
    const auto failing = [](Report &rep) {
        rep.reset();
        rep.setCaption(QStringLiteral("NoSuchLabel"), QStringLiteral("x"));
    };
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
    EXPECT_EQ(showOrPrint(r, filling, true, nullptr), ReportOutcome::PrintCancelled);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(ReportRender, PreviewIsNotModalAndPagesZoomsAndPrints) {
    Report r(bandedLayout());
    for (int i = 1; i <= 150; ++i)
        r.addRow({{QStringLiteral("no"), QString::number(i)}, {QStringLiteral("name"), QStringLiteral("Dancer %1").arg(i)}});
    ReportPreview *preview = showPreview(r, nullptr);
    r.reset(); // the open preview keeps its own copy
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_FALSE(preview->isModal());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Banded"));
    ASSERT_GE(preview->pageCount(), 3);
    auto *page = preview->findChild<QLabel *>(QStringLiteral("lblPage"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->text(), QStringLiteral("Page 1 of %1").arg(preview->pageCount()));
    preview->findChild<QPushButton *>(QStringLiteral("cmdNext"))->click();
    EXPECT_EQ(preview->currentPage(), 1);
    preview->findChild<QPushButton *>(QStringLiteral("cmdLast"))->click();
    EXPECT_EQ(preview->currentPage(), preview->pageCount() - 1);
    EXPECT_FALSE(preview->findChild<QPushButton *>(QStringLiteral("cmdNext"))->isEnabled());
    auto *view = preview->findChild<QLabel *>(QStringLiteral("pageView"));
    const int width = view->pixmap().width();
    preview->findChild<QComboBox *>(QStringLiteral("cboZoom"))->setCurrentIndex(4); // 200%
    EXPECT_DOUBLE_EQ(preview->zoom(), 2.0);
    EXPECT_NEAR(view->pixmap().width(), 2 * width, 2);

    const QString out = pdf(QStringLiteral("from-preview.pdf"));
    {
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

TEST_F(ReportRender, LinesBoxesBordersAndImagesArePlacedAndPainted) {
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const QString logoPath = pdf(QStringLiteral("logo.png"));
    ASSERT_TRUE(logo.save(logoPath));
    Layout l;
    l.title = QStringLiteral("Shapes");
    Section s{QStringLiteral("Section4"), SectionKind::ReportHeader, 2000, true, {}};
    s.controls.push_back(box(QStringLiteral("Frame"), 100, 100, 3000, 1500, 0x0000FF));
    s.controls.push_back(image(QStringLiteral("Logo"), 200, 200, 1200, 600, logoPath));
    s.controls.push_back(image(QStringLiteral("NoLogo"), 1500, 200, 600, 600, pdf(QStringLiteral("missing.png"))));
    Control framed = label(QStringLiteral("Framed"), 200, 900, 2000, 300, QStringLiteral("In a frame"));
    framed.border = true;
    s.controls.push_back(framed);
    l.sections = {s};
    Report r(l);
    const auto pages = paginate(r);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(only(pages[0], QStringLiteral("Frame")).rect, QRectF(900, 900, 3000, 1500));
    EXPECT_EQ(only(pages[0], QStringLiteral("Logo")).rect, QRectF(1000, 1000, 1200, 600));
    EXPECT_TRUE(only(pages[0], QStringLiteral("Framed")).border);

    const QString out = pdf(QStringLiteral("shapes.pdf"));
    renderPdf(r, out); // a missing image draws nothing
    EXPECT_TRUE(trtest::pdfText(out).contains(QStringLiteral("In a frame")));
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), out});
    ASSERT_TRUE(images.waitForFinished(120000));
    const QStringList rows = QString::fromUtf8(images.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(rows.size(), 3); // two heading lines and the one image
}

TEST_F(ReportRender, SideBySideListsRunOnOverPagesInStep) {
    Layout l;
    l.title = QStringLiteral("Lists");
    Section s{QStringLiteral("Section2"), SectionKind::ReportHeader, 585, true, {}};
    s.controls = {label(QStringLiteral("compid"), 0, 0, 570, 315, lines(150, {}), font(12), Align::Left, true),
                  label(QStringLiteral("compname"), 567, 0, 5669, 345, lines(150, QStringLiteral("Dancer ")), font(12),
                        Align::Left, true)};
    Section pf{QStringLiteral("Section3"), SectionKind::PageFooter, 375, true, {}};
    pf.controls = {label(QStringLiteral("Footer"), 0, 0, 8700, 285, QStringLiteral("Footer"), font(8.25))};
    l.sections = {s, pf};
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
