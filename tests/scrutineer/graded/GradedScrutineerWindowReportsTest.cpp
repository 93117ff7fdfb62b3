// The report and cross-check buttons of the graded scrutineering window,
// driven offscreen with the data exchange services installed.
#include "scrutineer/graded/forms/GradedScrutineerWindow.h"

#include "GradedFixture.h"
#include "SetupFixtures.h"
#include "PdfText.h"

#include "crosscheck/CompareFile.h"
#include "crosscheck/forms/CheckResults.h"
#include "crosscheck/forms/CrossCheckFileDialog.h"
#include "platform/gui/ReportPreview.h"
#include "platform/gui/ReportRender.h"
#include "UserInput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <sys/stat.h>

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
        app::Data_Folder = folder();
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
    QStringList named;
    tr::report::ScriptedPrintDialog toPdf([&](QPrinter &printer) {
        named << printer.docName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out.path() + QStringLiteral("/%1.pdf").arg(++printed));
        return true;
    });
    control("CmdPRRpt")->click();
    control("cmdPRCallback")->click();
    ASSERT_EQ(printed, 2);
    // Each sheet named for its event, as a print to a file names it.
    EXPECT_EQ(named, (QStringList{QStringLiteral("Competition Report - Under 12"),
                                  QStringLiteral("Call-Back Sheet - Under 12")}));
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
    // The first file of the run: the window offers "Compare" and writes on Create File.
    QString offered;
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        offered = modal->findChild<QLineEdit *>("txtDir")->text();
        modal->findChild<QPushButton *>("cmdCreate")->click();
    });
    control("CmdPrepare")->click();
    EXPECT_EQ(offered, folder() + QStringLiteral("Compare"));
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
        refused = messages_.last() && messages_.last()->text.contains(folder() + "Gone");
        modal->findChild<QLineEdit *>("txtDir")->setText(folder() + "Elsewhere");
        modal->findChild<QPushButton *>("cmdCreate")->click();
    });
    control("CmdPrepare")->click();
    EXPECT_TRUE(refused) << "the folder gone is told";
    EXPECT_EQ(read(folder() + "Elsewhere/Under 12.cmp"), file);
    // The next press offers the folder written into.
    messages_.clear();
    control("CmdPrepare")->click();
    EXPECT_EQ(control<QLineEdit>("txtfile")->text(), folder() + "Elsewhere");
    EXPECT_TRUE(messages_.shown().empty());
}

// The folder the graded Create File offers removed since (a stick taken
// out): the message names it and says whether the placings are saved, not
// saved after No to the save question; the window stays open for another,
// and closed without writing, the bottom line says no file was written.
TEST_F(GradedScrutineerWindowReports, AFolderRemovedIsNamedAndSaysWhetherTheChangesAreSaved) {
    const QString stick = folder() + QStringLiteral("Łucja's stick");
    const struct {
        const char *what;
        bool changed;
        QString saying;
    } cases[] = {
        {"answered No", true, QStringLiteral("Your changes are not saved, and the cross-check file could not be")},
        {"nothing to save", false, QStringLiteral("The placings are saved, but the cross-check file could not be")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir().mkpath(stick));
        app::Last_Compare_Folder = stick;
        ASSERT_TRUE(QDir(stick).removeRecursively());
        messages_.clear();
        bottomLine_.clear();
        window_->setChanged(c.changed);
        if (c.changed)
            messages_.answer(Answer::No);
        bool open = false;
        QTimer::singleShot(0, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                open = modal->objectName() == QLatin1String("FrmCreateCompare");
                modal->findChild<QPushButton *>("cmdClose")->click();
            }
        });
        control("CmdPrepare")->click();
        EXPECT_TRUE(open) << "the window stays open for another folder";
        EXPECT_EQ(messages_.sawText(kQuestion), c.changed);
        ASSERT_NE(messages_.last(), nullptr);
        EXPECT_EQ(messages_.last()->text,
                  c.saying + QStringLiteral(" written into the folder %1.\r\nThe folder %1 for this computer's "
                                            "cross-check files does not exist\r\nPlease select a valid directory!")
                                 .arg(stick));
        EXPECT_EQ(window_->changed(), c.changed);
        ASSERT_FALSE(bottomLine_.lines.isEmpty());
        EXPECT_EQ(bottomLine_.lines.last(),
                  QStringLiteral("No cross-check file was written for Under 12 into the folder %1.").arg(stick));
        EXPECT_FALSE(QFileInfo::exists(stick));
    }
    window_->setChanged(false);
}

