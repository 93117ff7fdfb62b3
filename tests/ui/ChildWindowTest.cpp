#include "ui/forms/ChildWindow.h"

#include "TestDb.h"
#include "UserInput.h"
#include "app/State.h"
#include "platform/gui/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QWindow>

#include <functional>

using tr::gui::Answer;
using tr::gui::ScriptedMessages;

namespace {

// A small window laid out by hand: a label, a button, a combo box and a text
// box inside a frame.
class SampleWindow : public tr::ui::ChildWindow {
public:
    explicit SampleWindow(bool storeLayout = true) : storeLayout_(storeLayout) {
        resize(400, 300);
        label = new QLabel(QStringLiteral("Name"), this);
        label->setGeometry(10, 20, 100, 30);
        button = new QPushButton(QStringLiteral("Save"), this);
        button->setGeometry(200, 250, 80, 30);
        combo = new QComboBox(this);
        combo->setGeometry(10, 60, 120, 24);
        frame = new QGroupBox(this);
        frame->setGeometry(150, 20, 200, 200);
        text = new QLineEdit(frame);
        text->setGeometry(10, 30, 100, 20);
        line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setGeometry(10, 100, 120, 2);
    }

    bool saveResult = true;
    int saves = 0;
    int saveKeys = 0; // Ctrl+S, once onSaveKey is set
    QLabel *label;
    QPushButton *button;
    QComboBox *combo;
    QGroupBox *frame;
    QLineEdit *text;
    QFrame *line;
    using ChildWindow::onSaveKey;
    using ChildWindow::setEscapeFromControls;

protected:
    void onLoad() override {
        if (!openDatabase())
            return;
        if (storeLayout_)
            storeControlLayout();
    }
    bool saveChanges() override {
        ++saves;
        return saveResult;
    }

private:
    bool storeLayout_;
};

void pressEscape(QWidget *w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

class ChildWindowTest : public trtest::AppDb {
protected:
};

} // namespace

TEST_F(ChildWindowTest, OwnConnectionFromLoadUntilTheWindowCloses) {
    SampleWindow w;
    EXPECT_FALSE(w.isDatabaseOpen());
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(w.isDatabaseOpen());
    EXPECT_EQ(w.db().path(), dbPath());
    w.show();
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isDatabaseOpen());
}

TEST_F(ChildWindowTest, AMissingDatabaseFailsTheLoadWithItsPath) {
    QTemporaryDir empty;
    tr::app::Data_Folder = empty.path() + QLatin1Char('/');
    ScriptedMessages msgs;
    SampleWindow w;
    EXPECT_FALSE(w.load());
    EXPECT_FALSE(w.isDatabaseOpen());
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.last()->text, QStringLiteral("Unable to open database ") + empty.path() + "/Tallyreel.mdb");
}

TEST_F(ChildWindowTest, ResizingScalesControlsByTheirKindFromTheStoredLayout) {
    SampleWindow w;
    ASSERT_TRUE(w.load());
    w.show();
    w.resize(800, 600);
    EXPECT_EQ(w.label->geometry(), QRect(20, 40, 200, 60)) << "labels scale fully";
    EXPECT_EQ(w.button->geometry(), QRect(400, 500, 80, 30)) << "buttons move, keep their size";
    EXPECT_EQ(w.combo->geometry(), QRect(20, 120, 240, 24)) << "combo boxes keep their height";
    EXPECT_EQ(w.frame->geometry(), QRect(300, 40, 400, 400));
    EXPECT_EQ(w.text->geometry(), QRect(20, 60, 200, 40)) << "controls inside frames scale too";
    EXPECT_EQ(w.line->geometry(), QRect(20, 200, 240, 4)) << "a line scales per axis from its scaled start";
    EXPECT_EQ(w.label->font().pointSizeF(), SampleWindow().label->font().pointSizeF()) << "fonts never scale";

    w.resize(400, 300);
    EXPECT_EQ(w.label->geometry(), QRect(10, 20, 100, 30));
    EXPECT_EQ(w.button->geometry(), QRect(200, 250, 80, 30));
    EXPECT_EQ(w.text->geometry(), QRect(10, 30, 100, 20));
}

