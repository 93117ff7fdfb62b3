// The data folder on a disk that fills up: a save, a Scrutineer or a backup
// that fails for want of room shows the window's own message, then says the
// disk is full and which; nothing is stored by halves.
#include "SmallDisk.h"
#include "TestDb.h"
#include "GradedFixture.h"
#include "UserInput.h"

#include "app/State.h"
#include "exchange/BackupFile.h"
#include "exchange/forms/BackupWindow.h"
#include "platform/gui/MessageBox.h"
#include "scrutineer/graded/GradedPlacing.h"
#include "scrutineer/graded/MarksEntry.h"
#include "scrutineer/graded/forms/GradedScrutineerWindow.h"
#include "ui/forms/GridEditor.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

namespace app = tr::app;
using namespace trtest::graded;

// The same folder name is used for the moved data folder and in the disk-full text that names it.
const QString kFolderName = QStringLiteral("Łucja & Ó Súilleabháin");

class FullDiskMessage : public trtest::AppDb {
protected:
    void SetUp() override {
        AppDb::SetUp();
        // Without a mounted disk every test would fail obscurely, so SetUp stops here with the
        // disk's own error.
        ASSERT_TRUE(disk_.mounted()) << disk_.error().toStdString();
        comp_ = trtest::addCompetition(db(), QStringLiteral("Cowal"));
        app::Current_Competition_Id = qint16(comp_);
        app::Current_Competition_Name = QStringLiteral("Cowal");
        // One event with dances 1 to 3 and seven dancers gives the Scrutineer a grid of marks to
        // save and place.
        addEvent(db(), comp_, {QStringLiteral("U12"), QStringLiteral("Under 12"), QStringLiteral("G"), 2});
        setDances(db(), comp_, QStringLiteral("G"), {1, 2, 3});
        for (int n = 1; n <= 7; ++n)
            addDancer(db(), comp_, n, {QStringLiteral("U12")});
        markUnder12(db(), comp_);

        // The data folder moves onto the small disk.
        db_.reset();
        const QString moved = disk_.path() + kFolderName + QLatin1Char('/');
        // The Backup folder is created now, while the disk still has room, for the backup test to
        // write into.
        ASSERT_TRUE(QDir().mkpath(moved + QStringLiteral("Backup")));
        ASSERT_TRUE(QFile::copy(dbPath(), moved + QStringLiteral("Tallyreel.mdb")));
        folder_ = moved;
        app::Data_Folder = folder_;
        db_.emplace(open());
    }
    void TearDown() override {
        window_.reset();
        app::Reset_State();
        AppDb::TearDown();
    }

    template <class W> W &openWindow() {
        auto w = std::make_unique<W>();
        W &window = *w;
        EXPECT_TRUE(window.load());
        window_ = std::move(w);
        return window;
    }
    template <class T = QAbstractButton> T *control(const char *name) {
        T *w = window_->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // What every message adds after its own text.
    QString diskFull() const {
        return QStringLiteral("\nThe disk holding %1 is full: make room on it, then try again.")
            .arg(disk_.path() + kFolderName);
    }
    // Counts dance-1 marks of 91 in U12. After the sweep it must be exactly 1: the edited mark was
    // stored once, not duplicated.
    int marksOf(int mark) {
        return db().scalar("SELECT count(*) FROM comp_judges_results WHERE competition_id = ? AND group_id = 'U12' "
                           "AND dance_id = 1 AND points_awarded1 = ?",
                           {comp_, mark})
            .toInt();
    }

    // The argument 2 << 20 works out to 2,097,152.
    trtest::SmallDisk disk_{2 << 20};
    int comp_ = 0;
    tr::gui::ScriptedMessages messages_;
    std::unique_ptr<QWidget> window_;
};

} // namespace