// Closed without writing, the window leaves the bottom line saying that no
// file was written, never naming the file an earlier writer wrote as just
// written.
TEST_F(GradedScrutineerWindowReports, ClosingTheCreateFileWindowWithoutWritingSaysNoFileWasWritten) {
    // Scrutineer in Write mode writes the event's file first.
    app::Setting_Check_Mode = 1;
    control("CmdScrut")->click();
    const QString compare = folder() + QStringLiteral("Compare");
    ASSERT_TRUE(bottomLine_.said(QStringLiteral("Cross-check file written: ") + compare + "/Under 12.cmp"))
        << bottomLine_.lines.join(QLatin1Char('|')).toStdString();
    // The graded Create File's first press shows its window, closed unwritten.
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            shown = true;
            modal->findChild<QPushButton *>("cmdClose")->click();
        }
    });
    control("CmdPrepare")->click();
    ASSERT_TRUE(shown);
    EXPECT_EQ(bottomLine_.lines.last(),
              QStringLiteral("No cross-check file was written for Under 12 into the folder %1.").arg(compare));
    EXPECT_TRUE(messages_.shown().empty());
}

// The first Create File of a run shows the window with the folder it offers
// (this computer's cross-check folder), so the secretary can choose a shared
// one; the file goes there with the umask's modes, and every later press
// writes there at once.
TEST_F(GradedScrutineerWindowReports, TheFirstCreateFileLetsTheFolderBeChosen) {
    QTemporaryDir outside;
    const QString own = outside.path() + QStringLiteral("/Łucja's own");
    const QString shared = outside.path() + QStringLiteral("/A & B shared");
    ASSERT_TRUE(QDir().mkpath(own));
    ASSERT_TRUE(QDir().mkpath(shared));
    app::Setting_Own_Check_Dir = own;
    const mode_t mask = ::umask(027);
    QString offered, askedFrom;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto *modal = qobject_cast<tr::crosscheck::CrossCheckFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(modal, nullptr);
        shown = modal->isVisible();
        offered = modal->folder();
        modal->setFolderPicker([&](const QString &start, QWidget *, const QString &) {
            askedFrom = start;
            return shared;
        });
        modal->findChild<QPushButton *>("cmdBrowse")->click();
        modal->findChild<QPushButton *>("cmdCreate")->click();
    });
    control("CmdPrepare")->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(offered, own);
    EXPECT_EQ(askedFrom, own);
    EXPECT_TRUE(QDir(own).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "nothing written before Create File";
    const QString file = shared + QStringLiteral("/Under 12.cmp");
    const QByteArray written = read(file);
    EXPECT_TRUE(written.startsWith("1\t1\t1\t1\r\n")) << written.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the umask's modes (027), for the other computer to read";
    EXPECT_TRUE(messages_.shown().empty());

    // The next press writes there at once, without the window.
    ASSERT_TRUE(QFile::remove(file));
    control("CmdPrepare")->click();
    ::umask(mask);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(read(file), written);
    EXPECT_TRUE(messages_.shown().empty());
}

// The window closed without writing leaves this computer's folder as it
// was: the next press offers that folder again, and nothing goes into the
// folder typed.
TEST_F(GradedScrutineerWindowReports, CreateFileClosedWithoutWritingLeavesNoFileInTheFolderTyped) {
    const QString typed = folder() + QStringLiteral("A & B typed");
    ASSERT_TRUE(QDir().mkpath(typed));
    QString offered;
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        modal->findChild<QLineEdit *>("txtDir")->setText(typed);
        modal->findChild<QPushButton *>("cmdClose")->click();
    });
    control("CmdPrepare")->click();
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            offered = modal->findChild<QLineEdit *>("txtDir")->text();
            modal->findChild<QPushButton *>("cmdCreate")->click();
        }
    });
    control("CmdPrepare")->click();
    EXPECT_EQ(offered, folder() + QStringLiteral("Compare"));
    EXPECT_TRUE(QDir(typed).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("Compare/Under 12.cmp")));
    EXPECT_TRUE(messages_.shown().empty());
}

TEST_F(GradedScrutineerWindowReports, CheckFileSavesWithoutAskingAndReportsTheOutcome) {
    app::Setting_Check_Dir = QStringLiteral("Peer");
    ASSERT_TRUE(QDir().mkpath(folder() + "Peer"));
    control("CmdCheck")->click();
    ASSERT_NE(messages_.last(), nullptr);
    EXPECT_EQ(messages_.last()->text.section(QStringLiteral("\r\n"), 0, 0),
              QStringLiteral("The directory selected has no compare files for this group!"));

    // The other computer's file, as its writer writes it: the same placings.
    tr::crosscheck::Write_Compare_File(tr::crosscheck::CheckKind::Graded, QStringLiteral("Under 12"), folder(),
                                       app::Db_Password, comp, QStringLiteral("U12"), folder() + "Peer");
    messages_.clear();
    app::Setting_Auto_Save = true;
    window_->setChanged(true);
    control("CmdCheck")->click();
    EXPECT_FALSE(messages_.sawText(kQuestion));
    ASSERT_NE(messages_.last(), nullptr);
    EXPECT_EQ(messages_.last()->text.section(QStringLiteral("\r\n"), 0, 0), QStringLiteral("!!! Results Match !!!"));
    EXPECT_FALSE(window_->changed());
    EXPECT_EQ(preview(QStringLiteral("Result Checker")), nullptr);
}