TEST_F(ChildWindowTest, NothingMovesBeforeTheLayoutIsStoredOrWhileMinimised) {
    SampleWindow unstored(false);
    ASSERT_TRUE(unstored.load());
    unstored.show();
    unstored.resize(800, 600);
    EXPECT_EQ(unstored.label->geometry(), QRect(10, 20, 100, 30));

    SampleWindow w;
    ASSERT_TRUE(w.load());
    w.show();
    w.showMinimized();
    ASSERT_TRUE(w.isMinimized());
    w.resize(40, 30);
    EXPECT_EQ(w.label->geometry(), QRect(10, 20, 100, 30));

    // Restored: scaled from the stored layout to the restored size.
    w.showNormal();
    w.resize(600, 450);
    ASSERT_FALSE(w.isMinimized());
    EXPECT_EQ(w.label->geometry(), QRect(15, 30, 150, 45));
    EXPECT_EQ(w.button->geometry(), QRect(300, 375, 80, 30));
}

// Down to the size where its controls stay whole the window scales as ever;
// there it stops shrinking: the Save button, keeping its size, would
// otherwise pass within 4 pixels of the window's edges.
TEST_F(ChildWindowTest, AWindowShrinksNoFurtherThanItsControlsStayWhole) {
    SampleWindow w;
    ASSERT_TRUE(w.load());
    w.show();
    EXPECT_EQ(w.minimumSize(), QSize(168, 204));
    w.resize(300, 250);
    EXPECT_EQ(w.size(), QSize(300, 250));
    EXPECT_EQ(w.button->geometry(), QRect(150, 208, 80, 30)) << "scaled as before";
    w.resize(100, 100);
    EXPECT_EQ(w.size(), QSize(168, 204));
    EXPECT_TRUE(w.rect().contains(w.button->geometry()));
    EXPECT_FALSE(w.combo->geometry().intersects(w.line->geometry()));
}

namespace {

// The sample with a button that keeps its place too, as a scrutineering
// window's command column does.
class FixedButtonWindow : public SampleWindow {
public:
    FixedButtonWindow() {
        tr::ui::ScaleRules rules;
        rules.commandButtons = tr::ui::KeepAll;
        setScaleRules(rules);
    }
};

} // namespace

// In the main window's area a window larger than the area, maximised, takes
// its smallest whole size and the area scrolls to its last control; moving a
// kept control further down makes the window, and the scrolling, longer.
TEST_F(ChildWindowTest, InASmallAreaTheWindowScrollsToItsLastControl) {
    QMdiArea area;
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded); // as the main window's
    area.resize(500, 200);
    area.show();
    auto *w = new FixedButtonWindow;
    ASSERT_TRUE(w->load());
    QMdiSubWindow *sub = area.addSubWindow(w);
    sub->showMaximized();
    QApplication::processEvents();
    const auto lastControlInReach = [&] {
        const QScrollBar *bar = area.verticalScrollBar();
        const int reach = area.viewport()->height() + bar->maximum() - bar->minimum();
        return bar->isVisible() && w->button->mapTo(sub, QPoint(0, w->button->height())).y() <= reach;
    };
    EXPECT_EQ(w->height(), 284) << "the button's bottom and its margin";
    EXPECT_TRUE(lastControlInReach());

    w->button->move(w->button->x(), 265);
    w->updateMinimumSize();
    QApplication::processEvents();
    EXPECT_EQ(w->height(), 299);
    EXPECT_TRUE(lastControlInReach());
}

