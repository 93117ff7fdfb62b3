// Windows open on one competition while another is made current (by the
// chooser, the Backup window or the Import window): each window saves what
// was typed in it into its own competition, shows its own competition's
// data, and keeps its caption; the other competition's rows stay as they were.
#include "app/State.h"
#include "platform/gui/MessageBox.h"
#include "publishing/forms/LineupSheetsWindow.h"
#include "setup/Competitions.h"
#include "shell/MainWindow.h"
#include "ui/forms/ChildWindow.h"
#include "ui/forms/GridEditor.h"

#include "SetupFixtures.h"
#include "TestDb.h"
#include "UserInput.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSettings>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>

using tr::gui::Answer;

namespace {

// Both names are also matched against list rows, captions and the message text, so they must stay
// as the competitions are named in SetUp.
const QString kBraemar = QStringLiteral("Braemar Gathering");
const QString kCowal = QStringLiteral("Cowal");

class OwnCompetitionTest;

// One window: what the user types before the switch, what saves (or shows)
// it after, and where it must have landed.
struct WindowCase {
    const char *item; // the menu item that opens it
    // The object name MainWindow::openWindow looks the open window up by, once the menu item has
    // opened it.
    const char *form;
    // Runs before the switch, on the window open on Braemar; save runs after the switch, and check
    // reads the database to see which competition the save reached.
    std::function<void(OwnCompetitionTest &, QWidget *)> edit;
    std::function<void(OwnCompetitionTest &, QWidget *)> save;
    std::function<void(OwnCompetitionTest &, QWidget *)> check;
    bool namedCaption; // the caption starts with the competition's name
};

// One way another competition becomes current.
struct Switch {
    // The name labels the test instance through PrintTo and the instantiation's name generator;
    // item and form open the window whose LstComp list makes Cowal current.
    const char *name;
    const char *item;
    const char *form;
};

// Lets gtest print a Switch by its name in failure messages instead of its raw bytes.
void PrintTo(const Switch &s, std::ostream *os) { *os << s.name; }

// Braemar gets default categories, two events, six dancers in U12 and one judge; Cowal is a copy
// with the same event codes and dancer numbers, so a save that used the current competition's id
// would hit a matching Cowal row instead of failing.
class OwnCompetitionTest : public trtest::AppDb, public ::testing::WithParamInterface<Switch> {
public:
    void SetUp() override {
        AppDb::SetUp();
        // Stored window settings are removed so every window opens at its default size and place.
        QSettings(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel")).remove(QStringLiteral("Settings"));
        braemar = trtest::addCompetition(db(), kBraemar, QStringLiteral("6 Sep"));
        tr::setup::insertDefaultCategories(db(), braemar);
        // Under 12 is split by age and Adults is not; both have six prizes, and neither splits its
        // overalls.
        for (const auto &[name, code, split] : {std::tuple{"Under 12", "U12", "Y"}, std::tuple{"Adults", "AD", "N"}})
            trtest::insertEvent(db(), braemar, QLatin1String(name), QLatin1String(code), QStringLiteral("H"),
                                {{QStringLiteral("split_ages"), QLatin1String(split)},
                                 {QStringLiteral("no_prizes"), 6},
                                 {QStringLiteral("split_overalls"), QStringLiteral("N")}});
        for (int n = 1; n <= 6; ++n) {
            // Dancer n is aged 8 + n % 3: n = 1 gives 9, n = 3 gives 8, n = 5 gives 10, so the
            // split window has more than one age to offer.
            trtest::insertDancer(db(), braemar, n, 8 + n % 3, {QStringLiteral("U12")});
            db().exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) VALUES "
                                     "(?, ?, 'U12')"),
                      {braemar, n});
        }
        // A copy shares the event codes and the dancers' numbers: the common case.
        cowal = tr::setup::copyCompetition(db(), braemar, kCowal, QStringLiteral("28 Aug"), true);
        // Both competitions get a judge named Young, so the judges window of either holds a
        // "Young" cell to type over.
        for (int id : {braemar, cowal})
            db().exec(QStringLiteral("INSERT INTO judges (competition_id, forename, surname) VALUES (?, 'Moira', "
                                     "'Young')"),
                      {id});
        // Forenames B1 to B6 here and C1 to C6 in Cowal tell at a glance which competition a row
        // or a sheet came from.
        db().exec(QStringLiteral("UPDATE competitors SET forename = 'B' || competitor_id WHERE competition_id = ?"),
                  {braemar});
        db().exec(QStringLiteral("UPDATE competitors SET forename = 'C' || competitor_id WHERE competition_id = ?"),
                  {cowal});
        tr::app::Current_Competition_Id = qint16(braemar);
        tr::app::Current_Competition_Name = kBraemar;
        tr::app::Current_Competition_Date = QStringLiteral("6 Sep");
        // Every question is answered Yes unless a step says otherwise, so saves asked about after
        // the switch go ahead.
        messages.setDefault(Answer::Yes);
        main = std::make_unique<MainWindow>();
        main->show();
    }
    // Resetting the shared state after the main window is gone keeps this test's current
    // competition from reaching the next test.
    void TearDown() override {
        if (main) {
            main->hide();
            main.reset();
        }
        tr::app::Reset_State();
        AppDb::TearDown();
    }

    // A missing or disabled item and a window that does not open are non-fatal failures here; a
    // missing item returns nullptr, and callers ASSERT on the pointer to decide whether to stop.
    QWidget *open(const char *item, const char *form) {
        QAction *a = main->menuItem(QString::fromLatin1(item));
        EXPECT_TRUE(a && a->isEnabled()) << item;
        if (!a)
            return nullptr;
        a->trigger();
        QApplication::processEvents();
        QWidget *w = main->openWindow(QString::fromLatin1(form));
        EXPECT_TRUE(w) << form;
        return w;
    }
    // Every row of every table that names competition `id`, and of the
    // trophies' own tables: as text, so a difference shows what changed.
    std::string rowsOf(int id) {
        std::string out;
        // Each table's name heads its rows, indented, so a difference between two snapshots points
        // at the table that changed.
        const auto add = [&](const QString &table, const QString &sql) {
            out += table.toStdString() + ":\n";
            for (const std::string &line : trtest::rows(db(), sql, {id}))
                out += "  " + line + "\n";
        };
        // These tables are filtered by their own competition_id column, ordered by rowid so two
        // snapshots line up row for row.
        for (const QString &table : tr::setup::competitionTables() +
                                        QStringList{QStringLiteral("competitions"), QStringLiteral("custom_reports")})
            add(table, QStringLiteral("SELECT * FROM %1 WHERE competition_id = ? ORDER BY rowid").arg(table));
        // These three tables have no competition column, so their rows are picked through the ids
        // of the competition's custom reports.
        for (const char *t : {"custom_reports_groups", "custom_reports_dances", "custom_reports_fields"})
            add(QLatin1String(t), QStringLiteral("SELECT * FROM %1 WHERE id IN (SELECT id FROM custom_reports WHERE "
                                                 "competition_id = ?) ORDER BY rowid")
                                      .arg(QLatin1String(t)));
        return out;
    }
    QVariant scalar(const QString &sql, const tr::Params &p) { return db().scalar(sql, p); }

    // Types `text` into the grid cell now holding `was`, as the user does,
    // and leaves it with Tab.
    static void typeIntoGrid(QWidget *w, const QString &was, const QString &text) {
        auto *g = w->findChild<tr::ui::GridEditor *>();
        ASSERT_TRUE(g);
        // Searches row by row and stops at the first cell whose text equals `was`; if none
        // matches, the ASSERT ends the helper.
        std::optional<std::pair<int, int>> at;
        for (int r = 0; r < g->rows() && !at; ++r)
            for (int c = 0; c < g->cols() && !at; ++c)
                if (g->text(r, c) == was)
                    at = {r, c};
        ASSERT_TRUE(at) << was.toStdString();
        g->setCurrent(at->first, at->second);
        // The first key goes to the grid itself, which opens the cell's editor with that
        // character; the rest go to the editor, and the closing Tab leaves the cell so its value
        // is taken.
        for (int i = 0; i < text.size(); ++i)
            trtest::pressKey(i == 0 ? static_cast<QWidget *>(g->grid()) : g->editor(), Qt::Key_unknown,
                             Qt::NoModifier, text.mid(i, 1));
        trtest::pressKey(g->editor(), Qt::Key_Tab);
    }
    static void typeInto(QWidget *box, const QString &text) {
        box->setFocus();
        // Ctrl+A selects the text already in the box, so the typed characters replace it instead
        // of being added.
        trtest::pressKey(box, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : text)
            trtest::pressKey(box, Qt::Key_unknown, Qt::NoModifier, QString(c));
    }
    // Looks the child up by object name, as any button unless another type is given; a missing
    // child is a non-fatal failure and comes back as nullptr.
    template <class T = QAbstractButton> static T *control(QWidget *w, const char *name) {
        T *c = w->findChild<T *>(QLatin1String(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    static void click(QWidget *w, const char *name) {
        if (auto *b = control(w, name))
            b->click();
        // Events are processed even when the button is missing, so work the click queued is done
        // before the caller checks anything.
        QApplication::processEvents();
    }
    // Returns the first row whose text begins with `text`, or -1; matching a prefix lets rows
    // carry more than the name.
    static int rowStarting(QListWidget *list, const QString &text) {
        for (int r = 0; r < list->count(); ++r)
            if (list->item(r)->text().startsWith(text))
                return r;
        return -1;
    }

    // Lives as long as the fixture, so every box shown from SetUp to TearDown is caught and
    // answered.
    tr::gui::ScriptedMessages messages;
    std::unique_ptr<MainWindow> main;
    int braemar = 0;
    int cowal = 0;
};

using T = OwnCompetitionTest;

// Windows are opened and edited in this order, and saved and checked in the same order after the
// switch.
const WindowCase kWindows[] = {
    // Nothing typed: the sheet of the event chosen after the switch is this
    // competition's.
    {"mnustewards", "FrmReports", [](T &, QWidget *) {},
     [](T &, QWidget *w) {
         // After the switch, Under 12 is chosen in the event list, so the sheet is built then,
         // with Cowal current.
         auto *events = T::control<QListWidget>(w, "LstGroup");
         ASSERT_TRUE(events);
         const int row = T::rowStarting(events, QStringLiteral("Under 12"));
         ASSERT_GE(row, 0);
         trtest::clickRow(events, row);
     },
     [](T &, QWidget *w) {
         auto *sheets = qobject_cast<tr::publishing::LineupSheetsWindow *>(w);
         ASSERT_TRUE(sheets);
         QStringList names;
         // The first word of each name is the forename, B1 to B6 for Braemar and C1 to C6 for
         // Cowal; sorting makes the comparison ignore the sheet's order.
         for (const auto &r : sheets->report().rows())
             names << r.at(QStringLiteral("name")).section(QLatin1Char(' '), 0, 0);
         names.sort();
         EXPECT_EQ(names, (QStringList{"B1", "B2", "B3", "B4", "B5", "B6"}));
     },
     true},
    {"mnujudges", "frmJudges",
     [](T &, QWidget *w) { T::typeIntoGrid(w, QStringLiteral("Young"), QStringLiteral("Ó Súilleabháin")); },
     [](T &, QWidget *w) { T::click(w, "CmdSave"); },
     [](T &t, QWidget *) {
         EXPECT_EQ(t.scalar(QStringLiteral("SELECT surname FROM judges WHERE competition_id = ?"), {t.braemar})
                       .toString(),
                   QStringLiteral("Ó Súilleabháin"));
     },
     true},
    {"mnuAgeGroup", "frmgroups",
     [](T &, QWidget *w) { T::typeIntoGrid(w, QStringLiteral("Adults"), QStringLiteral("Adults & Over")); },
     [](T &, QWidget *w) { T::click(w, "CmdSave"); },
     [](T &t, QWidget *) {
         EXPECT_EQ(t.scalar(QStringLiteral("SELECT age_group FROM age_groups WHERE competition_id = ? AND "
                                           "competition_group_id = 'AD'"),
                            {t.braemar})
                       .toString(),
                   QStringLiteral("Adults & Over"));
     },
     true},
    {"mnucompetitors", "frmCompetitors",
     [](T &, QWidget *w) { T::typeIntoGrid(w, QStringLiteral("B3"), QStringLiteral("Łucja")); },
     [](T &, QWidget *w) { T::click(w, "CmdSave"); },
     [](T &t, QWidget *) {
         EXPECT_EQ(t.scalar(QStringLiteral("SELECT forename FROM competitors WHERE competition_id = ? AND "
                                           "competitor_id = 3"),
                            {t.braemar})
                       .toString(),
                   QStringLiteral("Łucja"));
     },
     true},
    {"mnusections", "frmCategories",
     [](T &, QWidget *w) {
         auto *sections = T::control<QComboBox>(w, "LstSections");
         ASSERT_TRUE(sections);
         // Primary Dances is chosen and Edit opens it for renaming in TxtSection; Save after the
         // switch must rename Braemar's category.
         sections->setCurrentIndex(sections->findText(QStringLiteral("Primary Dances")));
         T::click(w, "CmdEdit");
         T::typeInto(T::control<QLineEdit>(w, "TxtSection"), QStringLiteral("Primary & Solo"));
     },
     [](T &, QWidget *w) { T::click(w, "CmdSave"); },
     [](T &t, QWidget *) {
         EXPECT_EQ(t.scalar(QStringLiteral("SELECT count(*) FROM categories WHERE competition_id = ? AND "
                                           "category = 'Primary & Solo'"),
                            {t.braemar})
                       .toInt(),
                   1);
     },
     true},
    {"mnusplit", "frmSplitAges",
     [](T &, QWidget *w) {
         // The first age count is added to the split; Create after the switch must make the
         // split's age groups in Braemar.
         auto *ages = T::control<QListWidget>(w, "lstcounts");
         ASSERT_TRUE(ages && ages->count() > 0);
         ages->item(0)->setSelected(true);
         T::click(w, "CmdAdd");
     },
     [](T &, QWidget *w) { T::click(w, "CmdCreate"); },
     [](T &t, QWidget *) {
         // Braemar starts with two age groups, so more than two means the split's new groups went
         // there.
         EXPECT_GT(t.scalar(QStringLiteral("SELECT count(*) FROM age_groups WHERE competition_id = ?"), {t.braemar})
                       .toInt(),
                   2)
             << "the split's events";
     },
     true},
    {"mnutrophy", "frmwizardtrophies",
     [](T &, QWidget *w) {
         // Create starts a new trophy and the name is typed; Next after the switch must write its
         // custom_reports row to Braemar.
         T::click(w, "cmdcreate");
         T::typeInto(T::control<QLineEdit>(w, "TxtName"), QStringLiteral("Łucja's Cup"));
     },
     [](T &, QWidget *w) { T::click(w, "cmdnext0"); },
     [](T &t, QWidget *) {
         EXPECT_EQ(t.scalar(QStringLiteral("SELECT count(*) FROM custom_reports WHERE competition_id = ?"),
                            {t.braemar})
                       .toInt(),
                   1);
     },
     true},
    {"mnuregistration", "frmRegistration",
     [](T &, QWidget *w) {
         // Searching for number 4 with Return loads that dancer into the update boxes, where the
         // forename is then replaced.
         T::typeInto(T::control<QLineEdit>(w, "search_num"), QStringLiteral("4"));
         trtest::pressKey(T::control<QLineEdit>(w, "search_num"), Qt::Key_Return);
         T::typeInto(T::control<QLineEdit>(w, "update_firstname"), QStringLiteral("Wiśniewska"));
     },
     [](T &, QWidget *w) { T::click(w, "cmd_save"); },
     [](T &t, QWidget *) {
         EXPECT_EQ(t.scalar(QStringLiteral("SELECT forename FROM competitors WHERE competition_id = ? AND "
                                           "competitor_id = 4"),
                            {t.braemar})
                       .toString(),
                   QStringLiteral("Wiśniewska"));
     },
     true},
};

// Every window is opened on Braemar and edited, Cowal is made current through the parameter's
// window, and then each window saves; each save must land in Braemar, each caption must stay as it
// was, and Cowal's rows must not change.
TEST_P(OwnCompetitionTest, EachWindowSavesIntoItsOwnCompetitionWhateverIsMadeCurrent) {
    struct Open {
        const WindowCase *c;
        // A QPointer becomes null if the window is destroyed during the switch, which the ASSERT
        // after the switch reports.
        QPointer<QWidget> w;
        QString caption;
    };
    std::vector<Open> opened;
    for (const WindowCase &c : kWindows) {
        QWidget *w = open(c.item, c.form);
        ASSERT_TRUE(w) << c.form;
        opened.push_back({&c, w, w->windowTitle()});
        // The trace is set after the window opens, so failures inside edit name the form they
        // happened in.
        SCOPED_TRACE(c.form);
        c.edit(*this, w);
    }
    // The snapshot is taken after the edits but before the switch, so anything the switch or the
    // saves write to Cowal shows as a difference.
    const std::string cowalBefore = rowsOf(cowal);

    // Another competition made current, as the user does it.
    const Switch &s = GetParam();
    QWidget *switcher = open(s.item, s.form);
    ASSERT_TRUE(switcher);
    // The chooser, the Backup window and the Import window each list the competitions in LstComp;
    // clicking Cowal's row is what makes it current.
    auto *list = control<QListWidget>(switcher, "LstComp");
    ASSERT_TRUE(list);
    const int row = rowStarting(list, kCowal);
    ASSERT_GE(row, 0);
    trtest::clickRow(list, row);
    QApplication::processEvents();
    // Stops here if the click did not make Cowal current, since every later check assumes it.
    ASSERT_EQ(tr::app::Current_Competition_Id, cowal);
    ASSERT_EQ(tr::app::Current_Competition_Name, kCowal);

    for (const Open &o : opened) {
        SCOPED_TRACE(o.c->form);
        ASSERT_TRUE(o.w);
        // Cleared for each window, so the boxes recorded are those of this window's save.
        messages.clear();
        o.c->save(*this, o.w);
        o.c->check(*this, o.w);
        // The caption must be the one recorded when the window opened, not rebuilt from the new
        // current competition.
        EXPECT_EQ(o.w->windowTitle(), o.caption);
        if (o.c->namedCaption) {
            EXPECT_TRUE(o.w->windowTitle().startsWith(kBraemar)) << o.w->windowTitle().toStdString();
        }
    }
    EXPECT_EQ(rowsOf(cowal), cowalBefore);

    // The next window opened starts on the competition made current.
    QWidget *next = open("mnuoverall", "frmtrophies");
    auto *child = qobject_cast<tr::ui::ChildWindow *>(next);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->competitionId(), cowal);
    EXPECT_EQ(child->competitionName(), kCowal);
    // Each names the competition it works on before its own caption.
    EXPECT_EQ(next->windowTitle(), kCowal + QStringLiteral(" - Overall Trophies"));
    QWidget *pages = open("mnuHTML", "FrmHTML2");
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->windowTitle(), kCowal + QStringLiteral(" - Generate HTML Reports"));
}

