// The three scrutineering windows worked from the keyboard inside the main
// window: Tab and Shift+Tab reach every control from where the window opens,
// a result grid hands Tab on, and every button of the day (Scrutineer, the
// event list, the dances, the judge lists, the reports) has a key that works
// while the marks grid has the keys, without a clash with the menus' keys.
#include "MainWindowWithEvents.h"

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


class ScrutineerKeysTest : public trtest::MainWindowWithEvents {
protected:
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