// The area is shared: a window opened while it is scrolled down another
// still opens at its own top.
TEST_F(ChildWindowTest, AWindowOpensAtItsTopThoughTheAreaWasScrolledDown) {
    QMdiArea area;
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area.resize(500, 200);
    area.show();
    const auto open = [&area] {
        auto *w = new FixedButtonWindow;
        EXPECT_TRUE(w->load());
        QMdiSubWindow *sub = area.addSubWindow(w);
        sub->show();
        sub->showMaximized();
        QApplication::processEvents();
        return w;
    };
    open();
    QScrollBar *bar = area.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    QWidget *second = open();
    EXPECT_EQ(bar->value(), bar->minimum());
    EXPECT_EQ(second->parentWidget()->y(), 0) << "its frame's top at the area's top";
}

TEST_F(ChildWindowTest, EscapeClosesTheWindowAfterItsSaveQuestion) {
    struct Case {
        const char *what;
        bool changed;
        Answer answer;
        bool saveResult;
        bool closes;
        int saves;
        size_t questions;
    };
    const Case cases[] = {
        {"unchanged: closes without asking", false, Answer::Yes, true, true, 0, 0},
        {"changed, No: closes without saving", true, Answer::No, true, true, 0, 1},
        {"changed, Yes, saved: closes", true, Answer::Yes, true, true, 1, 1},
        {"changed, Yes, save failed: stays open", true, Answer::Yes, false, false, 1, 1},
        // Escape on the question (Cancel): the window and its edits stay.
        {"changed, Escape: stays open, unsaved", true, Answer::Cancel, true, false, 0, 1},
    };
    for (const Case &c : cases) {
        ScriptedMessages msgs;
        msgs.answer(c.answer);
        SampleWindow w;
        ASSERT_TRUE(w.load());
        w.show();
        w.setChanged(c.changed);
        w.saveResult = c.saveResult;
        pressEscape(w.text); // a text box inside a frame has the key
        EXPECT_EQ(!w.isVisible(), c.closes) << c.what;
        EXPECT_EQ(w.isDatabaseOpen(), !c.closes) << c.what;
        EXPECT_EQ(w.saves, c.saves) << c.what;
        ASSERT_EQ(msgs.shown().size(), c.questions) << c.what;
        if (c.questions) {
            EXPECT_EQ(msgs.last()->text, QStringLiteral("Do you want to save your changes? ")) << c.what;
            EXPECT_EQ(msgs.last()->title, QStringLiteral("Save Changes Confirmation")) << c.what;
            EXPECT_EQ(msgs.last()->buttons, tr::gui::Buttons::YesNo) << c.what;
            EXPECT_TRUE(msgs.last()->escapeKeeps) << c.what;
        }
        if (c.answer == Answer::Cancel) {
            EXPECT_TRUE(w.changed()) << "its edits kept";
        }
    }
}

TEST_F(ChildWindowTest, EscapeCanBeLimitedToTheWindowItself) {
    SampleWindow w;
    w.setEscapeFromControls(false);
    ASSERT_TRUE(w.load());
    w.show();
    pressEscape(w.text);
    EXPECT_TRUE(w.isVisible()) << "a control's Escape is left to the control";
    w.setFocusPolicy(Qt::StrongFocus);
    w.activateWindow();
    QApplication::processEvents();
    w.setFocus();
    ASSERT_TRUE(w.hasFocus());
    pressEscape(&w);
    EXPECT_FALSE(w.isVisible());
}