// From no room at all to room enough, a page more each time: the marks' save
// fails first, then the placing after it, then it all goes through; a failed
// try leaves the database as it was.
TEST_F(FullDiskMessage, ScrutineerNamesTheFullDiskAfterTheSavesOrThePlacingsOwnMessage) {
    auto &w = openWindow<tr::scrut::graded::GradedScrutineerWindow>();
    auto *events = control<QListWidget>("LstGroup");
    ASSERT_EQ(events->count(), 1);
    // Clicking the only event loads its marks; no message may appear at this stage.
    trtest::clickRow(events, 0);
    ASSERT_TRUE(messages_.shown().empty()) << messages_.last()->text.toStdString();
    tr::ui::GridEditor *marks = w.marksEditor();
    // The new mark lives only in the grid until CmdScrut saves it.
    marks->setCurrent(1, 1);
    marks->startEdit(QStringLiteral("91"), true);
    marks->commitEdit();
    // A snapshot of the whole database; any difference from it counts as stored.
    const std::string before = trtest::databaseText(db());

    const QString saveFailed = QString::fromLatin1(tr::scrut::graded::kUpdateError);
    const QString placingFailed = QString::fromLatin1(tr::scrut::graded::kScrutineerError);
    QSet<QString> told;
    bool stored = false;
    // Free room goes from 0 up to 524,288 in 4,096 steps, at most 129 tries, stopping at the first
    // try that stores.
    for (qint64 room = 0; room <= 512 * 1024 && !stored; room += 4096) {
        SCOPED_TRACE(testing::Message() << room << " bytes free");
        // Each try refills the disk so that exactly `room` bytes remain.
        ASSERT_TRUE(disk_.leaveFree(room)) << disk_.error().toStdString();
        messages_.clear();
        control("CmdScrut")->click();
        // A half-stored try would count as stored here, and then fail the no-message check after
        // the loop.
        stored = trtest::databaseText(db()) != before;
        if (stored)
            break;
        ASSERT_EQ(messages_.shown().size(), 1u);
        const tr::gui::Message &m = *messages_.last();
        // Either the marks' save or the placing may be what fails, depending on how much room
        // there is; each message ends with the same disk-full line.
        EXPECT_TRUE(m.text == saveFailed + diskFull() || m.text == placingFailed + diskFull()) << m.text.toStdString();
        EXPECT_EQ(m.title, QStringLiteral("Validation Error"));
        EXPECT_EQ(m.icon, tr::gui::Icon::Exclamation);
        // The text before the first '\n' is the window's own message, recording which stage failed
        // on this try.
        told << m.text.section(QLatin1Char('\n'), 0, 0);
    }
    EXPECT_TRUE(stored);
    EXPECT_EQ(marksOf(91), 1);
    EXPECT_TRUE(messages_.shown().empty()) << messages_.last()->text.toStdString();
    // Across the sweep, both stages must have failed at least once.
    EXPECT_TRUE(told.contains(saveFailed));
    EXPECT_TRUE(told.contains(placingFailed));
}

TEST_F(FullDiskMessage, ABackupNamesTheFullDiskAfterItsOwnMessage) {
    openWindow<tr::exchange::BackupWindow>();
    auto *list = control<QListWidget>("LstComp");
    ASSERT_EQ(list->count(), 1);
    trtest::clickRow(list, 0);
    // The file name has non-ASCII characters and an ampersand, to check how they appear in the
    // path the message shows.
    control<QLineEdit>("txt_filename")->setText(QStringLiteral("Łucja & B"));
    ASSERT_TRUE(disk_.leaveFree(0)) << disk_.error().toStdString();
    control("CmdBackup")->click();

    ASSERT_EQ(messages_.shown().size(), 1u);
    const tr::gui::Message &m = *messages_.last();
    // The expected file path comes from the same function the backup uses to build it.
    const QString file =
        tr::exchange::backupFilePath(folder() + QStringLiteral("Backup"), QStringLiteral("Łucja & B"));
    // Here the disk-full line names the Backup folder, not the data folder, and the error text is
    // the system's local text for ENOSPC.
    EXPECT_EQ(m.text, QStringLiteral("The backup was not written.\r\nUnable to write the backup file %1: %2")
                          .arg(file, QString::fromLocal8Bit(std::strerror(ENOSPC))) +
                          QStringLiteral("\nThe disk holding %1 is full: make room on it, then try again.")
                              .arg(folder() + QStringLiteral("Backup")));
    EXPECT_EQ(m.title, QStringLiteral("Backup"));
    // Hidden entries are listed too, so a leftover partial or temporary file would fail this.
    EXPECT_TRUE(QDir(folder() + QStringLiteral("Backup"))
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
}
