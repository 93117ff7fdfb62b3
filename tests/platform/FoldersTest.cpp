// Telling folders apart: the system's list of mounts, one folder however it
// is spelled, and where a file really lands.
#include "platform/Folders.h"

#include "app/DataFolder.h"

#include "ModesObeyed.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The system writes a blank, a tab, a line end and a backslash of a mount
// point as three octal digits; other bytes (a name's UTF-8) stand as they are.
TEST(Folders, TheSystemsListOfMountsIsDecoded) {
    const QByteArray info = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                            "36 22 8:17 / /media/\xC5\x81ucja\\040Wi\xC5\x9Bniewska rw - vfat /dev/sdb1 rw\n"
                            "37 22 0:40 / /mnt/A\\011B rw - tmpfs none rw\n"
                            "38 22 0:41 / /mnt/new\\012line rw - tmpfs none rw\n"
                            "39 22 0:42 /srv /mnt/back\\134slash rw - ext4 /dev/sda1 rw\n"
                            "40 22 0:43 / /srv/A\\040&\\040B\\040 rw - cifs //pc/share rw\n";
    EXPECT_EQ(tr::mountPointsListed(info),
              QStringList({QStringLiteral("/"), QStringLiteral("/media/Łucja Wiśniewska"), QStringLiteral("/mnt/A\tB"),
                           QStringLiteral("/mnt/new\nline"), QStringLiteral("/mnt/back\\slash"),
                           QStringLiteral("/srv/A & B ")}));
}

// One folder, spelled several ways: sameFolder and landsInFolder give the
// same answer for each spelling, so no caller tells them apart another way.
TEST(Folders, EverySpellingOfOneFolderIsItForEveryComparison) {
    QTemporaryDir home;
    const QString data = home.path() + QStringLiteral("/Łucja/Tallyreel2017");
    const QString compare = data + QStringLiteral("/Compare");
    const QString elsewhere = home.path() + QStringLiteral("/A & B shared");
    for (const QString &f : {compare, data + QStringLiteral("/Html"), elsewhere})
        ASSERT_TRUE(QDir().mkpath(f));
    ASSERT_TRUE(QFile::link(compare, home.path() + QStringLiteral("/Compare link")));
    // A link in the data folder to a folder elsewhere that has a "Compare" beside it.
    ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/Away/Deep")));
    ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/Away/Compare")));
    ASSERT_TRUE(QFile::link(home.path() + QStringLiteral("/Away/Deep"), data + QStringLiteral("/Away link")));
    const struct {
        const char *what;
        QString spelling;
        bool same;
    } cases[] = {
        {"as it is", compare, true},
        {"with a trailing slash", compare + QStringLiteral("/"), true},
        {"with a step up", data + QStringLiteral("/Html/../Compare"), true},
        {"through a link", home.path() + QStringLiteral("/Compare link"), true},
        {"through a link, a step down and up", home.path() + QStringLiteral("/Compare link/./"), true},
        {"through a link elsewhere, then a step up", data + QStringLiteral("/Away link/../Compare"), false},
        {"another folder", elsewhere, false},
        {"the folder above", data, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tr::sameFolder(c.spelling, compare), c.same);
        EXPECT_EQ(tr::sameFolder(compare, c.spelling), c.same);
        EXPECT_EQ(tr::landsInFolder(c.spelling, compare), c.same);
        // A file there lands in the data folder whenever its folder is Compare.
        if (c.same) {
            EXPECT_TRUE(tr::landsInFolder(c.spelling + QStringLiteral("/A & B.cmp"), data));
        }
    }
    EXPECT_FALSE(tr::sameFolder(compare + QStringLiteral("/Gone"), compare));
    // Neither there: the same path is one folder (one not made yet), another is not.
    EXPECT_TRUE(tr::sameFolder(elsewhere + QStringLiteral("/New"), elsewhere + QStringLiteral("/./New/")));
    EXPECT_FALSE(tr::sameFolder(elsewhere + QStringLiteral("/New"), elsewhere + QStringLiteral("/Newer")));
}

// A folder that is there but can't be looked at (a share gone away, another
// user's mount: here a folder this account may not enter) is taken for a
// mount point: never the data folder's own, nothing under it counted as in
// the data folder. A folder that is missing is no mount point.
TEST(Folders, AFolderThatCantBeLookedAtIsNeverTheDataFoldersOwn) {
    QTemporaryDir home;
    const QString data = home.path() + QStringLiteral("/Closed/Birlwick/Tallyreel2017/");
    for (const QString &sub : tr::app::Data_Subfolders())
        ASSERT_TRUE(QDir().mkpath(data + sub));
    ASSERT_EQ(tr::app::Own_Data_Subfolders(data), tr::app::Data_Subfolders());
    ASSERT_TRUE(QFile::setPermissions(home.path() + QStringLiteral("/Closed"), {}));
    {
        const trtest::ModesObeyed obeyed;
        EXPECT_TRUE(tr::isMountPoint(data + QStringLiteral("Compare")));
        EXPECT_FALSE(tr::landsInFolder(data + QStringLiteral("Compare/A.cmp"), data));
        EXPECT_EQ(tr::app::Own_Data_Subfolders(data), QStringList());
        EXPECT_FALSE(tr::sameFolder(data + QStringLiteral("Compare"), home.path()));
    }
    QFile::setPermissions(home.path() + QStringLiteral("/Closed"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(tr::isMountPoint(home.path() + QStringLiteral("/Missing")));
    EXPECT_FALSE(tr::isMountPoint(data + QStringLiteral("Compare")));
}

} // namespace
