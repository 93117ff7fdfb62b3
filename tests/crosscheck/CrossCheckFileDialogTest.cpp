/*
 * Writes a cross-check file of one group's placings and checks how the window reports each way
 * that can fail. The caller widget holds a hidden folder box, txtfile, and an event list,
 * LstGroup, and the file is named after the selected event plus .cmp. createFileFor writes at once
 * when the folder works; otherwise it shows why and opens the window modally, where Browse and
 * Create retry with another folder. The tests check the message-box texts, how a relative folder
 * is resolved, the remembered Last_Compare_Folder, and that checkResults reads the written file
 * back as a match.
 */
#include "BottomLine.h"
#include "ModesObeyed.h"
#include "TestDb.h"

#include "app/State.h"
#include "crosscheck/forms/CheckResults.h"
#include "crosscheck/forms/CrossCheckFileDialog.h"
#include "platform/gui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <cstring>

using namespace tr::crosscheck;
namespace app = tr::app;

namespace {

// A window like the graded one: a hidden folder box and the event list.
class CrossCheckFileDialogTest : public trtest::AppDb {
protected:
    // Inserts one placing row for group U12 of a new competition and builds the caller the window
    // reads from. Row 1 of the list, "Under 12", is the event that names the file. Only Mine is
    // created, so Nowhere stays missing in every test.
    void SetUp() override {
        AppDb::SetUp();
        comp = trtest::addCompetition(db());
        app::Current_Competition_Id = qint16(comp);
        app::Current_Group_Id = QStringLiteral("U12");
        db().exec("INSERT INTO overall_dance_results (competition_id, group_id, dance_id, competitor_id, points, "
                  "placing) VALUES (?, 'U12', 1, 7, 137, 1)",
                  {comp});
        txtfile = new QLineEdit(&caller);
        txtfile->setObjectName(QStringLiteral("txtfile"));
        txtfile->hide();
        auto *list = new QListWidget(&caller);
        list->setObjectName(QStringLiteral("LstGroup"));
        list->addItems({QStringLiteral("Under 10"), QStringLiteral("Under 12")});
        list->setCurrentRow(1);
        QDir().mkpath(folder() + "Mine");
    }
    // The tests assign app globals such as Last_Compare_Folder and Setting_Check_Dir; Reset_State
    // runs before the database fixture is torn down.
    void TearDown() override {
        app::Reset_State();
        AppDb::TearDown();
    }
    QByteArray read(const QString &path) { return trtest::fileBytes(path); }
    QWidget caller;
    int comp = 0;
    QLineEdit *txtfile = nullptr;
    tr::gui::ScriptedMessages boxes;
};

// The bytes the written file must hold for the single row SetUp inserts, ending in CRLF.
const QByteArray kFile = "1\t7\t1\t1\r\n";

// What the window says of a folder that is not there, the placings saved.
QString missing(const QString &folder) {
    return QStringLiteral("The placings are saved, but the cross-check file could not be written into the folder "
                          "%1.\r\nThe folder %1 for this computer's cross-check files does not exist\r\nPlease "
                          "select a valid directory!")
        .arg(folder);
}

} // namespace

// With Mine present, no message box appears, the file lands at Mine/Under 12.cmp, and that folder
// is remembered.
TEST_F(CrossCheckFileDialogTest, WritesAtOnceIntoAnExistingFolderAndRemembersIt) {
    txtfile->setText(folder() + "Mine");
    CrossCheckFileDialog::createFileFor(&caller, comp, QStringLiteral("U12"));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(read(folder() + "Mine/Under 12.cmp"), kFile);
    EXPECT_EQ(app::Last_Compare_Folder, folder() + "Mine");
}

