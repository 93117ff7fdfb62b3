// The settings file holds passwords: every write keeps it to its user.
#include "platform/Settings.h"
#include "SystemSettingsFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

mode_t modeOf(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Points the settings store at a folder of its own for one test.
class OwnConfigHome {
public:
    OwnConfigHome() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path() + "/config"); }
    ~OwnConfigHome() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    QString folder() const { return dir_.path() + "/config/Birlwick"; }
    QString file() const { return folder() + "/Tallyreel.conf"; }

private:
    QTemporaryDir dir_;
};

} // namespace

TEST(SettingsStore, EveryWriteLeavesTheFileToItsUserAlone) {
    const struct Case {
        const char *what;
        mode_t existing; // 0: no file (and no folder) before
        bool byEventLoop; // written when the event loop comes round, not at the end
    } cases[] = {
        {"new file and folder", 0, false},
        {"a file open to everyone", 0666, false},
        {"a file readable by everyone", 0644, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OwnConfigHome home;
        ASSERT_EQ(tr::settingsFileName(), home.file());
        if (c.existing) {
            ASSERT_TRUE(QDir().mkpath(home.folder()));
            QFile f(home.file());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[OnlineEntries]\nFtpUser=A & B\n");
            f.close();
            ASSERT_EQ(::chmod(QFile::encodeName(home.file()).constData(), c.existing), 0);
        }
        const mode_t mask = ::umask(022);
        {
            tr::SettingsStore s;
            s.setValue("OnlineEntries/FtpPassword", "Ó Súilleabháin's secret");
            if (c.byEventLoop) {
                QCoreApplication::processEvents();
                EXPECT_EQ(modeOf(home.file()), mode_t(0600));
                EXPECT_EQ(s.status(), QSettings::NoError);
            }
        }
        EXPECT_EQ(::umask(mask), mode_t(022)) << "the mask is as it was";
        EXPECT_EQ(modeOf(home.file()), mode_t(0600));
        if (!c.existing) {
            EXPECT_EQ(modeOf(home.folder()), mode_t(0700));
        }
        QSettings read(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel"));
        EXPECT_EQ(read.value("OnlineEntries/FtpPassword").toString(), "Ó Súilleabháin's secret");
        if (c.existing) {
            EXPECT_EQ(read.value("OnlineEntries/FtpUser").toString(), "A & B");
        }
    }
}

// A settings file that is a symbolic link (to a file kept with the user's
// other settings, say) is written through, and the file the text lands in is
// closed to others like the store's own file.
TEST(SettingsStore, AWriteThroughALinkLeavesItsTargetToItsUserAlone) {
    for (const bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "target open to everyone" : "target not there yet");
        OwnConfigHome home;
        QTemporaryDir kept;
        const QString target = kept.path() + "/Łucja & Ó Súilleabháin.conf";
        if (targetExists) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[OnlineEntries]\nFtpUser=A & B\n");
            f.close();
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
        }
        ASSERT_TRUE(QDir().mkpath(home.folder()));
        ASSERT_TRUE(QFile::link(target, home.file()));
        const mode_t mask = ::umask(022);
        {
            tr::SettingsStore s;
            s.setValue("OnlineEntries/FtpPassword", "secret");
        }
        ::umask(mask);
        EXPECT_TRUE(QFileInfo(home.file()).isSymLink()) << "the link stays the user's";
        EXPECT_EQ(modeOf(target), mode_t(0600));
        QSettings read(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel"));
        EXPECT_EQ(read.value("OnlineEntries/FtpPassword").toString(), "secret");
    }
}

// Every file the store reads is checked before anything reads it: the
// user's own and the system-wide ones the store falls back on. The store
// writes no control character but a TAB (it escapes the rest), so a file
// holding one is no settings file, whatever else it holds.
TEST(SettingsFiles, EveryFileTheStoreReadsIsCheckedTheSystemWideOnesToo) {
    OwnConfigHome home;
    trtest::SystemSettingsFolder system;

    const QString systemFile = system.path() + "/Birlwick/Tallyreel.conf";
    const QString systemCompanyFile = system.path() + "/Birlwick.conf";
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const struct {
        const char *what;
        QString file;
        std::function<bool(const QString &)> make;
        QString reason; // empty: the file serves
    } cases[] = {
        {"the user's file with a control character", home.file(),
         [&](const QString &p) { return write(p, "[OnlineEntries]\nHost=A & B\x01\n"); },
         "it is not a settings file's text"},
        {"the user's file with a TAB", home.file(),
         [&](const QString &p) { return write(p, "[OnlineEntries]\nHost=A\t& B\n"); }, ""},
        {"the system-wide file with a control character", systemFile,
         [&](const QString &p) { return write(p, "[Database]\nPassword=\x1b[0m\n"); },
         "it is not a settings file's text"},
        {"the system-wide company file that is a folder", systemCompanyFile,
         [](const QString &p) { return QDir().mkpath(p); }, "it is a folder, not a file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &f : {home.file(), systemFile, systemCompanyFile}) {
            QFile::remove(f);
            QDir(f).removeRecursively();
        }
        ASSERT_TRUE(c.make(c.file));
        if (c.reason.isEmpty()) {
            EXPECT_NO_THROW(tr::checkSettingsFiles());
            continue;
        }
        try {
            tr::checkSettingsFiles();
            ADD_FAILURE() << "not refused";
        } catch (const tr::SettingsError &e) {
            EXPECT_EQ(e.text(), "The settings file " + c.file + " can't be used: " + c.reason + ".");
        }
        EXPECT_THROW(tr::databasePassword(), tr::SettingsError);
    }
}

// A value is said to come from the first file the store reads it from: the
// user's own before the system-wide one, and never a file that isn't there.
TEST(SettingsStore, AValueIsNamedWithTheFileItWasReadFrom) {
    OwnConfigHome home;
    QTemporaryDir system;
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, system.path());
    const QString systemFile = system.path() + "/Birlwick/Tallyreel.conf";
    ASSERT_TRUE(QDir().mkpath(system.path() + "/Birlwick"));
    {
        QFile f(systemFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Database]\nPassword=\n[OnlineEntries]\nHost=A & B\n");
    }
    EXPECT_EQ(tr::settingsFileHolding("Database/Password"), systemFile);
    EXPECT_EQ(tr::settingsFileHolding("OnlineEntries/FtpUser"), QString());
    ASSERT_TRUE(QDir().mkpath(home.folder()));
    {
        QFile f(home.file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Database]\nPassword=\xc5\x81ucja\n");
    }
    EXPECT_EQ(tr::settingsFileHolding("Database/Password"), home.file());
    EXPECT_EQ(tr::settingsFileHolding("OnlineEntries/Host"), systemFile);
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, QLibraryInfo::path(QLibraryInfo::SettingsPath));
}
