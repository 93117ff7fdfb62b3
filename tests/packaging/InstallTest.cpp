// The program as a user gets it: the tree `cmake --install` lays out under a
// temporary DESTDIR, the launcher that creates a user's first database, and
// the Debian package `make package` builds.
#include "KilledCompaction.h"
#include "TestDb.h"
#include "app/DatabaseStartup.h"
#include "app/State.h"
#include "db/Compaction.h"
#include "platform/Database.h"
#include "shell/SplashWindow.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

// Failed comparisons show paths and texts as text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kAppId = QStringLiteral("com.birlwick.Tallyreel");
const QString kDataPath = QStringLiteral("Birlwick/Tallyreel2017/Tallyreel.mdb");
const QList<int> kIconSizes = {16, 22, 24, 32, 48, 64, 96, 128, 256};

struct Ran {
    int exitCode;
    QString output;
};

Ran run(const QString &program, const QStringList &args,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(-1);
    const QString out = QString::fromUtf8(p.readAll());
    if (p.error() == QProcess::FailedToStart || p.exitStatus() != QProcess::NormalExit)
        return {-1, program + QStringLiteral(": ") + p.errorString() + QLatin1Char('\n') + out};
    return {p.exitCode(), out};
}

QString readText(const QString &path) { return QString::fromUtf8(trtest::fileBytes(path)); }

// The value of `key` in a desktop entry's main group.
QString desktopValue(const QString &entry, const QString &key) {
    const QRegularExpression re(QStringLiteral("^%1=(.*)$").arg(key), QRegularExpression::MultilineOption);
    return re.match(entry).captured(1);
}

// Every file and link under `root`, as paths relative to it.
QSet<QString> filesUnder(const QString &root) {
    QSet<QString> files;
    QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(QDir(root).relativeFilePath(it.next()));
    return files;
}

QSet<QString> expectedFiles() {
    QSet<QString> files = {
        QStringLiteral("bin/tallyreel"),
        QStringLiteral("bin/tallyreel-newdb"),
        QStringLiteral("libexec/tallyreel/tallyreel"),
        QStringLiteral("share/applications/%1.desktop").arg(kAppId),
        QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId),
        QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId),
        QStringLiteral("share/man/man1/tallyreel.1.gz"),
        QStringLiteral("share/man/man1/tallyreel-newdb.1.gz"),
        QStringLiteral("share/doc/tallyreel/copyright"),
        QStringLiteral("share/doc/tallyreel/changelog.gz"),
    };
    for (int size : kIconSizes)
        files.insert(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId));
    return files;
}

// This build folder installed under a temporary DESTDIR.
class InstalledTree : public ::testing::Test {
protected:
    void install(const QString &prefix) {
        ASSERT_TRUE(dest_.isValid());
        prefix_ = prefix;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESTDIR"), dest_.path());
        const Ran r = run(QStringLiteral(TALLYREEL_CMAKE),
                          {QStringLiteral("--install"), QStringLiteral(TALLYREEL_BUILD_DIR), QStringLiteral("--prefix"),
                           prefix},
                          env);
        ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    }
    // Where a path below the prefix lies on this machine.
    QString at(const QString &relative) const { return dest_.path() + prefix_ + QLatin1Char('/') + relative; }
    QString desktopEntry() const { return readText(at(QStringLiteral("share/applications/%1.desktop").arg(kAppId))); }

    QTemporaryDir dest_;
    QString prefix_;
};