// A menu item whose window is open on another competition than the current
// one brings that window forward and says whose it is and how to open the
// current one's; it never passes the other competition's window off as the
// current one's, nor opens a second one. Once it is closed, the item opens
// the current competition's.
TEST_F(OwnCompetitionTest, TheMenuSaysWhenItsWindowIsOpenOnAnotherCompetition) {
    // Maps each menu's object name to the caption used in the message's menu path.
    const std::map<QString, QString> menus = {{"mnuMain", "Scrutineer"},
                                              {"mnuAdmin", "Admin"},
                                              {"mnuReports", "Reports"},
                                              {"mnureg", "Registration"}};
    // Sets only the id and the name, which is enough for the menu items to tell which competition
    // is current.
    const auto makeCurrent = [](int id, const QString &name) {
        tr::app::Current_Competition_Id = qint16(id);
        tr::app::Current_Competition_Name = name;
    };
    int checked = 0;
    // Entries without a gate or a window, items not shown, and the teachers trophy report are
    // skipped; each remaining entry is opened on Braemar and then chosen again with Cowal current.
    for (const MainWindow::MenuEntry &e : MainWindow::menuTable()) {
        if (!e.gate || !e.window || !main->menuItem(QLatin1String(e.item))->isVisible() ||
            QLatin1String(e.window) == "Teachers_Trophy_Report")
            continue;
        SCOPED_TRACE(e.item);
        makeCurrent(braemar, kBraemar);
        // A QPointer, so a window destroyed when it closes is never compared as a live pointer
        // later.
        QPointer<QWidget> braemars = open(e.item, e.window);
        ASSERT_TRUE(braemars);
        auto *child = qobject_cast<tr::ui::ChildWindow *>(braemars.data());
        ASSERT_TRUE(child);
        ASSERT_EQ(child->competitionId(), braemar);
        // The judges window is opened so another window is in front; when the entry itself opens
        // the judges window, the second open must return that same window.
        open("mnujudges", "frmJudges"); // another window comes in front of it
        if (QLatin1String(e.window) == "frmJudges") {
            ASSERT_EQ(main->openWindow(QStringLiteral("frmJudges")), braemars.data());
        }

        makeCurrent(cowal, kCowal);
        messages.clear();
        // With Cowal current, the item must return Braemar's window, not a new one, bring it to
        // the front, and show exactly one message.
        ASSERT_EQ(open(e.item, e.window), braemars.data());
        EXPECT_EQ(main->mdiArea()->activeSubWindow(), child->frameWindow())
            << "brought forward";
        ASSERT_EQ(messages.shown().size(), 1u);
        // The menu path joins the menu's caption and the item's caption with its ampersands
        // removed: a caption such as "&Events" under mnuAdmin gives "Admin > Events".
        const QString command = menus.at(QLatin1String(e.menu)) + QStringLiteral(" > ") +
                                QString::fromLatin1(e.caption).remove(QLatin1Char('&'));
        EXPECT_EQ(messages.last()->text,
                  QStringLiteral("The window \"%1\" is open on the competition %2.\r\nTo open it on %3, close that "
                                 "window, then choose %4 again.")
                      .arg(child->frameWindow()->windowTitle(), kBraemar, kCowal, command));
        EXPECT_EQ(messages.last()->title, QStringLiteral("Another Competition"));
        EXPECT_EQ(child->competitionId(), braemar);

        // No to every save question, so closing discards whatever the window holds.
        messages.setDefault(Answer::No); // any save question
        ASSERT_TRUE(child->closeWindow());
        QApplication::processEvents();
        messages.clear();
        // With Braemar's window closed, the same item opens a new window on Cowal without a
        // message.
        QWidget *cowals = open(e.item, e.window);
        ASSERT_TRUE(cowals);
        EXPECT_NE(cowals, braemars.data());
        EXPECT_EQ(qobject_cast<tr::ui::ChildWindow *>(cowals)->competitionId(), cowal);
        EXPECT_TRUE(messages.shown().empty()) << messages.last()->text.toStdString();
        qobject_cast<tr::ui::ChildWindow *>(cowals)->closeWindow();
        // The judges window opened in front is closed too, so the next entry starts with no window
        // open.
        if (QWidget *judges = main->openWindow(QStringLiteral("frmJudges")))
            qobject_cast<tr::ui::ChildWindow *>(judges)->closeWindow();
        QApplication::processEvents();
        // Yes again, as SetUp set it, for the next entry.
        messages.setDefault(Answer::Yes);
        ++checked;
    }
    // At least 13 entries must pass the filters, so a menu table whose entries are all skipped
    // can't pass unnoticed.
    EXPECT_GE(checked, 13);
}

// The parameterised test runs once for each way Cowal is made current; the name generator labels
// each run by the Switch's name.
INSTANTIATE_TEST_SUITE_P(MadeCurrentBy, OwnCompetitionTest,
                         ::testing::Values(Switch{"Chooser", "mnuSelectCompetition", "frmSelectCompetition"},
                                           Switch{"Backup", "mnubackup", "FrmBackup"},
                                           Switch{"Import", "mnuImport", "FrmImport"}),
                         [](const ::testing::TestParamInfo<Switch> &p) { return std::string(p.param.name); });

} // namespace