// A key held down acts on its press alone: neither its repeats, marked as
// such or sent as a release and a press at once, nor its release act; the
// next press of its own acts again. Ctrl+S saves once; Escape over a window
// whose save fails asks its save question once.
TEST_F(ChildWindowTest, AHeldKeyActsOnItsPressAlone) {
    struct Case {
        const char *what;
        int key;
        Qt::KeyboardModifiers mods;
    };
    const Case cases[] = {
        {"Ctrl+S", Qt::Key_S, Qt::ControlModifier},
        {"Escape, the window staying open", Qt::Key_Escape, Qt::NoModifier},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        trtest::HandClock clock;
        ScriptedMessages msgs;
        msgs.setDefault(Answer::Yes);
        SampleWindow w;
        w.onSaveKey(QStringLiteral("Save"), [&w] { ++w.saveKeys; });
        ASSERT_TRUE(w.load());
        w.setChanged(true);
        w.saveResult = false;
        ASSERT_TRUE(trtest::activate(&w));
        w.text->setFocus();
        const auto acts = [&] { return c.key == Qt::Key_Escape ? int(msgs.shown().size()) : w.saveKeys; };
        const auto send = [&](QEvent::Type type, bool repeat) {
            trtest::sendKey(w.text, type, c.key, c.mods, repeat);
            QApplication::processEvents();
        };
        send(QEvent::KeyPress, false);
        for (const bool marked : {true, true, false, false, false}) {
            clock.now += 33;
            send(QEvent::KeyRelease, marked);
            send(QEvent::KeyPress, marked);
        }
        send(QEvent::KeyRelease, false);
        EXPECT_EQ(acts(), 1);
        clock.now += 150;
        send(QEvent::KeyPress, false);
        send(QEvent::KeyRelease, false);
        EXPECT_EQ(acts(), 2) << "pressed again";
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.saves, c.key == Qt::Key_Escape ? 2 : 0);
    }
}

// A key pressed in another window (Y held on the box it answered) and held
// on: its repeats reach this window, and type nothing there, marked as
// repeats or sent as a release and a press at once. A key pressed here
// still types, and so do its repeats marked as such (a held Backspace).
TEST_F(ChildWindowTest, TheRepeatsOfAKeyPressedElsewhereTypeNothing) {
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "marked repeats" : "a release and a press at once");
        trtest::HandClock clock;
        SampleWindow w;
        ASSERT_TRUE(w.load());
        ASSERT_TRUE(trtest::activate(&w));
        w.text->setFocus();
        const auto send = [&](QEvent::Type type, bool repeat) {
            trtest::sendKey(w.text, type, Qt::Key_Y, repeat, QStringLiteral("y"));
            QApplication::processEvents();
        };
        const auto repeats = [&] {
            for (int n = 0; n < 4; ++n) {
                clock.now += 33;
                send(QEvent::KeyRelease, marked);
                send(QEvent::KeyPress, marked);
            }
            send(QEvent::KeyRelease, false);
        };
        // Pressed elsewhere: the repeats alone come here.
        send(QEvent::KeyPress, true);
        repeats();
        EXPECT_EQ(w.text->text(), QString());
        clock.now += 500;
        send(QEvent::KeyPress, false);
        repeats();
        EXPECT_EQ(w.text->text(), marked ? QStringLiteral("yyyyy") : QStringLiteral("y"));
    }
}

TEST_F(ChildWindowTest, OtherWindowsIgnoreEscapeMeantForAnother) {
    SampleWindow a, b;
    ASSERT_TRUE(a.load());
    ASSERT_TRUE(b.load());
    a.show();
    b.show();
    pressEscape(a.text);
    EXPECT_FALSE(a.isVisible());
    EXPECT_TRUE(b.isVisible());
}

