// The README's set-up for two computers, step by step: each computer has its
// own data folder and writes its cross-check files into a shared folder of
// its own, and reads the other computer's; the competition goes across as a
// backup. Both computers run in this one process, one after the other, each
// with its own data folder and the settings System Settings gives it.
#include "scrutineer/championship/forms/ChampionshipScrutineerWindow.h"
#include "scrutineer/graded/forms/GradedScrutineerWindow.h"
#include "scrutineer/premiership/forms/PremiershipScrutineerWindow.h"
#include "shell/MainWindow.h"
#include "shell/SystemSettingsWindow.h"

#include "EventsOfEachKind.h"
#include "TestDb.h"
#include "UserInput.h"

#include "app/State.h"
#include "crosscheck/CompareFile.h"
#include "db/Schema.h"
#include "exchange/BackupFile.h"
#include "exchange/Restore.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportPreview.h"
#include "scrutineer/threejudge/forms/ThreeJudgeMarksEditor.h"
#include "ui/forms/GridEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>

namespace {

namespace app = tr::app;
const QString kKey = QString::fromLatin1(trtest::kKey);

// One computer: its data folder, and the two folders its settings name.
struct Computer {
    const char *name;
    QString data, own, other;
};

// One kind of scrutineering window and how its first mark is typed.
struct Kind {
    const char *text;      // the event as listed: its file's name
    const char *scrutineer;
    int markColumn;
    std::function<std::unique_ptr<tr::scrut::ScrutineerWindow>()> make;
    std::function<tr::ui::GridEditor *(tr::scrut::ScrutineerWindow &)> marks;
    std::function<QLineEdit *(tr::scrut::ScrutineerWindow &)> editor;
};

const Kind &graded() {
    using W = tr::scrut::graded::GradedScrutineerWindow;
    static const Kind k{"A & B Novice", "CmdScrut", 1, [] { return std::make_unique<W>(); },
                        [](tr::scrut::ScrutineerWindow &w) { return static_cast<W &>(w).marksEditor(); },
                        [](tr::scrut::ScrutineerWindow &w) { return static_cast<W &>(w).marksEditor()->editor(); }};
    return k;
}

template <class W> Kind threeJudge(const char *text) {
    return {text, "Cmd_Scrut", 4, [] { return std::make_unique<W>(); },
            [](tr::scrut::ScrutineerWindow &w) { return static_cast<W &>(w).marks()->editor(); },
            [](tr::scrut::ScrutineerWindow &w) { return static_cast<W &>(w).marks()->txtEdit(); }};
}

const Kind &premiership() {
    static const Kind k = threeJudge<tr::scrut::premiership::PremiershipScrutineerWindow>("Under 14 Premiership");
    return k;
}

const Kind &championship() {
    static const Kind k = threeJudge<tr::scrut::championship::ChampionshipScrutineerWindow>("Under 16 Championship");
    return k;
}

// The competition as the first computer enters it: one event of each kind,
// six dancers in each, every mark in.
int enterCompetition(tr::Database &db) {
    const int comp = trtest::addCompetition(db, QStringLiteral("Łucja's Games & Gala"));
    db.exec(QStringLiteral("INSERT INTO categories (competition_id, category_id, category) VALUES (?, 'G', "
                           "'Graded'), (?, 'PS', 'Premiership'), (?, 'C', 'Championship')"),
            {comp, comp, comp});
    const QString surname = QStringLiteral("Wiśniewska");
    trtest::addEventsOfEachKind(db, comp,
                                {{QStringLiteral("G"), QString::fromLatin1(graded().text), surname},
                                 {QStringLiteral("P"), QStringLiteral("Under 14"), surname},
                                 {QStringLiteral("C"), QStringLiteral("Under 16"), surname},
                                 true});
    return comp;
}

// The permission bits of a file.
unsigned modeOf(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

class TwoComputers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        mask_ = ::umask(022);
        const QString h = home_.path();
        // Each computer's shared folder is the other's "other computer's" folder.
        a_ = {"first", h + "/first/Birlwick/Tallyreel2017/", h + "/shared/Łucja's PC", h + "/shared/A & B laptop"};
        b_ = {"second", h + "/second/Birlwick/Tallyreel2017/", a_.other, a_.own};
        for (const Computer *c : {&a_, &b_}) {
            ASSERT_TRUE(QDir().mkpath(c->data));
            ASSERT_TRUE(QDir().mkpath(c->own));
            tr::db::createNewDatabase(c->data, kKey);
        }
    }
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("ReportPreview"))
                delete w;
        app::Reset_State();
        ::umask(mask_);
    }

    // The computer's start, as far as the cross-check needs it: its data
    // folder, its settings and its competition made current.
    void become(const Computer &c, int comp) {
        app::Reset_State();
        app::Data_Folder = c.data;
        app::Db_Password = kKey;
        // README: System Settings, this computer's folder and the other's.
        app::Setting_Own_Check_Dir = c.own;
        app::Setting_Check_Dir = c.other;
        app::Setting_Check_Mode = 1; // "Write": every Scrutineer writes the event's file
        app::Make_Competition_Current(comp, QStringLiteral("Łucja's Games & Gala"), QStringLiteral("01/06/2026"));
    }

    std::unique_ptr<tr::scrut::ScrutineerWindow> open(const Kind &k) {
        auto w = k.make();
        EXPECT_TRUE(w->load());
        w->show();
        trtest::clickRow(w->findChild<QListWidget *>(QStringLiteral("LstGroup")), 0);
        return w;
    }
    void click(QWidget &w, const char *name) {
        auto *b = w.findChild<QPushButton *>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    // Types a mark for the first dancer of the dance shown, unsaved.
    void typeFirstMark(tr::scrut::ScrutineerWindow &w, const Kind &k, const QString &mark) {
        tr::ui::GridEditor *g = k.marks(w);
        g->grid()->setFocus();
        g->setCurrent(1, k.markColumn);
        QWidget *target = g->grid();
        for (QChar c : mark) {
            trtest::pressKey(target, c.unicode(), Qt::NoModifier, QString(c));
            target = k.editor(w);
        }
        trtest::pressKey(target, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    }
    // The same, then Scrutineer.
    void changeFirstMark(tr::scrut::ScrutineerWindow &w, const Kind &k, const QString &mark) {
        typeFirstMark(w, k, mark);
        click(w, k.scrutineer);
    }
    // The graded Create File; its window, when it shows, writes into `folder`
    // (empty: the one it offers), or is closed without writing.
    void gradedCreateFile(tr::scrut::ScrutineerWindow &w, const QString &folder = QString(), bool close = false) {
        QTimer::singleShot(0, [folder, close] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (!folder.isEmpty())
                modal->findChild<QLineEdit *>(QStringLiteral("txtDir"))->setText(folder);
            modal->findChild<QPushButton *>(QLatin1String(close ? "cmdClose" : "cmdCreate"))->click();
        });
        click(w, "CmdPrepare");
    }
    int enterOnFirst() {
        tr::Database db = tr::Database::open(a_.data + QLatin1String(tr::db::kDatabaseFile), kKey);
        return enterCompetition(db);
    }
    // Check Results: the headline of what it told, or the differences sheet.
    QString check(tr::scrut::ScrutineerWindow &w) {
        messages_.clear();
        click(w, "CmdCheck");
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("ReportPreview") && top->isVisible()) {
                delete top;
                return QStringLiteral("the differences sheet");
            }
        return messages_.last() ? messages_.last()->text.section(QStringLiteral("\r\n"), 0, 0) : QString();
    }
    // Every kind's window on computer `c`: Scrutineer, then what `then` does.
    void onEachWindow(const Computer &c, int comp,
                      const std::function<void(tr::scrut::ScrutineerWindow &, const Kind &)> &then) {
        become(c, comp);
        for (const Kind *k : {&graded(), &premiership(), &championship()}) {
            SCOPED_TRACE(std::string(c.name) + " computer, " + k->text);
            auto w = open(*k);
            then(*w, *k);
            w->setChanged(false);
        }
    }

    QTemporaryDir home_;
    mode_t mask_ = 0;
    Computer a_, b_;
    tr::gui::ScriptedMessages messages_;
};

} // namespace