TEST_F(InstalledTree, HoldsTheProgramsIconsMetadataAndManPagesAndNothingElse) {
    install(QStringLiteral("/usr"));
    const QString root = dest_.path() + prefix_;
    EXPECT_EQ(filesUnder(root), expectedFiles());
    // Nothing is written outside the prefix.
    EXPECT_EQ(QDir(dest_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"usr"});

    for (const char *exe : {"bin/tallyreel", "bin/tallyreel-newdb", "libexec/tallyreel/tallyreel"})
        EXPECT_TRUE(QFileInfo(at(exe)).isExecutable()) << exe;
    EXPECT_TRUE(trtest::fileBytes(at("bin/tallyreel")).startsWith("#!/bin/sh\n"));
    EXPECT_TRUE(trtest::fileBytes(at("bin/tallyreel-newdb")).startsWith("\x7f" "ELF"));
    EXPECT_TRUE(trtest::fileBytes(at("libexec/tallyreel/tallyreel")).startsWith("\x7f" "ELF"));

    for (int size : kIconSizes) {
        const QImage icon(at(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId)));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
        EXPECT_TRUE(icon.hasAlphaChannel()) << size;
    }

    struct Page {
        const char *file;
        const char *title;
    };
    for (const Page &page : {Page{"tallyreel.1.gz", ".TH TALLYREEL 1 "}, Page{"tallyreel-newdb.1.gz", ".TH TALLYREEL\\-NEWDB 1 "}}) {
        const Ran text = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), at(QStringLiteral("share/man/man1/") + page.file)});
        ASSERT_EQ(text.exitCode, 0) << text.output.toStdString();
        EXPECT_TRUE(text.output.startsWith(QLatin1String(page.title))) << text.output.left(80).toStdString();
        EXPECT_TRUE(text.output.contains(QStringLiteral("Tallyreel " TALLYREEL_VERSION))) << page.file;
        EXPECT_FALSE(text.output.contains(QLatin1Char('@'))) << page.file;
    }

    const QString metainfo = readText(at(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId)));
    EXPECT_TRUE(metainfo.contains(QStringLiteral("<release version=\"" TALLYREEL_VERSION "\""))) << metainfo.toStdString();
    EXPECT_TRUE(metainfo.contains(QStringLiteral("<launchable type=\"desktop-id\">%1.desktop</launchable>").arg(kAppId)));
    EXPECT_TRUE(metainfo.contains(QStringLiteral("<binary>tallyreel</binary>")));
}

// The menu starts the installed launcher by its full path, wherever the prefix is.
TEST_F(InstalledTree, DesktopEntryStartsTheInstalledLauncherWithTheInstalledIcon) {
    for (const QString &prefix : {QStringLiteral("/usr"), QStringLiteral("/opt/tallyreel")}) {
        SCOPED_TRACE(prefix.toStdString());
        install(prefix);
        const QString entry = desktopEntry();
        const QString exec = prefix + QStringLiteral("/bin/tallyreel");
        EXPECT_EQ(desktopValue(entry, QStringLiteral("Exec")), exec);
        EXPECT_EQ(desktopValue(entry, QStringLiteral("TryExec")), exec);
        EXPECT_TRUE(QFileInfo(dest_.path() + exec).isExecutable());
        EXPECT_EQ(desktopValue(entry, QStringLiteral("Icon")), kAppId);
        EXPECT_EQ(desktopValue(entry, QStringLiteral("Terminal")), QStringLiteral("false"));
        EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId))));
    }
}

TEST_F(InstalledTree, PassesTheDesktopEntryAndAppStreamValidators) {
    install(QStringLiteral("/usr"));
    const Ran desktop =
        run(QStringLiteral("desktop-file-validate"), {at(QStringLiteral("share/applications/%1.desktop").arg(kAppId))});
    EXPECT_EQ(desktop.exitCode, 0) << "desktop-file-validate (package desktop-file-utils): "
                                   << desktop.output.toStdString();
    EXPECT_EQ(desktop.output.trimmed(), QString());
    // The whole tree: the metainfo, and the desktop entry and icon it points to.
    const Ran appstream = run(QStringLiteral("appstreamcli"),
                              {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), dest_.path() + prefix_});
    EXPECT_EQ(appstream.exitCode, 0) << "appstreamcli (package appstream): " << appstream.output.toStdString();
}

// The icon is the logo the program draws for its splash and windows.
TEST_F(InstalledTree, IconIsTheProgramsOwnLogo) {
    install(QStringLiteral("/usr"));
    const QImage logo = tr::shell::logoPixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage icon = QImage(at(QStringLiteral("share/icons/hicolor/96x96/apps/%1.png").arg(kAppId)))
                            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(icon.size(), logo.size());
    // Edges are smoothed a little differently; the disc and the letter match.
    int differing = 0;
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x) {
            const QRgb a = logo.pixel(x, y), b = icon.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 40 || std::abs(qGreen(a) - qGreen(b)) > 40 ||
                std::abs(qBlue(a) - qBlue(b)) > 40 || std::abs(qAlpha(a) - qAlpha(b)) > 40)
                ++differing;
        }
    EXPECT_LT(differing, logo.width() * logo.height() / 100);
}