// Keys are handled by the window they are pressed in: another window's
// handling never sees them, whatever it watches for.
TEST_F(ChildWindowTest, AKeyInOneWindowNeverReachesAnothersHandling) {
    class KeyCountingWindow : public SampleWindow {
    public:
        int keysSeen = 0;
        bool eventFilter(QObject *watched, QEvent *event) override {
            if (event->type() == QEvent::KeyPress)
                ++keysSeen;
            return SampleWindow::eventFilter(watched, event);
        }
    };
    KeyCountingWindow a, b;
    ASSERT_TRUE(a.load());
    ASSERT_TRUE(b.load());
    a.show();
    b.show();
    trtest::pressKey(a.text, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_EQ(a.text->text(), QStringLiteral("a"));
    EXPECT_GT(a.keysSeen, 0);
    pressEscape(a.combo);
    EXPECT_FALSE(a.isVisible());
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(b.keysSeen, 0);
    pressEscape(b.text);
    EXPECT_FALSE(b.isVisible());
}

// A wheel over a list the user is not working in changes nothing and takes
// no focus: it scrolls the area under it instead. Once Tab or a click gave
// the list the focus, the wheel changes it. Every window is so, whoever
// made its lists and whenever.
TEST_F(ChildWindowTest, AListActsOnTheWheelOnlyWithTheFocus) {
    QMdiArea area;
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area.resize(500, 200);
    auto *w = new FixedButtonWindow;
    w->combo->addItems({QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    ASSERT_TRUE(w->load());
    QMdiSubWindow *sub = area.addSubWindow(w);
    sub->showMaximized();
    ASSERT_TRUE(trtest::activate(&area));
    auto *spin = new QSpinBox(w); // made once the window was shown
    spin->setGeometry(10, 120, 80, 24);
    spin->setValue(50);
    spin->show();
    auto *tabs = new QTabBar(w);
    tabs->setGeometry(10, 150, 200, 30);
    for (const char *page : {"Marks", "Placings", "Prizes"})
        tabs->addTab(QLatin1String(page));
    tabs->show();
    QScrollBar *bar = area.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);

    struct Case {
        QWidget *list;
        std::function<int()> value;
        Qt::FocusReason given;
    };
    const Case cases[] = {
        {w->combo, [w] { return w->combo->currentIndex(); }, Qt::TabFocusReason},
        {spin, [spin] { return spin->value(); }, Qt::MouseFocusReason},
        {tabs, [tabs] { return tabs->currentIndex(); }, Qt::TabFocusReason},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list->metaObject()->className());
        bar->setValue(0);
        w->text->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), w->text);
        const int before = c.value();
        trtest::wheelOver(c.list, -1);
        EXPECT_EQ(c.value(), before);
        EXPECT_EQ(QApplication::focusWidget(), w->text);
        EXPECT_GT(bar->value(), 0) << "the area scrolled";

        c.list->setFocus(c.given);
        const int scrolled = bar->value();
        trtest::wheelOver(c.list, -1);
        EXPECT_NE(c.value(), before);
        EXPECT_EQ(bar->value(), scrolled);
    }
}

