// The three scrutineering windows worked from the keyboard inside the main
// window: Tab and Shift+Tab reach every control from where the window opens,
// a result grid hands Tab on, and every button of the day (Scrutineer, the
// event list, the dances, the judge lists, the reports) has a key that works
// while the marks grid has the keys, without a clash with the menus' keys.
// One table of the program's keys: the README's "Keys" section and the man
// page's KEYS list the same keys in the same places; each is a key the
// program really has there, every key the program's windows have is in
// them, and no two keys one window answers to are the same.
#include "app/State.h"
#include "shell/MainWindow.h"

#include "EventsOfEachKind.h"
#include "TestDb.h"
#include "UserInput.h"
#include "platform/Report.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportPreview.h"
#include "platform/gui/ReportRender.h"
#include "ui/forms/ChildWindow.h"
#include "ui/forms/GridEditor.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QShortcut>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <set>

using tr::gui::Answer;
using tr::gui::ScriptedMessages;

namespace {

// A control and the key that presses it (a button) or gives it the keys (a list).
struct Keyed {
    const char *control;
    QKeyCombination key;
};

struct KindOfWindow {
    const char *menuItem;
    const char *window;
    std::vector<const char *> resultGrids;
    std::vector<Keyed> keys;
};

constexpr auto alt = Qt::AltModifier;
constexpr auto altShift = Qt::AltModifier | Qt::ShiftModifier;
constexpr auto ctrl = Qt::ControlModifier;

const std::vector<KindOfWindow> &kinds() {
    static const std::vector<KindOfWindow> all = {
        {"mnuCompetition",
         "FrmScrutComp",
         {"GrdODR", "GrdOR", "GrdHR", "GrdNR"},
         {{"Cmd2", alt | Qt::Key_2},
          {"Cmd1", alt | Qt::Key_1},
          {"LstJudge", ctrl | Qt::Key_1},
          {"CmdRpt", alt | Qt::Key_O},
          {"CmdPRRpt", altShift | Qt::Key_O},
          {"cmdCallback", alt | Qt::Key_C},
          {"cmdPRCallback", altShift | Qt::Key_C},
          {"LstGroup", alt | Qt::Key_E},
          {"CmdScrut", alt | Qt::Key_U}}},
        {"mnuScrutineerPrem",
         "FrmScrutPrem",
         {"GrdODR", "GrdHR"},
         {{"Cmd4", alt | Qt::Key_4},
          {"Cmd3", alt | Qt::Key_3},
          {"Cmd2", alt | Qt::Key_2},
          {"Cmd1", alt | Qt::Key_1},
          {"LstJudge1", ctrl | Qt::Key_1},
          {"LstJudge2", ctrl | Qt::Key_2},
          {"LstJudge3", ctrl | Qt::Key_3},
          {"CmdSOBHD", alt | Qt::Key_B},
          {"cmdprSOBHD", altShift | Qt::Key_B},
          {"CmdJR", alt | Qt::Key_J},
          {"CmdPRJR", altShift | Qt::Key_J},
          {"CmdHR", alt | Qt::Key_O},
          {"CmdPRHR", altShift | Qt::Key_O},
          {"cmdCallback", alt | Qt::Key_C},
          {"cmdPRCallback", altShift | Qt::Key_C},
          {"Cmd_Top_10", alt | Qt::Key_T},
          {"Cmd_Top_10_Print", altShift | Qt::Key_T},
          {"LstGroup", alt | Qt::Key_E},
          {"Cmd_Scrut", alt | Qt::Key_U}}},
        {"mnuScrutineer",
         "FrmScrutChamp",
         {"GrdHR", "GrdODR"},
         {{"Cmd_Reel", alt | Qt::Key_4},
          {"Cmd_ST", alt | Qt::Key_3},
          {"Cmd_Swords", alt | Qt::Key_2},
          {"Cmd_Fling", alt | Qt::Key_1},
          {"LstJudge1", ctrl | Qt::Key_1},
          {"LstJudge2", ctrl | Qt::Key_2},
          {"LstJudge3", ctrl | Qt::Key_3},
          {"CmdHR", alt | Qt::Key_O},
          {"CmdPRHR", altShift | Qt::Key_O},
          {"CmdJR", alt | Qt::Key_J},
          {"CmdPRJR", altShift | Qt::Key_J},
          {"CmdSOBHD", alt | Qt::Key_B},
          {"cmdprSOBHD", altShift | Qt::Key_B},
          {"cmdCallback", alt | Qt::Key_C},
          {"cmdPRCallback", altShift | Qt::Key_C},
          {"Cmd_Top_10", alt | Qt::Key_T},
          {"Cmd_Top_10_Print", altShift | Qt::Key_T},
          {"LstGroup", alt | Qt::Key_E},
          {"Cmd_Scrut", alt | Qt::Key_U}}},
    };
    return all;
}

QString nameOf(const QWidget *w) {
    return w ? (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
             : QStringLiteral("nothing");
}


// Where a key acts, as the table names it: the main window, every window,
// or one window (by its form name).
const std::map<QString, QString> &placeOfWindow() {
    static const std::map<QString, QString> places = {
        {QStringLiteral("FrmScrutComp"), QStringLiteral("Graded scrutineering")},
        {QStringLiteral("FrmScrutPrem"), QStringLiteral("Premiership scrutineering")},
        {QStringLiteral("FrmScrutChamp"), QStringLiteral("Championship scrutineering")},
        {QStringLiteral("frmRegistration"), QStringLiteral("Check-in desk")},
        {QStringLiteral("FrmImport"), QStringLiteral("Import")},
        {QStringLiteral("frmCategories"), QStringLiteral("Dance categories")},
        {QStringLiteral("ReportPreview"), QStringLiteral("Sheet preview")},
    };
    return places;
}
const QString kMain = QStringLiteral("Main window");
const QString kEvery = QStringLiteral("Every window");

// Keys the windows handle themselves rather than as shortcuts: the table
// names them, the program has no shortcut object to read for them.
bool handledByTheWindows(const QString &key) {
    static const QStringList keys = {QStringLiteral("Escape"), QStringLiteral("Return"), QStringLiteral("Enter")};
    return keys.contains(key);
}

using Keys = std::multiset<QString>;           // in the portable text ("Alt+G")
using KeysByPlace = std::map<QString, Keys>;

QString text(const QKeySequence &k) { return k.toString(QKeySequence::PortableText); }

// "`Alt+1` … `Alt+0`" or "Alt+1 ... Alt+0": the keys from the one to the
// other, the digits in the keyboard's order; other keys listed one by one.
QStringList keysOfCell(QString cell) {
    cell.remove(QLatin1Char('`'));
    cell.replace(QStringLiteral("..."), QStringLiteral("…"));
    QStringList out;
    for (const QString &part : cell.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = part.split(QStringLiteral("…"));
        if (ends.size() == 2) {
            const QString from = ends[0].trimmed(), to = ends[1].trimmed();
            static const QString order = QStringLiteral("1234567890");
            const QString stem = from.left(from.size() - 1);
            for (qsizetype i = order.indexOf(from.back()); i >= 0 && i <= order.indexOf(to.back()); ++i)
                out << stem + order[i];
        } else {
            out << part.trimmed();
        }
    }
    return out;
}

QString readFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

const QString kSource = QStringLiteral(TALLYREEL_SOURCE_DIR);

// The README's Keys table: "| keys | where | what |" rows.
KeysByPlace readmeTable() {
    const QString readme = readFile(kSource + QStringLiteral("/../README.md"));
    const qsizetype from = readme.indexOf(QStringLiteral("\n## Keys\n"));
    if (from < 0)
        return {};
    const qsizetype to = readme.indexOf(QStringLiteral("\n## "), from + 1);
    KeysByPlace out;
    for (const QString &line : readme.mid(from, to - from).split(QLatin1Char('\n'))) {
        const QStringList cells = line.split(QLatin1Char('|'));
        if (cells.size() < 4 || !cells[1].contains(QLatin1Char('`')))
            continue;
        for (const QString &k : keysOfCell(cells[1]))
            out[cells[2].trimmed()].insert(k);
    }
    return out;
}

// The man page's KEYS section: ".TP", ".B keys", "Where: what".
KeysByPlace manTable() {
    const QString page = readFile(kSource + QStringLiteral("/../packaging/man/tallyreel.1"));
    const qsizetype from = page.indexOf(QStringLiteral("\n.SH KEYS\n"));
    if (from < 0)
        return {};
    const qsizetype to = page.indexOf(QStringLiteral("\n.SH "), from + 1);
    const QStringList lines = page.mid(from, to - from).split(QLatin1Char('\n'));
    KeysByPlace out;
    for (qsizetype i = 0; i + 2 < lines.size(); ++i) {
        if (lines[i] != QStringLiteral(".TP") || !lines[i + 1].startsWith(QStringLiteral(".B ")))
            continue;
        const QString where = lines[i + 2].section(QLatin1Char(':'), 0, 0).trimmed();
        for (const QString &k : keysOfCell(lines[i + 1].mid(3).remove(QLatin1Char('\\'))))
            out[where].insert(k);
    }
    return out;
}

// The window a shortcut object or a button belongs to: the nearest
// ChildWindow above it, or the top-level window.
const QWidget *ownerOf(const QObject *o) {
    for (const QObject *p = o; p; p = p->parent())
        if (auto *w = qobject_cast<const QWidget *>(p); w && (qobject_cast<const tr::ui::ChildWindow *>(w) || w->isWindow()))
            return w;
    return nullptr;
}

// The keys of `window` itself: its buttons' and frames' access keys and its
// shortcuts; those on the window object itself apart.
void keysOf(const QWidget *window, Keys &own, Keys *onTheWindow) {
    for (const QShortcut *s : window->findChildren<QShortcut *>()) {
        if (ownerOf(s->parent()) != window || s->key().isEmpty())
            continue;
        Keys &to = s->parent() == window && onTheWindow ? *onTheWindow : own;
        // One that acts only in its own control (a list's Space) is one key
        // of the window however many controls have it.
        if (s->context() != Qt::WidgetShortcut || !to.count(text(s->key())))
            to.insert(text(s->key()));
    }
    for (const QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (ownerOf(b->parentWidget()) == window && !b->shortcut().isEmpty())
            own.insert(text(b->shortcut()));
    // A frame's or a label's access key gives the keys to what it names.
    for (const QGroupBox *g : window->findChildren<QGroupBox *>())
        if (ownerOf(g->parentWidget()) == window && !QKeySequence::mnemonic(g->title()).isEmpty())
            own.insert(text(QKeySequence::mnemonic(g->title())));
    for (const QLabel *l : window->findChildren<QLabel *>())
        if (ownerOf(l->parentWidget()) == window && l->buddy() && !QKeySequence::mnemonic(l->text()).isEmpty())
            own.insert(text(QKeySequence::mnemonic(l->text())));
}

QStringList repeated(const Keys &keys) {
    QStringList out;
    for (auto it = keys.begin(); it != keys.end(); it = keys.upper_bound(*it))
        if (keys.count(*it) > 1)
            out << *it;
    return out;
}

QStringList listed(const Keys &keys) { return QStringList(keys.begin(), keys.end()); }

std::vector<std::string> distinct(const Keys &keys) {
    std::vector<std::string> out;
    for (const QString &k : std::set<QString>(keys.begin(), keys.end()))
        out.push_back(k.toStdString());
    return out;
}

class ScrutineerKeysTest : public trtest::AppDb {
protected:
    void SetUp() override {
        AppDb::SetUp();
        comp_ = trtest::addCompetition(db(), QStringLiteral("Łucja's Games"), QStringLiteral("2026"));
        trtest::addEventsOfEachKind(db(), comp_,
                                    {{QStringLiteral("G"), QStringLiteral("Graded A & B"), QStringLiteral("Wiśniewska")},
                                     {QStringLiteral("P"), QStringLiteral("Under 14"), QStringLiteral("Moray")},
                                     {QStringLiteral("C"), QStringLiteral("Under 16"), QStringLiteral("Skye")}});
        for (const char *surname : {"Ó Súilleabháin", "A & B"})
            db().exec(QStringLiteral("INSERT INTO judges (competition_id, forename, surname) VALUES (?, 'Siobhán', ?)"),
                      {comp_, QString::fromUtf8(surname)});
        tr::app::Current_Competition_Id = qint16(comp_);
        tr::app::Current_Competition_Name = QStringLiteral("Łucja's Games");
        tr::app::Current_Competition_Date = QStringLiteral("2026");
        tr::app::Data_Folder = folder();
        // A print asked for goes no further than the print dialog.
        printDialog_ = std::make_unique<tr::report::ScriptedPrintDialog>([](QPrinter &) { return false; });
        main_ = std::make_unique<MainWindow>();
        main_->resize(1400, 1000);
        ASSERT_TRUE(trtest::activate(main_.get()));
    }
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<tr::report::ReportPreview *>(w))
                w->close();
        if (main_) {
            db_.reset(); // the exit compacts: the fixture's connection goes first
            ScriptedMessages msgs;
            msgs.setDefault(Answer::No);
            main_->close();
            main_.reset();
            db_.emplace(AppDb::open());
        }
        printDialog_.reset();
        AppDb::TearDown();
    }

    QWidget *open(const KindOfWindow &k) {
        main_->menuItem(QString::fromLatin1(k.menuItem))->trigger();
        QApplication::processEvents();
        return main_->openWindow(QString::fromLatin1(k.window));
    }
    // The previews the report buttons opened take the activation: the main
    // window gets it back, with the keys where they were in it.
    void backToMain() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<tr::report::ReportPreview *>(w))
                w->close();
        trtest::activate(main_.get());
    }

    // The controls of `w` the keyboard can reach now.
    static std::set<QWidget *> reachable(QWidget *w) {
        std::set<QWidget *> out;
        for (QWidget *c : w->findChildren<QWidget *>())
            if (c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) && !c->focusProxy())
                out.insert(c);
        return out;
    }
    // From the control with the keys, `key` pressed until the keys come back
    // round, stay where they are or leave the window: the controls visited.
    static std::set<QWidget *> walk(QWidget *w, Qt::Key key) {
        std::set<QWidget *> seen;
        QWidget *at = QApplication::focusWidget();
        // The window itself takes the keys on the way round; past it they go on.
        for (int n = 0; n < 80 && at && (at == w || w->isAncestorOf(at)) && seen.insert(at).second; ++n) {
            QTest::keyClick(at, key);
            QWidget *next = QApplication::focusWidget();
            if (next == at)
                break;
            at = next;
        }
        return seen;
    }
    // What Tab and Shift+Tab from where the keys are now don't reach.
    static QStringList unreached(QWidget *w) {
        QWidget *start = QApplication::focusWidget();
        if (!start || !w->isAncestorOf(start))
            return {QStringLiteral("the window has no control with the keys")};
        std::set<QWidget *> seen = walk(w, Qt::Key_Tab);
        start->setFocus(Qt::OtherFocusReason);
        const std::set<QWidget *> back = walk(w, Qt::Key_Backtab);
        seen.insert(back.begin(), back.end());
        QStringList out;
        for (QWidget *c : reachable(w))
            if (!seen.count(c))
                out << nameOf(c);
        out.sort();
        return out;
    }
    // The marks grid takes the keys on the first dancer's first mark.
    static void keysInMarks(QWidget *w) {
        auto *marks = w->findChild<tr::ui::GridEditor *>();
        ASSERT_TRUE(marks);
        marks->grid()->setFocus(Qt::MouseFocusReason);
        marks->setCurrent(1, marks->grid()->currentColumn());
        ASSERT_TRUE(marks->grid()->hasFocus());
    }

    // What the program has, read from its windows: the main window's menus
    // and shortcuts, then each window its menus open, and a sheet preview.
    KeysByPlace programsKeys(QStringList &faults) {
        KeysByPlace out;
        for (const QAction *a : main_->menuBar()->actions())
            out[kMain].insert(text(QKeySequence::mnemonic(a->text())));
        for (const QAction *a : main_->findChildren<QAction *>())
            if (!a->shortcut().isEmpty())
                out[kMain].insert(text(a->shortcut()));
        keysOf(main_.get(), out[kMain], nullptr);
        std::map<QString, std::pair<Keys, Keys>> windows; // own, on the window itself
        for (const MainWindow::MenuEntry &e : MainWindow::menuTable()) {
            if (!e.item || !e.window)
                continue;
            QAction *a = main_->menuItem(QString::fromLatin1(e.item));
            if (!a->isVisible() || !a->isEnabled())
                continue; // not offered
            a->trigger();
            QApplication::processEvents();
            QPointer<QWidget> w = main_->openWindow(QString::fromLatin1(e.window));
            if (!w)
                continue; // a sheet in a preview of its own, read below
            if (auto *events = w->findChild<QListWidget *>(QStringLiteral("LstGroup")); events && events->count() > 0) {
                events->setCurrentRow(0);
                QApplication::processEvents();
            }
            auto &[own, onWindow] = windows[w->objectName()];
            keysOf(w, own, &onWindow);
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
                sub->close();
            else
                w->close();
            QApplication::processEvents();
        }
        // Every window's keys: those more than one window has on itself (Save
        // where a window saves); the rest are its own.
        std::map<QString, int> windowsWith;
        for (const auto &[name, keys] : windows)
            for (const QString &k : std::set<QString>(keys.second.begin(), keys.second.end()))
                ++windowsWith[k];
        std::set<QString> every;
        for (const auto &[k, n] : windowsWith)
            if (n > 1)
                every.insert(k);
        out[kEvery].insert(every.begin(), every.end());
        for (auto &[name, keys] : windows) {
            auto &[own, onWindow] = keys;
            for (const QString &k : onWindow)
                if (!every.count(k))
                    own.insert(k);
            const auto place = placeOfWindow().find(name);
            if (place != placeOfWindow().end())
                out[place->second] = own;
            else if (!own.empty())
                faults << name + QStringLiteral(" has keys and no place in the table: ") + listed(own).join(QLatin1Char(' '));
        }
        QPointer<tr::report::ReportPreview> preview = tr::report::showPreview(tr::report::Report(), nullptr);
        keysOf(preview, out[placeOfWindow().at(QStringLiteral("ReportPreview"))], nullptr);
        preview->close();
        delete preview;
        return out;
    }

    int comp_ = 0;
    std::unique_ptr<tr::report::ScriptedPrintDialog> printDialog_;
    std::unique_ptr<MainWindow> main_;
};

} // namespace