TEST_F(TwoComputers, TheReadmeSetUpAgreesThenTellsADifferenceBothWays) {
    const QString kMatch = QStringLiteral("!!! Results Match !!!");
    // The first computer enters the competition and hands it over as a
    // backup, written into its shared folder; the second restores it.
    int compA = 0, compB = 0;
    {
        tr::Database db = tr::Database::open(a_.data + QLatin1String(tr::db::kDatabaseFile), kKey);
        compA = enterCompetition(db);
        tr::exchange::Backup_Competition(db, compA, tr::exchange::backupFilePath(a_.own, "Łucja's Games & Gala"));
    }
    {
        tr::Database db = tr::Database::open(b_.data + QLatin1String(tr::db::kDatabaseFile), kKey);
        const auto records =
            tr::exchange::readBackupFile(tr::exchange::backupFilePath(b_.other, "Łucja's Games & Gala"));
        compB = tr::exchange::Restore_Competition(db, records, 0);
    }

    // Each computer scrutineers every event: the file lands in its own
    // shared folder, open for the other computer to read.
    for (const Computer *c : {&a_, &b_})
        onEachWindow(*c, c == &a_ ? compA : compB, [&](tr::scrut::ScrutineerWindow &w, const Kind &k) {
            messages_.clear();
            click(w, k.scrutineer);
            EXPECT_TRUE(messages_.shown().empty()) << messages_.last()->text.toStdString();
            const QString file = tr::crosscheck::Compare_File_In(c->own, QString::fromLatin1(k.text));
            EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
            EXPECT_EQ(modeOf(file), 0644u) << "the umask's modes";
            EXPECT_FALSE(QFileInfo::exists(tr::crosscheck::Compare_File_Path(c->data, QString::fromLatin1(k.text))))
                << "nothing in the private Compare";
        });
    // The premiership's Create File writes there too.
    onEachWindow(a_, compA, [&](tr::scrut::ScrutineerWindow &w, const Kind &k) {
        if (&k != &premiership())
            return;
        const QString file = tr::crosscheck::Compare_File_In(a_.own, QString::fromLatin1(k.text));
        ASSERT_TRUE(QFile::remove(file));
        click(w, "CmdPrepare");
        EXPECT_EQ(modeOf(file), 0644u);
    });

    // Both agree, both ways.
    for (const Computer *c : {&a_, &b_})
        onEachWindow(*c, c == &a_ ? compA : compB,
                     [&](tr::scrut::ScrutineerWindow &w, const Kind &) { EXPECT_EQ(check(w), kMatch); });

    // One mark changes on the second computer: each computer now tells the difference.
    onEachWindow(b_, compB, [&](tr::scrut::ScrutineerWindow &w, const Kind &k) {
        changeFirstMark(w, k, QStringLiteral("55"));
        const QString told = check(w);
        EXPECT_NE(told, kMatch);
        EXPECT_EQ(told, &k == &graded() ? QStringLiteral("the differences sheet") : QStringLiteral("!!! NO MATCH !!!"));
    });
    onEachWindow(a_, compA, [&](tr::scrut::ScrutineerWindow &w, const Kind &k) {
        const QString told = check(w);
        EXPECT_EQ(told, &k == &graded() ? QStringLiteral("the differences sheet") : QStringLiteral("!!! NO MATCH !!!"));
    });
}