namespace {

// A window taller than the area it shows in: controls at its top, one far
// below, and a button whose click gives that one the keys, as a dance click
// gives the marks grid. In the focus chain: near, button, hidden, far.
class TallWindow : public tr::ui::ChildWindow {
public:
    TallWindow() {
        resize(400, 900);
        setMinimumSize(400, 900);
        near = new QLineEdit(this);
        near->setGeometry(10, 10, 100, 24);
        button = new QPushButton(QStringLiteral("Show"), this);
        button->setGeometry(120, 10, 80, 24);
        hidden = new QLineEdit(this);
        hidden->setGeometry(210, 10, 100, 24);
        far = new QLineEdit(this);
        far->setGeometry(10, 840, 100, 24);
        onClick(button, QStringLiteral("Show"), [this] { far->setFocus(); });
        on(near, &QLineEdit::returnPressed, QStringLiteral("Next"), [this] { far->setFocus(); });
    }
    QLineEdit *near, *hidden, *far;
    QPushButton *button;
};

struct TallArea {
    QMdiArea area;
    TallWindow *w = new TallWindow;
    QMdiSubWindow *sub = nullptr;
    TallArea() {
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        area.resize(500, 300);
        sub = area.addSubWindow(w);
        sub->move(0, 0);
        sub->show();
    }
    QScrollBar *bar() { return area.verticalScrollBar(); }
};

// A left click as the window system delivers it: the toolkit knows the
// button is down between press and release.
void click(QWidget *w) {
    QWindow *win = w->window()->windowHandle();
    const QPoint at = w->mapTo(w->window(), w->rect().center());
    QTest::mousePress(win, Qt::LeftButton, {}, at);
    QTest::mouseRelease(win, Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

} // namespace

// The area follows the keys only where a key the user pressed moved them:
// Tab, or Enter whose handler moves them. The window's own move after a
// click, and the toolkit's off a control the program hides or switches off
// (under the Tab key's reason), leave it where the user left it. So it is
// whichever of the window's filter and its watch is asked first.
TEST_F(ChildWindowTest, TheAreaMovesOnlyForKeysTheUserMoved) {
    struct Case {
        const char *what;
        std::function<void(TallWindow &)> move;
        bool follows;
    };
    const Case cases[] = {
        {"Tab", [](TallWindow &w) { trtest::pressKey(w.hidden, Qt::Key_Tab); }, true},
        {"Enter moving the keys", [](TallWindow &w) { trtest::pressKey(w.near, Qt::Key_Return); }, true},
        {"the window's own move after a click", [](TallWindow &w) { click(w.button); }, false},
        {"the control with the keys hidden", [](TallWindow &w) { w.hidden->hide(); }, false},
        {"the control with the keys switched off", [](TallWindow &w) { w.hidden->setEnabled(false); }, false},
    };
    for (const bool watchFirst : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(watchFirst ? "the watch asked first" : "the window asked first");
            TallArea a;
            if (watchFirst) {
                // Installed again, a filter is asked before those installed since.
                QObject *watch = &a.w->keys().watch();
                a.w->installEventFilter(watch);
                for (QWidget *control : a.w->findChildren<QWidget *>())
                    control->installEventFilter(watch);
            }
            ASSERT_TRUE(trtest::activate(&a.area));
            ASSERT_GT(a.bar()->maximum(), 0);
            a.w->hidden->setFocus(Qt::MouseFocusReason);
            a.bar()->setValue(0);
            c.move(*a.w);
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), a.w->far);
            if (c.follows)
                EXPECT_GT(a.bar()->value(), 0);
            else
                EXPECT_EQ(a.bar()->value(), 0);
        }
    }
}

// A key pressed in the window and released in a box that came up meanwhile:
// the window never sees the release, yet the next move of the keys the
// program makes is the program's own, and the area stays where it is.
TEST_F(ChildWindowTest, AKeyReleasedInABoxLeavesTheProgramsNextMoveItsOwn) {
    TallArea a;
    ASSERT_TRUE(trtest::activate(&a.area));
    a.w->near->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(a.bar()->value(), 0);
    trtest::sendKey(a.w->near, QEvent::KeyPress, Qt::Key_A, false, QStringLiteral("a"));
    {
        QWidget box;
        box.resize(200, 100);
        ASSERT_TRUE(trtest::activate(&box));
        trtest::sendKey(&box, QEvent::KeyRelease, Qt::Key_A, false, QStringLiteral("a"));
    }
    ASSERT_TRUE(trtest::activate(&a.area));
    a.w->far->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), a.w->far);
    EXPECT_EQ(a.bar()->value(), 0);
}

// The frame maximised and restored with the keys out of view: they come
// back to the control that had them, and the area stays where it was.
TEST_F(ChildWindowTest, TheFramesOwnMovesOfTheKeysLeaveTheAreaAlone) {
    TallArea a;
    ASSERT_TRUE(trtest::activate(&a.area));
    a.w->near->setFocus(Qt::MouseFocusReason);
    trtest::pressKey(a.w->near, Qt::Key_Tab);
    trtest::pressKey(a.w->button, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), a.w->hidden);
    ASSERT_EQ(a.bar()->value(), 0);
    for (const bool maximised : {true, false, true}) {
        SCOPED_TRACE(maximised);
        // A key down as the state changes: a key of the frame's own.
        trtest::sendKey(a.w->hidden, QEvent::KeyPress, Qt::Key_Shift);
        if (maximised)
            a.sub->showMaximized();
        else
            a.sub->showNormal();
        QApplication::processEvents();
        trtest::sendKey(a.w->hidden, QEvent::KeyRelease, Qt::Key_Shift);
        EXPECT_EQ(QApplication::focusWidget(), a.w->hidden);
        EXPECT_EQ(a.bar()->value(), 0);
    }
}