// As each window opens, and again once an event is chosen from its list (the
// list keeping the keys), Tab and Shift+Tab between them visit every control
// that takes the keys; the marks grid keeps Tab for its own rows.
TEST_F(ScrutineerKeysTest, TabAndShiftTabFromWhereTheWindowOpensReachEveryControl) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    for (const KindOfWindow &k : kinds()) {
        SCOPED_TRACE(k.window);
        QPointer<QWidget> w = open(k);
        ASSERT_TRUE(w);
        EXPECT_EQ(unreached(w).join(QLatin1Char(' ')).toStdString(), "") << "as it opens";
        auto *events = w->findChild<QListWidget *>(QStringLiteral("LstGroup"));
        ASSERT_TRUE(events);
        events->setFocus(Qt::MouseFocusReason); // as the click gives it
        trtest::clickRow(events, 0);
        QApplication::processEvents();
        ASSERT_TRUE(events->hasFocus());
        ASSERT_TRUE(w->findChild<tr::ui::GridEditor *>()->grid()->isEnabled()) << "the event's marks are shown";
        EXPECT_EQ(unreached(w).join(QLatin1Char(' ')).toStdString(), "") << "with an event chosen";
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
        QApplication::processEvents();
    }
    EXPECT_TRUE(msgs.shown().empty()) << msgs.last()->text.toStdString();
}