// This computer's folder is one fact: chosen again in System Settings while
// a graded window is open, it is where the graded Create File (which wrote
// into the earlier one) and Scrutineer write from then on, and the window's
// Write light follows the settings.
TEST_F(TwoComputers, TheFolderChosenInSystemSettingsMidRunIsWhereEveryWriterWrites) {
    int comp = 0;
    {
        tr::Database db = tr::Database::open(a_.data + QLatin1String(tr::db::kDatabaseFile), kKey);
        comp = enterCompetition(db);
    }
    become(a_, comp);
    const QString text = QString::fromLatin1(graded().text);
    const auto createFile = [&](QWidget &w) {
        // The window shows until a file was written from it; Create File there.
        QTimer::singleShot(0, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->findChild<QPushButton *>(QStringLiteral("cmdCreate"))->click();
        });
        click(w, "CmdPrepare");
    };
    auto w = open(graded());
    createFile(*w);
    ASSERT_TRUE(QFileInfo::exists(tr::crosscheck::Compare_File_In(a_.own, text)));

    const QString moved = home_.path() + QStringLiteral("/shared/Łucja's new share");
    ASSERT_TRUE(QDir().mkpath(moved));
    const auto savedPicker = SystemSettingsWindow::folderPicker();
    SystemSettingsWindow::folderPicker() = [&](const QString &, QWidget *, const QString &) { return moved; };
    {
        SystemSettingsWindow settings;
        ASSERT_TRUE(settings.load());
        settings.show();
        click(settings, "CmdBrowseOwn");
        auto *mode = settings.findChild<QComboBox *>(QStringLiteral("Combo1"));
        mode->setCurrentIndex(0);
        emit mode->activated(0); // "None"
        EXPECT_TRUE(w->findChild<QWidget *>(QStringLiteral("img_write_off"))->isVisibleTo(w.get()));
        EXPECT_FALSE(w->findChild<QWidget *>(QStringLiteral("img_write_on"))->isVisibleTo(w.get()));
        mode->setCurrentIndex(1);
        emit mode->activated(1); // "Write"
        EXPECT_TRUE(w->findChild<QWidget *>(QStringLiteral("img_write_on"))->isVisibleTo(w.get()));
    }
    SystemSettingsWindow::folderPicker() = savedPicker;

    ASSERT_TRUE(QFile::remove(tr::crosscheck::Compare_File_In(a_.own, text)));
    createFile(*w);
    const QString file = tr::crosscheck::Compare_File_In(moved, text);
    EXPECT_TRUE(QFileInfo::exists(file));
    ASSERT_TRUE(QFile::remove(file));
    messages_.clear();
    click(*w, graded().scrutineer);
    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(tr::crosscheck::Compare_File_In(a_.own, text))) << "nothing in the earlier folder";
    w->setChanged(false);
}