// A list the window opens with the keys on, or gets back, takes no wheel;
// nor does a list once a choice from its popup closed it, until the user
// gives it the keys again.
TEST_F(ChildWindowTest, AListTakesTheWheelOnlyFromTheKeysTheUserGaveIt) {
    QMdiArea area;
    area.resize(500, 400);
    auto *w = new FixedButtonWindow;
    w->combo->addItems({QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    // The first control that takes the keys.
    w->button->setFocusPolicy(Qt::NoFocus);
    ASSERT_TRUE(w->load());
    area.addSubWindow(w)->show();
    ASSERT_TRUE(trtest::activate(&area));
    tr::ui::focusInside(w);
    ASSERT_EQ(QApplication::focusWidget(), w->combo);
    trtest::wheelOver(w->combo, -1);
    EXPECT_EQ(w->combo->currentIndex(), 0) << "the keys the window opened with";

    // Chosen from its popup with the mouse.
    w->combo->setFocus(Qt::MouseFocusReason);
    w->combo->showPopup();
    QApplication::processEvents();
    w->combo->hidePopup();
    w->combo->setCurrentIndex(1);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w->combo);
    trtest::wheelOver(w->combo, -1);
    EXPECT_EQ(w->combo->currentIndex(), 1) << "after a choice from its popup";

    w->text->setFocus(Qt::MouseFocusReason);
    trtest::pressKey(w->text, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), w->combo);
    trtest::wheelOver(w->combo, -1);
    EXPECT_EQ(w->combo->currentIndex(), 2) << "Shift+Tab gave it the keys";
}

// A button's own access key held down presses it once, and a button's
// Enter or Space held on it presses it once: their repeats, marked as the
// keyboard's or a release and a press at once, press nothing.
TEST_F(ChildWindowTest, AHeldAccessKeyOrButtonKeyPressesOnce) {
    struct Case {
        const char *what;
        int key;
        Qt::KeyboardModifiers mods;
        const char *text;
        bool onTheButton; // else from the text box
    };
    const Case cases[] = {
        {"Alt+G, the button's letter", Qt::Key_G, Qt::AltModifier, "g", false},
        {"Enter on the button", Qt::Key_Return, Qt::NoModifier, "\r", true},
        {"Space on the button", Qt::Key_Space, Qt::NoModifier, " ", true},
    };
    for (const Case &c : cases)
        for (const bool marked : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (marked ? ", repeats marked" : ", repeats unmarked"));
            trtest::HandClock clock;
            SampleWindow w;
            ASSERT_TRUE(w.load());
            ASSERT_TRUE(trtest::activate(&w));
            w.button->setText(QStringLiteral("&Go"));
            w.button->setAutoDefault(true);
            int pressed = 0;
            QObject::connect(w.button, &QAbstractButton::clicked, [&pressed] { ++pressed; });
            QWidget *from = c.onTheButton ? static_cast<QWidget *>(w.button) : w.text;
            from->setFocus();
            // A button's letter presses it a moment later, as the toolkit
            // shows the press: each key is let run that long.
            const auto shown = [] { QTest::qWait(150); };
            trtest::holdKey(clock, from, c.key, c.mods, QLatin1String(c.text), marked, 3, shown);
            EXPECT_EQ(pressed, 1);
            EXPECT_EQ(w.text->text(), QString());
        }
}