// A result grid holds nothing to type: Tab and Shift+Tab go on from it.
TEST_F(ScrutineerKeysTest, TabOnEachResultGridLeavesIt) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    for (const KindOfWindow &k : kinds()) {
        SCOPED_TRACE(k.window);
        QPointer<QWidget> w = open(k);
        ASSERT_TRUE(w);
        trtest::clickRow(w->findChild<QListWidget *>(QStringLiteral("LstGroup")), 0);
        QApplication::processEvents();
        for (const char *name : k.resultGrids) {
            SCOPED_TRACE(name);
            auto *grid = w->findChild<QTableWidget *>(QLatin1String(name));
            ASSERT_TRUE(grid);
            for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
                grid->setFocus(Qt::TabFocusReason);
                ASSERT_TRUE(grid->hasFocus());
                QTest::keyClick(grid, key);
                EXPECT_NE(QApplication::focusWidget(), grid) << (key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
            }
        }
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
        QApplication::processEvents();
    }
    EXPECT_TRUE(msgs.shown().empty()) << msgs.last()->text.toStdString();
}

// With the keys in the marks grid, each button's key presses it and each
// list's key hands it the keys; the menus' own keys are none of them.
TEST_F(ScrutineerKeysTest, EachButtonOfTheDayHasAKeyThatWorksFromTheMarks) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    std::set<int> menuKeys;
    for (QAction *a : main_->menuBar()->actions())
        menuKeys.insert(QKeySequence::mnemonic(a->text())[0].toCombined());
    ASSERT_EQ(menuKeys.size(), main_->menuBar()->actions().size()) << "two menus share an access key";
    for (const KindOfWindow &k : kinds()) {
        SCOPED_TRACE(k.window);
        QPointer<QWidget> w = open(k);
        ASSERT_TRUE(w);
        trtest::clickRow(w->findChild<QListWidget *>(QStringLiteral("LstGroup")), 0);
        QApplication::processEvents();
        for (const Keyed &c : k.keys) {
            SCOPED_TRACE(c.control);
            EXPECT_FALSE(menuKeys.count(c.key.toCombined())) << "a menu's key";
            QWidget *control = w->findChild<QWidget *>(QLatin1String(c.control));
            ASSERT_TRUE(control);
            ASSERT_TRUE(control->isEnabled());
            keysInMarks(w);
            auto *button = qobject_cast<QAbstractButton *>(control);
            std::unique_ptr<QSignalSpy> clicked;
            if (button)
                clicked = std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked);
            QTest::keyClick(QApplication::focusWidget(), c.key.key(), c.key.keyboardModifiers());
            QApplication::processEvents();
            if (button)
                EXPECT_EQ(clicked->count(), 1) << "pressed";
            else
                EXPECT_TRUE(control->hasFocus()) << "has the keys, not " << nameOf(QApplication::focusWidget()).toStdString();
            backToMain();
        }
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
        QApplication::processEvents();
    }
}