TEST_F(CrossCheckFileDialogTest, RefusesAMissingFolderAndWritesIntoTheOneChosen) {
    txtfile->setText(folder() + "Nowhere");
    CrossCheckFileDialog window(&caller, comp, QStringLiteral("U12"));
    EXPECT_EQ(window.eventText(), QStringLiteral("Under 12"));
    // On the missing folder, createFile returns false, shows exactly one box and writes nothing.
    EXPECT_FALSE(window.createFile());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last()->text, missing(folder() + "Nowhere"));
    EXPECT_FALSE(QFile::exists(folder() + "Nowhere/Under 12.cmp"));

    QString askedTitle;
    // The picker stands in for the folder chooser: it records the title it is asked with and
    // returns Mine, which the later Create then writes into.
    window.setFolderPicker([&](const QString &, QWidget *, const QString &title) {
        askedTitle = title;
        return folder() + "Mine";
    });
    window.show();
    window.findChild<QPushButton *>("cmdBrowse")->click();
    EXPECT_EQ(askedTitle, QStringLiteral("&Select a directory to create file:"));
    // Create now succeeds, so the dialog is accepted and hidden, and both the file and the
    // remembered folder follow.
    window.findChild<QPushButton *>("cmdCreate")->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(read(folder() + "Mine/Under 12.cmp"), kFile);
    EXPECT_EQ(app::Last_Compare_Folder, folder() + "Mine");
}

TEST_F(CrossCheckFileDialogTest, StaysOpenModallyUntilClosedAndAWriteFailureIsReported) {
    txtfile->setText(folder() + "Nowhere");
    bool wasModal = false;
    // The zero-delay timer fires only once createFileFor's modal loop is running, so it can find
    // the window as the active modal widget and drive it; without it the call would wait for a
    // user.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        wasModal = modal->objectName() == QLatin1String("FrmCreateCompare");
        // A folder where the file's name is taken by a folder: the write fails.
        QDir().mkpath(folder() + "Mine/Under 12.cmp");
        modal->findChild<QLineEdit *>("txtDir")->setText(folder() + "Mine");
        modal->findChild<QPushButton *>("cmdCreate")->click();
        // Close ends the modal loop so that createFileFor returns.
        modal->findChild<QPushButton *>("cmdClose")->click();
    });
    CrossCheckFileDialog::createFileFor(&caller, comp, QStringLiteral("U12"));
    EXPECT_TRUE(wasModal);
    // Two boxes are expected: first the missing-folder message shown before the window opened,
    // then the write failure.
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, missing(folder() + "Nowhere"));
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("There was an error during the file creation!\r\n"
                                                    "The placings are saved, but the cross-check file could not be "
                                                    "written into the folder %1Mine.\r\nUnable to write %1Mine/Under "
                                                    "12.cmp: %2")
                                         .arg(folder(), QString::fromLocal8Bit(std::strerror(EISDIR))));
    // No write succeeded, so the remembered folder stays empty.
    EXPECT_EQ(app::Last_Compare_Folder, QString()) << "nothing written there: not the run's folder";
}

// A folder typed as a relative path is taken in the data folder, as the
// settings take one, never in the program's working folder; the file, the
// folder remembered and the bottom line name it whole.
TEST_F(CrossCheckFileDialogTest, ARelativeFolderIsTakenInTheDataFolderAndNamedWhole) {
    QTemporaryDir working;
    ASSERT_TRUE(QDir().mkpath(working.path() + "/stickcopy"));
    ASSERT_TRUE(QDir().mkpath(folder() + "stickcopy"));
    const QString before = QDir::currentPath();
    // The working folder also holds a stickcopy folder, so a file written relative to it would
    // show at the check below. The working folder is restored right after the call, before any
    // expectation can fail.
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    trtest::BottomLine bottom;
    txtfile->setText(QStringLiteral("stickcopy"));
    const QString written = CrossCheckFileDialog::createFileFor(&caller, comp, QStringLiteral("U12"));
    QDir::setCurrent(before);
    const QString whole = folder() + "stickcopy/Under 12.cmp";
    EXPECT_EQ(written, whole);
    EXPECT_EQ(read(whole), kFile);
    EXPECT_FALSE(QFile::exists(working.path() + "/stickcopy/Under 12.cmp"));
    EXPECT_EQ(app::Last_Compare_Folder, folder() + "stickcopy");
    // BottomLine collects the status lines, and exactly one must name the full written path.
    EXPECT_EQ(bottom.lines, QStringList{QStringLiteral("Cross-check file written: ") + whole});
    EXPECT_TRUE(boxes.shown().empty());
}

