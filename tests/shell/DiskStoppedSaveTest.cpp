// A grid window's save that the disk stopped (the system stopped writing it
// after an error, as a data disk mounted errors=remount-ro does) is told as
// the disk: never as a record to fix or delete, never in the engine's words.
// The changes stay on screen and nothing is stored.
#include "SmallDisk.h"
#include "TestDb.h"

#include "app/State.h"
#include "platform/gui/MessageBox.h"
#include "setup/forms/CompetitionsWindow.h"
#include "ui/forms/GridEditor.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>

namespace {

namespace app = tr::app;

class DiskStoppedSave : public trtest::AppDb {
protected:
    void SetUp() override {
        AppDb::SetUp();
        ASSERT_TRUE(disk_.mounted()) << disk_.error().toStdString();
        trtest::addCompetition(db(), QStringLiteral("Cowal"));
        // The data folder moves onto the disk that will stop.
        db_.reset();
        const QString moved = disk_.path() + QStringLiteral("Łucja & Ó Súilleabháin/");
        ASSERT_TRUE(QDir().mkpath(moved));
        ASSERT_TRUE(QFile::copy(dbPath(), moved + QStringLiteral("Tallyreel.mdb")));
        folder_ = moved;
        app::Data_Folder = folder_;
        db_.emplace(open());
    }
    void TearDown() override {
        app::Reset_State();
        AppDb::TearDown();
    }

    trtest::ErrorDisk disk_;
    tr::gui::ScriptedMessages messages_;
};

} // namespace

TEST_F(DiskStoppedSave, AGridSaveTheDiskStoppedIsToldAsTheDiskAndKeepsTheChanges) {
    tr::setup::CompetitionsWindow window;
    ASSERT_TRUE(window.load());
    auto *grid = window.findChild<tr::ui::GridEditor *>();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->text(1, 1), QStringLiteral("Cowal"));
    grid->setText(1, 1, QStringLiteral("Cowal Gathering"));
    grid->setChanged(true);
    ASSERT_TRUE(disk_.failAsOnDiskError()) << disk_.error().toStdString();

    window.findChild<QAbstractButton *>(QStringLiteral("CmdSave"))->click();
    ASSERT_EQ(messages_.shown().size(), 1u);
    const QString told = messages_.last()->text;
    EXPECT_EQ(told, QString::fromLatin1(tr::ui::kNothingSavedText) + QLatin1Char('\n') +
                        QStringLiteral("%1 can't be written: the file, its folder or its disk is read-only, or you may "
                                       "not change them.")
                            .arg(folder() + QStringLiteral("Tallyreel.mdb")));
    for (const char *never : {"Ensure all fields", "try deleting", "readonly database", "engine code"})
        EXPECT_FALSE(told.contains(QLatin1String(never))) << never;
    EXPECT_TRUE(grid->isChanged()) << "the changes are still on screen";
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("Cowal Gathering"));
    grid->setChanged(false);
    window.setChanged(false);
}