// The installed launcher with a stand-in for the program, which records how
// it was started and whether the user's database was there by then.
class Launcher : public InstalledTree {
protected:
    void SetUp() override {
        install(QStringLiteral("/usr"));
        QFile program(at(QStringLiteral("libexec/tallyreel/tallyreel")));
        ASSERT_TRUE(program.remove());
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n"
                      "{ echo \"args:$*\"\n"
                      "  if [ -f \"$STANDIN_DB\" ]; then echo database:present; else echo database:missing; fi\n"
                      "} > \"$STANDIN_LOG\"\n"
                      "exit 7\n");
        program.close();
        ASSERT_TRUE(program.setPermissions(program.permissions() | QFileDevice::ExeOwner));
    }

    // A user's session with no terminal: only PATH, HOME and what the case
    // sets. Returns what the launcher printed; the stand-in's record is log().
    Ran start(const QString &launcher, const QString &home, const QString &database,
              const QString &xdgDataHome = QString()) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), home);
        if (!xdgDataHome.isEmpty())
            env.insert(QStringLiteral("XDG_DATA_HOME"), xdgDataHome);
        env.insert(QStringLiteral("STANDIN_DB"), database);
        env.insert(QStringLiteral("STANDIN_LOG"), log());
        return run(launcher, {QStringLiteral("-style"), QStringLiteral("Fusion")}, env);
    }
    QString log() const { return dest_.path() + QStringLiteral("/standin.log"); }
    QString launcher() const { return at(QStringLiteral("bin/tallyreel")); }
};