// Every writer of this computer's file says on the main window's bottom line
// (no box, no keys taken) the file it wrote, its path whole; a press that
// wrote nothing says so, the earlier press's file no longer named as written.
TEST_F(TwoComputers, EveryWriterSaysOnTheBottomLineWhereItWrote) {
    int comp = 0;
    {
        tr::Database db = tr::Database::open(a_.data + QLatin1String(tr::db::kDatabaseFile), kKey);
        comp = enterCompetition(db);
    }
    become(a_, comp);
    MainWindow main;
    const auto *line = main.findChild<QLabel *>(QStringLiteral("lblBottomLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->focusPolicy(), Qt::NoFocus);
    const auto scrutineer = [&](tr::scrut::ScrutineerWindow &w, const Kind &k) { click(w, k.scrutineer); };
    const auto createFile = [&](tr::scrut::ScrutineerWindow &w, const Kind &) { click(w, "CmdPrepare"); };
    const auto createFileInItsWindow = [&](tr::scrut::ScrutineerWindow &w, const Kind &) {
        QTimer::singleShot(0, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->findChild<QPushButton *>(QStringLiteral("cmdCreate"))->click();
        });
        click(w, "CmdPrepare");
    };
    const struct {
        const char *what;
        const Kind &kind;
        std::function<void(tr::scrut::ScrutineerWindow &, const Kind &)> press;
    } writers[] = {
        {"graded Scrutineer", graded(), scrutineer},
        {"graded Create File, its window shown", graded(), createFileInItsWindow},
        {"graded Create File, straight into the run's folder", graded(), createFile},
        {"premiership Scrutineer", premiership(), scrutineer},
        {"premiership Create File", premiership(), createFile},
        {"championship Scrutineer", championship(), scrutineer},
    };
    const QString written = QStringLiteral("Cross-check file written: ");
    for (const auto &wr : writers) {
        SCOPED_TRACE(wr.what);
        const QString file = tr::crosscheck::Compare_File_In(a_.own, QString::fromLatin1(wr.kind.text));
        QFile::remove(file);
        auto w = open(wr.kind);
        messages_.clear();
        wr.press(*w, wr.kind);
        EXPECT_TRUE(messages_.shown().empty()) << messages_.last()->text.toStdString();
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_TRUE(line->text().endsWith(written + file)) << line->text().toStdString();
        w->setChanged(false);
    }

    // The share is gone: each Scrutineer tells it, and the line names no file as written.
    ASSERT_TRUE(QDir(a_.own).removeRecursively());
    for (const Kind *k : {&graded(), &premiership(), &championship()}) {
        SCOPED_TRACE(k->text);
        auto w = open(*k);
        messages_.clear();
        click(*w, k->scrutineer);
        EXPECT_EQ(messages_.shown().size(), 1u);
        EXPECT_FALSE(line->text().contains(written)) << line->text().toStdString();
        EXPECT_TRUE(line->text().contains(QStringLiteral("No cross-check file was written for %1 into the folder %2")
                                              .arg(QString::fromLatin1(k->text), a_.own)))
            << line->text().toStdString();
        w->setChanged(false);
    }
}

// A copy the graded Create File writes into another folder (a stick) is a
// one-off: System Settings goes on showing this computer's folder, every
// other writer goes on writing there, and only the graded Create File offers
// the stick again.
TEST_F(TwoComputers, ACopyIntoAnotherFolderMovesNoOtherWriter) {
    become(a_, enterOnFirst());
    const QString stick = home_.path() + QStringLiteral("/media/Łucja's stick");
    ASSERT_TRUE(QDir().mkpath(stick));
    auto graded = open(::graded());
    gradedCreateFile(*graded, stick);
    const QString copy = tr::crosscheck::Compare_File_In(stick, QString::fromLatin1(::graded().text));
    ASSERT_TRUE(QFileInfo::exists(copy));
    ASSERT_TRUE(QFile::remove(copy));

    {
        SystemSettingsWindow settings;
        ASSERT_TRUE(settings.load());
        EXPECT_EQ(settings.findChild<QLineEdit *>(QStringLiteral("txt_own_dir"))->text(), a_.own);
    }
    messages_.clear();
    click(*graded, ::graded().scrutineer);
    auto premiership = open(::premiership());
    click(*premiership, ::premiership().scrutineer);
    const QString prem = tr::crosscheck::Compare_File_In(a_.own, QString::fromLatin1(::premiership().text));
    ASSERT_TRUE(QFile::remove(prem));
    click(*premiership, "CmdPrepare");
    EXPECT_TRUE(messages_.shown().empty()) << messages_.last()->text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(tr::crosscheck::Compare_File_In(a_.own, QString::fromLatin1(::graded().text))));
    EXPECT_TRUE(QFileInfo::exists(prem));
    EXPECT_EQ(QDir(stick).entryList(QDir::Files | QDir::Hidden), QStringList()) << "nothing else on the stick";

    // The graded Create File writes the copy there again at once.
    click(*graded, "CmdPrepare");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(copy));
    graded->setChanged(false);
    premiership->setChanged(false);
}