// The README and the man page give one table.
TEST(KeysTableText, TheReadmeAndTheManPageListTheSameKeys) {
    const KeysByPlace readme = readmeTable();
    ASSERT_FALSE(readme.empty()) << "no Keys table in README.md";
    EXPECT_EQ(manTable(), readme);
    for (const auto &[place, keys] : readme)
        EXPECT_TRUE(repeated(keys).isEmpty()) << place.toStdString() << " lists twice: "
                                              << repeated(keys).join(QLatin1Char(' ')).toStdString();
}

// The table says what the program has, and no window answers to one key
// twice: a window's own keys, every window's and the main window's menus
// and shortcuts, which act in every window inside it, are all different.
TEST_F(ScrutineerKeysTest, TheKeysTableHoldsEveryKeyOfTheProgramAndNoneCollide) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    QStringList faults;
    const KeysByPlace program = programsKeys(faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    KeysByPlace table = readmeTable();
    const auto shortcutsOnly = [](Keys keys) {
        for (auto it = keys.begin(); it != keys.end();)
            it = handledByTheWindows(*it) ? keys.erase(it) : std::next(it);
        return keys;
    };
    for (const auto &[place, keys] : program) {
        SCOPED_TRACE(place.toStdString());
        EXPECT_EQ(distinct(shortcutsOnly(keys)), distinct(shortcutsOnly(table[place]))) << "the program's keys (left) and the table's (right)";
        if (place == kMain || place == kEvery || place == placeOfWindow().at(QStringLiteral("ReportPreview")))
            continue;
        Keys together = keys;
        for (const QString &shared : {kMain, kEvery})
            together.insert(program.at(shared).begin(), program.at(shared).end());
        EXPECT_TRUE(repeated(together).isEmpty()) << "collide: " << repeated(together).join(QLatin1Char(' ')).toStdString();
    }
    for (const auto &[place, keys] : table)
        EXPECT_TRUE(keys.empty() || program.count(place)) << place.toStdString() << " is no place the program has";
    EXPECT_TRUE(repeated(program.at(kMain)).isEmpty())
        << "the main window collides: " << repeated(program.at(kMain)).join(QLatin1Char(' ')).toStdString();
}