TEST_F(Launcher, FirstStartCreatesTheUsersDatabaseThenStartsTheProgram) {
    struct Case {
        const char *name;
        bool xdgDataHome; // else the default under HOME
        bool throughLink; // started through a symbolic link elsewhere
    };
    for (const Case &c : {Case{"home only", false, false}, Case{"XDG data home", true, false},
                          Case{"through a link", false, true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir user;
        const QString home = user.path() + QStringLiteral("/home");
        ASSERT_TRUE(QDir().mkpath(home));
        const QString dataHome =
            c.xdgDataHome ? user.path() + QStringLiteral("/xdg-data") : home + QStringLiteral("/.local/share");
        const QString database = dataHome + QLatin1Char('/') + kDataPath;
        QString launcherPath = launcher();
        if (c.throughLink) {
            launcherPath = user.path() + QStringLiteral("/tallyreel");
            ASSERT_TRUE(QFile::link(launcher(), launcherPath));
        }

        const Ran r = start(launcherPath, home, database, c.xdgDataHome ? dataHome : QString());

        EXPECT_EQ(r.exitCode, 7) << r.output.toStdString();
        EXPECT_EQ(readText(log()), QStringLiteral("args:-style Fusion\ndatabase:present\n"));
        tr::Database db = tr::Database::open(database, QString::fromLatin1(trtest::kKey));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT db_version FROM database_info")).toString(), QStringLiteral("4.6"));
    }
}

TEST_F(Launcher, LeavesAnExistingDatabaseByteForByte) {
    QTemporaryDir user;
    const QString folder = user.path() + QStringLiteral("/.local/share/Birlwick/Tallyreel2017");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Not even a database: whatever is there is the user's, and stays.
    const QByteArray bytes("user's own file\0\x01\xff", 18);
    {
        QFile f(folder + QStringLiteral("/Tallyreel.mdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    for (int i = 0; i < 2; ++i) {
        const Ran r = start(launcher(), user.path(), folder + QStringLiteral("/Tallyreel.mdb"));
        EXPECT_EQ(r.exitCode, 7) << r.output.toStdString();
        EXPECT_EQ(readText(log()), QStringLiteral("args:-style Fusion\ndatabase:present\n"));
        EXPECT_EQ(trtest::fileBytes(folder + QStringLiteral("/Tallyreel.mdb")), bytes);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"Tallyreel.mdb"});
    }
}

// When the database can't be made the program still starts, and says why in
// a window: a start from the menu has no terminal to show the tool's message.
TEST_F(Launcher, StartsTheProgramEvenWhenTheDatabaseCantBeCreated) {
    QTemporaryDir user;
    const QString share = user.path() + QStringLiteral("/.local/share");
    ASSERT_TRUE(QDir().mkpath(share));
    QFile blocker(share + QStringLiteral("/Birlwick"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const Ran r = start(launcher(), user.path(), share + QLatin1Char('/') + kDataPath);

    EXPECT_EQ(r.exitCode, 7) << r.output.toStdString();
    EXPECT_EQ(readText(log()), QStringLiteral("args:-style Fusion\ndatabase:missing\n"));
    EXPECT_TRUE(r.output.contains(QStringLiteral("tallyreel-newdb:"))) << r.output.toStdString();
    EXPECT_TRUE(QFileInfo(share + QStringLiteral("/Birlwick")).isFile());
}

// Every state a compaction stopped at each of its steps leaves (a kill, a
// power cut, a second start from the menu between the exit's two renames),
// and a database moved away: the launcher's tool makes no database beside
// what is there, the program still starts, and its start finds every
// competition (or, with the database moved away, says so and names the
// backup, deleting nothing).
TEST_F(Launcher, MakesNoDatabaseBesideACompactionsFilesAndTheStartFindsEveryCompetition) {
    const QString key = QString::fromLatin1(trtest::kKey);
    struct Case {
        const char *what;
        std::optional<tr::db::CompactStep> killAt; // none: the database moved away
        std::optional<tr::db::CompactStep> killedAgain = std::nullopt; // the next run, finishing it, killed too
    };
    const Case cases[] = {
        {"killed before the export", tr::db::CompactStep::Export},
        {"killed before the check", tr::db::CompactStep::Verify},
        {"killed before the copy's flush", tr::db::CompactStep::SyncCopy},
        {"killed before the backup was set aside", tr::db::CompactStep::SetBackupAside},
        {"killed with the backup set aside", tr::db::CompactStep::RenameToBackup},
        {"killed between the two renames", tr::db::CompactStep::RenameToDatabase},
        {"killed before the folder's flush", tr::db::CompactStep::SyncFolder},
        {"killed before the old backup went", tr::db::CompactStep::RemoveOldBackup},
        {"the database moved away", std::nullopt},
        {"killed between the two renames, then the next run too", tr::db::CompactStep::RenameToDatabase,
         tr::db::CompactStep::RenameToDatabase},
        {"killed with the backup set aside, then the next run before the old backup went",
         tr::db::CompactStep::RenameToBackup, tr::db::CompactStep::RemoveOldBackup},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir user;
        const QString folder = user.path() + QStringLiteral("/.local/share/Birlwick/Tallyreel2017/");
        const QString database = folder + QStringLiteral("Tallyreel.mdb");
        ASSERT_TRUE(QDir().mkpath(folder));
        {
            tr::Database db = trtest::makeDatabase(folder);
            trtest::addCompetition(db, QStringLiteral("Łucja Wiśniewska Trophy"));
            trtest::addCompetition(db, QStringLiteral("A & B Games"));
        }
        tr::db::Compact_Database(folder, key); // a backup in place
        if (c.killAt) {
            ASSERT_TRUE(trtest::compactKilledAt(folder, key, *c.killAt));
            if (c.killedAgain) {
                ASSERT_TRUE(trtest::compactKilledAt(folder, key, *c.killedAgain));
            }
        } else {
            ASSERT_TRUE(QFile::rename(database, user.path() + QStringLiteral("/Tallyreel.mdb")));
        }
        const bool missing = !QFileInfo::exists(database);

        const Ran r = start(launcher(), user.path(), database);
        EXPECT_EQ(r.exitCode, 7) << r.output.toStdString();
        EXPECT_EQ(readText(log()), missing ? QStringLiteral("args:-style Fusion\ndatabase:missing\n")
                                           : QStringLiteral("args:-style Fusion\ndatabase:present\n"));
        if (missing) {
            EXPECT_TRUE(r.output.contains(QStringLiteral("tallyreel-newdb: %1Tallyreel.bak is there").arg(folder)))
                << r.output.toStdString();
        }

        tr::app::Reset_State();
        const tr::app::StartupResult started = tr::app::Prepare_Database(folder, key);
        tr::app::Reset_State();
        if (c.killAt) {
            ASSERT_EQ(started.status, tr::app::StartupStatus::Ready) << started.message.toStdString();
            tr::Database db = tr::Database::open(database, key);
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM competitions")).toInt(), 2);
        } else {
            EXPECT_EQ(started.status, tr::app::StartupStatus::OpenFailed);
            // What the menu's start shows says how to go on (the tool's words go to no terminal).
            EXPECT_EQ(started.message,
                      QStringLiteral("Unable to open database %1\nThe file is missing.\nThe backup made at an earlier "
                                     "start is %2Tallyreel.bak.\nTo go on with the backup %2Tallyreel.bak (it holds 2 "
                                     "competitions), rename it to Tallyreel.mdb in the same folder, then start the "
                                     "program again.")
                          .arg(database, folder));
            EXPECT_FALSE(QFileInfo::exists(database));
            tr::Database backup = tr::Database::open(folder + QStringLiteral("Tallyreel.bak"), key);
            EXPECT_EQ(backup.scalar(QStringLiteral("SELECT count(*) FROM competitions")).toInt(), 2);
        }
    }
}

// `make package`: the installed tree under /usr, a dependency on a real
// package for each library the program links or loads, and no maintainer
// scripts, so that removing it leaves every user's data folder alone.
TEST(DebianPackage, HoldsTheTreeDeclaresItsDependenciesAndRunsNoScripts) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const Ran cpack = run(QStringLiteral(TALLYREEL_CPACK),
                          {QStringLiteral("--config"), QStringLiteral(TALLYREEL_BUILD_DIR "/CPackConfig.cmake"),
                           QStringLiteral("-B"), out.path()});
    ASSERT_EQ(cpack.exitCode, 0) << cpack.output.toStdString();
    const QString arch = run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).output.trimmed();
    const QString name = QStringLiteral("tallyreel_" TALLYREEL_VERSION "_%1.deb").arg(arch);
    ASSERT_EQ(QDir(out.path()).entryList({QStringLiteral("*.deb")}, QDir::Files), QStringList{name});
    const QString deb = out.path() + QLatin1Char('/') + name;

    const QString files = out.path() + QStringLiteral("/files");
    ASSERT_EQ(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, files}).exitCode, 0);
    EXPECT_EQ(QDir(files).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"usr"});
    EXPECT_EQ(filesUnder(files + QStringLiteral("/usr")), expectedFiles());
    EXPECT_TRUE(readText(files + QStringLiteral("/usr/share/applications/%1.desktop").arg(kAppId))
                    .contains(QStringLiteral("\nExec=/usr/bin/tallyreel\n")));

    const QString control = out.path() + QStringLiteral("/control");
    ASSERT_EQ(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-e"), deb, control}).exitCode, 0);
    EXPECT_EQ(QDir(control).entryList(QDir::Files), (QStringList{"control", "md5sums"}));

    const Ran depends = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")});
    ASSERT_EQ(depends.exitCode, 0) << depends.output.toStdString();
    QSet<QString> names;
    for (const QString &dep : depends.output.split(QRegularExpression(QStringLiteral("[,|]")), Qt::SkipEmptyParts))
        names.insert(dep.trimmed().section(QLatin1Char(' '), 0, 0));
    for (const char *wanted : {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6printsupport6", "qt6-qpa-plugins",
                               "libsqlcipher0", "libcurl4", "fonts-liberation", "libstdc++6", "libc6"})
        EXPECT_TRUE(names.contains(QLatin1String(wanted))) << wanted << " not in " << depends.output.toStdString();
    // Each is a real package: this machine, which builds and runs the program, has it.
    for (const QString &dep : names) {
        const Ran status = run(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), dep});
        EXPECT_EQ(status.output, QStringLiteral("install ok installed")) << dep.toStdString();
    }

    // Debian's checker finds no error but the maintainer's contact, which is
    // the owner's to fill in, and no hardening missing at any level: the
    // programs are built as the distribution builds its own.
    EXPECT_TRUE(QFile::exists(files + QStringLiteral("/usr/share/doc/tallyreel/copyright")));
    const Ran lintian = run(QStringLiteral("lintian"), {QStringLiteral("--display-info"), QStringLiteral("--tag-display-limit"),
                                                        QStringLiteral("0"), deb});
    ASSERT_NE(lintian.exitCode, -1) << lintian.output.toStdString();
    const QSet<QString> maintainerContact = {QStringLiteral("malformed-contact"),
                                             QStringLiteral("maintainer-address-malformed"),
                                             QStringLiteral("maintainer-address-missing")};
    QStringList errors;
    const QRegularExpression errorLine(QStringLiteral("^E: tallyreel[^:]*: (\\S+)"),
                                       QRegularExpression::MultilineOption);
    for (auto it = errorLine.globalMatch(lintian.output); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!maintainerContact.contains(m.captured(1)))
            errors << m.captured(0);
    }
    const QRegularExpression hardeningLine(QStringLiteral("^[EWIXP]: tallyreel[^:]*: hardening-\\S+.*$"),
                                           QRegularExpression::MultilineOption);
    for (auto it = hardeningLine.globalMatch(lintian.output); it.hasNext();)
        errors << it.next().captured(0);
    EXPECT_TRUE(errors.isEmpty()) << lintian.output.toStdString();
}

} // namespace
