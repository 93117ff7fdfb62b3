// The report and cross-check buttons of the graded scrutineering window,
// driven offscreen with the data exchange services installed.
#include "scrutineer/graded/forms/GradedScrutineerWindow.h"

#include "GradedFixture.h"
#include "SetupFixtures.h"
#include "PdfText.h"

#include "crosscheck/forms/CheckResults.h"
#include "platform/gui/ReportPreview.h"
#include "platform/gui/ReportRender.h"
#include "UserInput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

namespace {

using tr::gui::Answer;
using tr::scrut::graded::GradedScrutineerWindow;
using namespace trtest::graded;
namespace app = tr::app;

const QString kQuestion = QStringLiteral("Do you want to save your changes? ");

// "Under 12" (U12): dances 1 and 2, dancers 1 to 7 marked in both.
class GradedScrutineerWindowReports : public trtest::WindowFixture<GradedScrutineerWindow> {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        comp = openCompetition(QStringLiteral("Cowal"), false);
        app::Compare_Base_Folder = folder();
        tr::Database &d = db();
        addEvent(d, comp, {QStringLiteral("U12"), QStringLiteral("Under 12"), QStringLiteral("G"), 1});
        setDances(d, comp, QStringLiteral("G"), {1, 2});
        for (int n = 1; n <= 7; ++n)
            addDancer(d, comp, n, {QStringLiteral("U12")});
        markUnder12(d, comp);
        openWindow();
        auto *list = control<QListWidget>("LstGroup");
        ASSERT_EQ(list->count(), 1);
        trtest::clickRow(list, 0);
        messages_.clear();
    }
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("ReportPreview"))
                w->close();
        WindowFixture::TearDown();
    }
    tr::report::ReportPreview *preview(const QString &title) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("ReportPreview") && w->isVisible() && w->windowTitle() == title)
                return static_cast<tr::report::ReportPreview *>(w);
        return nullptr;
    }
    QByteArray read(const QString &path) { return trtest::fileBytes(path); }
    int comp = 0;
};

} // namespace

TEST_F(GradedScrutineerWindowReports, ReportButtonsShowAndPrintTheEventsSheets) {
    control("CmdRpt")->click();
    auto *report = preview(QStringLiteral("Competition Report"));
    ASSERT_NE(report, nullptr);
    EXPECT_FALSE(report->isModal());
    EXPECT_EQ(report->report().caption("Label11"), QStringLiteral("Cowal"));
    EXPECT_EQ(report->report().caption("Label12"), QStringLiteral("Under 12"));
    EXPECT_TRUE(report->report().caption("Dance1").startsWith(QStringLiteral("1  1 Dancer No 1, \r\n")));

    control("cmdCallback")->click();
    auto *sheet = preview(QStringLiteral("Call-Back Sheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->report().caption("aname"), QStringLiteral("Under 12"));
    EXPECT_TRUE(sheet->report().caption("compid").startsWith(QStringLiteral("1\r\n2\r\n")));

    QTemporaryDir out;
    int printed = 0;
    tr::report::ScriptedPrintDialog toPdf([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out.path() + QStringLiteral("/%1.pdf").arg(++printed));
        return true;
    });
    control("CmdPRRpt")->click();
    control("cmdPRCallback")->click();
    ASSERT_EQ(printed, 2);
    EXPECT_TRUE(trtest::pdfText(out.path() + "/1.pdf").contains(QStringLiteral("Overall Results")));
    EXPECT_TRUE(trtest::pdfText(out.path() + "/2.pdf").contains(QStringLiteral("Call-Back Sheet")));
    EXPECT_TRUE(messages_.shown().empty());
}

TEST_F(GradedScrutineerWindowReports, NoBeforeAPrintKeepsTheChangedFlagAndAFailedFillPrintsNothing) {
    int asked = 0;
    tr::report::ScriptedPrintDialog cancel([&](QPrinter &) { ++asked; return false; });
    window_->setChanged(true);
    messages_.answer(Answer::No);
    control("CmdPRRpt")->click();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(messages_.sawText(kQuestion));
    EXPECT_TRUE(window_->changed()) << "the unsaved marks are still on screen";

    // The fill can't read the dance names: the error, no print dialog, the flag kept.
    db().exec("ALTER TABLE dances RENAME TO dances_gone");
    messages_.clear();
    window_->setChanged(true);
    messages_.answer(Answer::No);
    control("CmdPRRpt")->click();
    EXPECT_EQ(asked, 1);
    ASSERT_NE(messages_.last(), nullptr);
    EXPECT_EQ(messages_.last()->text, QStringLiteral("There has been an error udating this result. Please retry!"));
    EXPECT_EQ(messages_.last()->title, QStringLiteral("Validation Error"));
    EXPECT_TRUE(window_->changed());
    db().exec("ALTER TABLE dances_gone RENAME TO dances");
}

TEST_F(GradedScrutineerWindowReports, CreateFileAsksEvenWithAutoSaveAndRemembersTheFolder) {
    app::Setting_Auto_Save = true;
    window_->setChanged(true);
    messages_.answer(Answer::No);
    control("CmdPrepare")->click();
    EXPECT_TRUE(messages_.sawText(kQuestion));
    EXPECT_TRUE(window_->changed()) << "the unsaved marks are still on screen";
    window_->setChanged(false);
    const QString compare = folder() + QStringLiteral("Compare");
    EXPECT_EQ(control<QLineEdit>("txtfile")->text(), compare);
    const QByteArray file = read(compare + "/Under 12.cmp");
    EXPECT_TRUE(file.startsWith("1\t1\t1\t1\r\n")) << file.toStdString();
    EXPECT_EQ(app::Last_Compare_Folder, compare);

    // A folder that is gone: the window says so and stays open for another.
    QDir().mkpath(folder() + "Elsewhere");
    app::Last_Compare_Folder = folder() + "Gone";
    bool refused = false;
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        refused = messages_.sawText(QStringLiteral("Please select a valid directory!"));
        modal->findChild<QLineEdit *>("txtDir")->setText(folder() + "Elsewhere");
        modal->findChild<QPushButton *>("cmdCreate")->click();
    });
    control("CmdPrepare")->click();
    EXPECT_TRUE(refused);
    EXPECT_EQ(read(folder() + "Elsewhere/Under 12.cmp"), file);
    // The next press offers the folder written into.
    messages_.clear();
    control("CmdPrepare")->click();
    EXPECT_EQ(control<QLineEdit>("txtfile")->text(), folder() + "Elsewhere");
    EXPECT_TRUE(messages_.shown().empty());
}

TEST_F(GradedScrutineerWindowReports, CheckFileSavesWithoutAskingAndReportsTheOutcome) {
    app::Setting_Check_Dir = QStringLiteral("Compare");
    control("CmdCheck")->click();
    ASSERT_NE(messages_.last(), nullptr);
    EXPECT_EQ(messages_.last()->text, QStringLiteral("The directory selected has no compare files for this group!"));

    control("CmdPrepare")->click(); // this computer's own file stands in for the other's
    messages_.clear();
    app::Setting_Auto_Save = true;
    window_->setChanged(true);
    control("CmdCheck")->click();
    EXPECT_FALSE(messages_.sawText(kQuestion));
    ASSERT_NE(messages_.last(), nullptr);
    EXPECT_EQ(messages_.last()->text, QStringLiteral("!!! Results Match !!!"));
    EXPECT_FALSE(window_->changed());
    EXPECT_EQ(preview(QStringLiteral("Result Checker")), nullptr);
}