// An event name too long to be a file name: the message says so, in a
// length that fits a message box.
TEST_F(CrossCheckFileDialogTest, AnEventNameTooLongForAFileNameIsToldWhy) {
    // 10000 E's plus ".cmp" give the 10004-byte name in the expected text, over the 255 allowed.
    caller.findChild<QListWidget *>("LstGroup")->currentItem()->setText(QString(10000, QLatin1Char('E')));
    txtfile->setText(folder() + "Mine");
    CrossCheckFileDialog window(&caller, comp, QStringLiteral("U12"));
    EXPECT_FALSE(window.createFile());
    ASSERT_EQ(boxes.shown().size(), 1u);
    const QString text = boxes.last()->text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("There was an error during the file creation!\r\nThe placings are "
                                               "saved, but the cross-check file could not be written into the "
                                               "folder %1Mine.\r\nUnable to write %1Mine/EEEE")
                                    .arg(folder())))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(": the file name is 10004 bytes long, and the file system allows at most 255")))
        << text.toStdString();
    // Staying under 400 characters shows that the 10000-character path is not quoted whole in the
    // message.
    EXPECT_LT(text.size(), 400);
    // Hidden files are listed too, so no partly written file may remain.
    EXPECT_TRUE(QDir(folder() + "Mine").entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(CrossCheckFileDialogTest, WritesTheFileTheCheckThenReads) {
    txtfile->setText(folder() + "Mine");
    CrossCheckFileDialog::createFileFor(&caller, comp, QStringLiteral("U12"));
    EXPECT_EQ(read(folder() + "Mine/Under 12.cmp"), kFile);
    // The other computer's copy of the same file, in its own folder.
    ASSERT_TRUE(QDir().mkpath(folder() + "Theirs"));
    ASSERT_TRUE(QFile::copy(folder() + "Mine/Under 12.cmp", folder() + "Theirs/Under 12.cmp"));
    // checkResults reads the other computer's copy from Setting_Check_Dir. An identical copy gives
    // Match and a box whose first line announces it.
    app::Setting_Check_Dir = folder() + "Theirs"; // an absolute folder
    EXPECT_EQ(checkResults({comp, QString(), QStringLiteral("U12"), QStringLiteral("Under 12"), {}}, CheckKind::Graded, &caller).outcome, CheckOutcome::Match);
    EXPECT_EQ(boxes.last()->text.section(QStringLiteral("\r\n"), 0, 0), QStringLiteral("!!! Results Match !!!"));
}

// A folder that is there but can't be looked at (this account may not enter
// the folder above it) is told so, not as a folder that does not exist; one
// that is a file is told as no folder.
TEST_F(CrossCheckFileDialogTest, AFolderThatCantBeLookedAtIsToldSoNotAsMissing) {
    ASSERT_TRUE(QDir().mkpath(folder() + "Closed/Mine"));
    {
        QFile file(folder() + "A file");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Each case pairs a folder with the cause line expected between the fixed first and last lines
    // of the message.
    const struct {
        const char *what;
        QString folder;
        QString cause;
    } cases[] = {
        {"in a folder this account may not enter", folder() + "Closed/Mine",
         QStringLiteral("The folder %1 for this computer's cross-check files can't be looked at: %2. This account may "
                        "not enter it or a folder above it")
             .arg(folder() + "Closed/Mine", QString::fromLocal8Bit(std::strerror(EACCES)))},
        {"a file", folder() + "A file",
         QStringLiteral("%1, named for this computer's cross-check files, is not a folder").arg(folder() + "A file")},
    };
    // With every permission taken from Closed, Closed/Mine can't be examined, which gives EACCES
    // instead of "does not exist".
    ASSERT_TRUE(QFile::setPermissions(folder() + "Closed", {}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so that each case counts only its own message box.
        boxes.clear();
        txtfile->setText(c.folder);
        CrossCheckFileDialog window(&caller, comp, QStringLiteral("U12"));
        {
            const trtest::ModesObeyed obeyed;
            EXPECT_FALSE(window.createFile());
        }
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.last()->text, QStringLiteral("The placings are saved, but the cross-check file could not be "
                                                     "written into the folder %1.\r\n%2\r\nPlease select a valid "
                                                     "directory!")
                                          .arg(c.folder, c.cause));
    }
    // The owner's permissions are given back so the temporary folder and its contents can be
    // removed afterwards.
    QFile::setPermissions(folder() + "Closed", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