// The premiership's Create File after a mark changed, its question answered,
// into this computer's folder gone (a share not mounted): the message says
// what became of the changes, never that placings were saved when none were.
TEST_F(TwoComputers, CreateFileIntoAFolderGoneSaysWhetherTheChangesWereSaved) {
    become(a_, enterOnFirst());
    ASSERT_TRUE(QDir(a_.own).removeRecursively());
    const QString notWritten =
        QStringLiteral("the cross-check file could not be written into the folder %1.\r\n").arg(a_.own);
    const struct {
        tr::gui::Answer answer;
        QString told;
    } cases[] = {
        {tr::gui::Answer::No, QStringLiteral("Your changes are not saved, and ") + notWritten},
        {tr::gui::Answer::Yes, QStringLiteral("The placings are saved, but ") + notWritten},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer == tr::gui::Answer::No ? "No" : "Yes");
        auto w = open(premiership());
        typeFirstMark(*w, premiership(), c.answer == tr::gui::Answer::No ? QStringLiteral("44") : QStringLiteral("45"));
        ASSERT_TRUE(w->changed());
        messages_.clear();
        messages_.answer(c.answer);
        click(*w, "CmdPrepare");
        ASSERT_EQ(messages_.shown().size(), 2u);
        EXPECT_TRUE(messages_.shown()[0].text.startsWith(QStringLiteral("Do you want to save your changes?")));
        EXPECT_TRUE(messages_.last()->text.startsWith(c.told)) << messages_.last()->text.toStdString();
        w->setChanged(false);
    }
}

// The cross-check file window refusing a folder that is gone: the bottom
// line says no file was written, and no longer names the earlier press's.
TEST_F(TwoComputers, AFolderTheFileWindowRefusesLeavesNoEarlierFileOnTheBottomLine) {
    become(a_, enterOnFirst());
    MainWindow main;
    const auto *line = main.findChild<QLabel *>(QStringLiteral("lblBottomLine"));
    ASSERT_NE(line, nullptr);
    auto w = open(graded());
    gradedCreateFile(*w);
    const QString file = tr::crosscheck::Compare_File_In(a_.own, QString::fromLatin1(graded().text));
    ASSERT_TRUE(line->text().endsWith(QStringLiteral("Cross-check file written: ") + file)) << line->text().toStdString();

    ASSERT_TRUE(QDir(a_.own).removeRecursively());
    messages_.clear();
    gradedCreateFile(*w, QString(), true);
    ASSERT_NE(messages_.last(), nullptr);
    EXPECT_TRUE(messages_.last()->text.contains(QStringLiteral("The folder %1 for this computer's cross-check files "
                                                               "does not exist\r\nPlease select a valid directory!")
                                                    .arg(a_.own)))
        << messages_.last()->text.toStdString();
    EXPECT_FALSE(line->text().contains(file)) << line->text().toStdString();
    EXPECT_TRUE(line->text().contains(QStringLiteral("No cross-check file was written for %1 into the folder %2.")
                                          .arg(QString::fromLatin1(graded().text), a_.own)))
        << line->text().toStdString();
    w->setChanged(false);
}
