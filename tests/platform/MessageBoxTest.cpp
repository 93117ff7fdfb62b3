// Message boxes as the user sees them: never narrower than their title.
#include "platform/gui/MessageBox.h"

#include "UserInput.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using tr::gui::Buttons;
using tr::gui::Icon;
using tr::gui::Message;

TEST(MessageBox, ABoxIsAtLeastAsWideAsItsTitleNeeds) {
    const Message cases[] = {
        {QStringLiteral("Do you want to save your changes? "), QStringLiteral("Save Changes Confirmation"), Icon::None,
         Buttons::YesNo},
        {QStringLiteral("Saved"), QStringLiteral("Registration Confirmation"), Icon::Information, Buttons::Ok},
        {QStringLiteral("OK?"), QString(), Icon::Question, Buttons::OkCancel},
        {QStringLiteral("A text much longer than its title, so that the text and not the title sets the width "
                        "of this box"),
         QStringLiteral("Data Error"), Icon::Exclamation, Buttons::Ok},
    };
    for (const Message &m : cases) {
        const auto box = tr::gui::makeBox(m);
        box->show();
        QApplication::processEvents();
        const QString title = m.title.isEmpty() ? QStringLiteral("Tallyreel") : m.title;
        EXPECT_EQ(box->windowTitle(), title);
        EXPECT_EQ(box->text(), m.text);
        EXPECT_GE(box->width(), tr::gui::titleWidth(title, box->font())) << title.toStdString();
        // The title needs more than the bare text in the box's own font.
        EXPECT_GT(tr::gui::titleWidth(title, box->font()), QFontMetrics(box->font()).horizontalAdvance(title));
        box->close();
    }
}

TEST(MessageBox, TheBoxKeepsItsButtonsAndTheirEscape) {
    const auto yesNo = tr::gui::makeBox({QStringLiteral("Delete?"), QStringLiteral("Deletion Confirmation"),
                                          Icon::Question, Buttons::YesNo});
    EXPECT_EQ(yesNo->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(yesNo->escapeButton(), yesNo->button(QMessageBox::No));
    EXPECT_EQ(yesNo->icon(), QMessageBox::Question);
    const auto ok = tr::gui::makeBox({QStringLiteral("Done"), QString(), Icon::Exclamation, Buttons::Ok});
    EXPECT_EQ(ok->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(ok->icon(), QMessageBox::Warning);

    // A question about losing something has No as its default; others don't.
    tr::gui::Message risky{QStringLiteral("Delete?"), QString(), Icon::Question, Buttons::YesNo};
    risky.noIsDefault = true;
    const auto riskyBox = tr::gui::makeBox(risky);
    EXPECT_EQ(static_cast<QAbstractButton *>(riskyBox->defaultButton()), riskyBox->button(QMessageBox::No));
    EXPECT_NE(static_cast<QAbstractButton *>(yesNo->defaultButton()), yesNo->button(QMessageBox::No));
}

// A text longer than the screen is tall scrolls inside the box: the box, its
// buttons included, stays inside the available screen, and all the text is
// there to read.
TEST(MessageBox, ALongTextScrollsInsideABoxThatFitsTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("Line %1: Łucja Wiśniewska, Ó Súilleabháin, A & B").arg(i);
    const Message m{lines.join(QStringLiteral("\r\n")), QStringLiteral("Data Error"), Icon::Exclamation, Buttons::Ok};
    const auto box = tr::gui::makeBox(m);
    box->show();
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(box->frameGeometry()))
        << box->frameGeometry().y() << " " << box->frameGeometry().height() << " in " << area.height();
    auto *ok = box->button(QMessageBox::Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(area.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
    auto *text = box->findChild<QLabel *>(QStringLiteral("lblLongText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), m.text);
    EXPECT_TRUE(text->isVisibleTo(box.get()));
    EXPECT_EQ(box->text(), m.text);
    box->close();

    // A short text stays as the box shows it.
    const auto small = tr::gui::makeBox({QStringLiteral("Saved"), QString(), Icon::None, Buttons::Ok});
    EXPECT_EQ(small->findChild<QScrollArea *>(QStringLiteral("scrLongText")), nullptr);
}

namespace {

// A step run once what was posted before it has run.
void later(std::function<void()> step) { QMetaObject::invokeMethod(qApp, std::move(step), Qt::QueuedConnection); }

// Keys that go, when handled, to the box asking (as the window system sends
// keys to the window that has the focus by then), else to `window`.
void postToFocus(QWidget *window, const QString &keys) {
    for (const trtest::Stroke &k : trtest::strokes(keys))
        later([window, k] {
            QWidget *to = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : window;
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent e(type, k.key, k.mods, k.text);
                QCoreApplication::sendEvent(to->windowHandle(), &e);
            }
        });
}

} // namespace

// A question is answered only by what the user does once it could be read:
// keys typed ahead for the window (posted before it came) and keys in its
// first moment are dropped, neither answering it nor reaching the window; a
// click answers it at once, and so does Enter after that moment (Yes).
TEST(MessageBox, KeysBeforeAQuestionCouldBeReadDontAnswerIt) {
    struct Case {
        const char *typedAhead, *firstMoment;
        bool clickNo; // in the first moment
        tr::gui::Answer answer;
    };
    const Case cases[] = {
        {"7 Tab 5 Enter", "", false, tr::gui::Answer::Yes},
        {"Tab", "Enter", false, tr::gui::Answer::Yes},
        {"", "Tab Space n Escape", false, tr::gui::Answer::Yes},
        {"Enter", "Enter", true, tr::gui::Answer::No},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typedAhead) + " / " + c.firstMoment);
        qint64 now = 5000;
        tr::gui::setKeyClock([&now] { return now; });
        QWidget window;
        auto *edit = new QLineEdit(&window);
        ASSERT_TRUE(trtest::activate(&window));
        edit->setFocus();
        auto answer = tr::gui::Answer::Cancel;
        bool stillAsking = false;
        later([&] {
            answer = tr::gui::message(QStringLiteral("Do you want to save your changes? "),
                                      QStringLiteral("Save Changes Confirmation"), Icon::Question, Buttons::YesNo,
                                      &window);
        });
        // Typed for the window before the question came, then while it shows.
        trtest::postKeys(edit, trtest::strokes(QLatin1String(c.typedAhead)));
        postToFocus(&window, QLatin1String(c.typedAhead));
        postToFocus(&window, QLatin1String(c.firstMoment));
        later([&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            stillAsking = box != nullptr;
            if (box && c.clickNo)
                box->button(QMessageBox::No)->click();
            now += tr::gui::kKeyGuardMs;
        });
        postToFocus(&window, QStringLiteral("Enter"));
        later([] {
            // Not answered by now: the test fails rather than waits.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->done(-1);
        });
        trtest::settle();
        tr::gui::setKeyClock(nullptr);
        EXPECT_TRUE(stillAsking);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(edit->text(), QString());
    }
}

// A key held down never answers a question, whether it was held from before
// the question came or first pressed in its first moment, and however the
// system sends its repeats (marked as such, as a release and a press at
// once unmarked, or as presses alone): neither its repeats, in that moment
// or long after, nor its release answer. The next press after that moment
// answers as usual.
TEST(MessageBox, AHeldKeyNeverAnswersAQuestion) {
    enum class Repeats { Marked, Unmarked, Presses };
    struct Case {
        const char *what;
        int key;
        bool heldFromBefore; // else first pressed in the box's first moment
        Repeats repeats;
        tr::gui::Answer answer; // to the key pressed again
    };
    const Case cases[] = {
        {"Escape held from before", Qt::Key_Escape, true, Repeats::Marked, tr::gui::Answer::No},
        {"Return held from before", Qt::Key_Return, true, Repeats::Marked, tr::gui::Answer::Yes},
        {"Return pressed at once and held", Qt::Key_Return, false, Repeats::Marked, tr::gui::Answer::Yes},
        {"Escape held from before, its repeats unmarked", Qt::Key_Escape, true, Repeats::Unmarked,
         tr::gui::Answer::No},
        {"Return pressed at once, its repeats unmarked", Qt::Key_Return, false, Repeats::Unmarked,
         tr::gui::Answer::Yes},
        {"Escape held, its repeats presses alone", Qt::Key_Escape, true, Repeats::Presses, tr::gui::Answer::No},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = c.key == Qt::Key_Escape ? QStringLiteral("\x1b") : QStringLiteral("\r");
        qint64 now = 5000;
        tr::gui::setKeyClock([&now] { return now; });
        QWidget window;
        auto *edit = new QLineEdit(&window);
        ASSERT_TRUE(trtest::activate(&window));
        edit->setFocus();
        // To the box while it asks, else to the window.
        const auto send = [&](QEvent::Type type, bool repeat) {
            QWidget *to = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : edit;
            trtest::sendKey(to, type, c.key, repeat, text);
        };
        const auto repeats = [&] {
            for (int i = 0; i < 3; ++i) {
                if (c.repeats != Repeats::Presses)
                    send(QEvent::KeyRelease, c.repeats == Repeats::Marked);
                send(QEvent::KeyPress, c.repeats == Repeats::Marked);
            }
        };
        auto answer = tr::gui::Answer::Cancel;
        bool askedWhileHeld = false, askedAfterRelease = false;
        later([&] {
            if (c.heldFromBefore)
                send(QEvent::KeyPress, false);
            answer = tr::gui::message(QStringLiteral("Do you want to save your changes? "),
                                      QStringLiteral("Save Changes Confirmation"), Icon::None, Buttons::YesNo,
                                      &window);
        });
        later([&] {
            if (!c.heldFromBefore)
                send(QEvent::KeyPress, false);
            repeats();
            now += tr::gui::kKeyGuardMs;
            repeats();
            now += 1000;
            repeats();
            askedWhileHeld = QApplication::activeModalWidget() != nullptr;
            send(QEvent::KeyRelease, false);
            askedAfterRelease = QApplication::activeModalWidget() != nullptr;
            now += 200; // pressed again
            send(QEvent::KeyPress, false);
            send(QEvent::KeyRelease, false);
        });
        later([] {
            // Not answered by now: the test fails rather than waits.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->done(-1);
        });
        trtest::settle();
        tr::gui::setKeyClock(nullptr);
        EXPECT_TRUE(askedWhileHeld);
        EXPECT_TRUE(askedAfterRelease);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(edit->text(), QString());
    }
}

// A key held from before the question, released and pressed again: a press
// that comes with the release is the system's repeat; one a moment later,
// however quick (20 ms, as at 25 keys a second), is the user's and answers.
TEST(MessageBox, AQuickPressAgainAfterAHeldKeyAnswers) {
    struct Case {
        qint64 afterRelease;
        bool answers;
    };
    const Case cases[] = {{0, false}, {2, false}, {20, true}, {60, true}, {150, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.afterRelease);
        qint64 now = 5000;
        tr::gui::setKeyClock([&now] { return now; });
        QWidget window;
        auto *edit = new QLineEdit(&window);
        ASSERT_TRUE(trtest::activate(&window));
        edit->setFocus();
        const auto send = [&](QEvent::Type type, bool repeat) {
            QWidget *to = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : edit;
            trtest::sendKey(to, type, Qt::Key_Escape, repeat, QStringLiteral("\x1b"));
        };
        auto answer = tr::gui::Answer::Cancel;
        bool answered = false;
        later([&] {
            send(QEvent::KeyPress, false);
            answer = tr::gui::message(QStringLiteral("Do you want to save your changes? "),
                                      QStringLiteral("Save Changes Confirmation"), Icon::None, Buttons::YesNo,
                                      &window);
        });
        later([&] {
            now += tr::gui::kKeyGuardMs + 1000;
            send(QEvent::KeyPress, true);
            send(QEvent::KeyRelease, false);
            now += c.afterRelease;
            send(QEvent::KeyPress, false);
            answered = QApplication::activeModalWidget() == nullptr;
            send(QEvent::KeyRelease, false);
        });
        later([] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->done(-1);
        });
        trtest::settle();
        tr::gui::setKeyClock(nullptr);
        EXPECT_EQ(answered, c.answers);
        EXPECT_EQ(answer, tr::gui::Answer::No);
    }
}

// A button's letter with Alt held from before the question: neither its
// repeats nor its release press the button, in the box's first moment or
// after; Alt and the letter pressed again press it.
TEST(MessageBox, AButtonsLetterHeldNeverAnswersAQuestion) {
    qint64 now = 5000;
    tr::gui::setKeyClock([&now] { return now; });
    QWidget window;
    auto *edit = new QLineEdit(&window);
    ASSERT_TRUE(trtest::activate(&window));
    edit->setFocus();
    const auto send = [&](QEvent::Type type, bool repeat) {
        QWidget *to = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : edit;
        trtest::sendKey(to, type, Qt::Key_N, Qt::AltModifier, repeat);
    };
    bool pressedWhileHeld = false, pressedAgain = false;
    later([&] {
        send(QEvent::KeyPress, false);
        tr::gui::message(QStringLiteral("Do you want to save your changes? "),
                         QStringLiteral("Save Changes Confirmation"), Icon::None, Buttons::YesNo, &window);
    });
    later([&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The letter's shortcut presses the button, which answers at once;
        // the shortcut is the box's while it is the active window.
        EXPECT_TRUE(trtest::activate(box));
        QAbstractButton *no = box->button(QMessageBox::No);
        int presses = 0;
        QObject::connect(no, &QAbstractButton::pressed, [&presses] { ++presses; });
        for (int i = 0; i < 3; ++i) {
            send(QEvent::KeyPress, true);
            now += tr::gui::kKeyGuardMs;
        }
        send(QEvent::KeyRelease, false);
        pressedWhileHeld = presses > 0;
        now += 200;
        send(QEvent::KeyPress, false);
        pressedAgain = presses > 0;
        send(QEvent::KeyRelease, false);
        if (box->isVisible())
            box->done(-1);
    });
    trtest::settle();
    tr::gui::setKeyClock(nullptr);
    EXPECT_FALSE(pressedWhileHeld);
    EXPECT_TRUE(pressedAgain);
}

// Keys the guard drops take the rest of their burst with them (keys less
// than a held key's wait apart): Tab Tab Enter begun in the box's first
// moment answers nothing, where the Tab taken would have moved Enter onto
// No. A burst begun after that moment acts, and a pause ends a burst.
TEST(MessageBox, ABurstBegunInTheGuardActsNotAtAll) {
    struct Key {
        qint64 at; // ms after the box shows
        int key;
    };
    struct Case {
        const char *what;
        std::vector<Key> keys;
        bool answeredByThem;
        tr::gui::Answer answer; // else to an Enter a while later
    };
    const int tab = Qt::Key_Tab, enter = Qt::Key_Return;
    const Case cases[] = {
        {"Tab Tab Enter, the first Tab in the first moment", {{400, tab}, {550, tab}, {700, enter}}, false,
         tr::gui::Answer::Yes},
        {"a burst going on from each key dropped", {{300, tab}, {600, tab}, {900, tab}, {1150, enter}}, false,
         tr::gui::Answer::Yes},
        {"a burst begun after the first moment", {{600, tab}, {700, enter}}, true, tr::gui::Answer::No},
        {"a pause after the key dropped", {{400, tab}, {1000, tab}, {1100, enter}}, true, tr::gui::Answer::No},
        // No time ends a burst, only a stop in the typing: the Enter typed
        // on is the burst's, however long it ran.
        {"a burst kept going long after the box could be read",
         {{300, tab}, {600, tab}, {900, tab}, {1200, tab}, {1450, tab}, {1700, enter}}, false, tr::gui::Answer::Yes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        trtest::HandClock clock;
        QWidget window;
        auto *edit = new QLineEdit(&window);
        ASSERT_TRUE(trtest::activate(&window));
        edit->setFocus();
        const auto press = [](int key) {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            const QString text = key == Qt::Key_Tab ? QStringLiteral("\t") : QStringLiteral("\r");
            trtest::sendKey(box, QEvent::KeyPress, key, false, text);
            trtest::sendKey(box, QEvent::KeyRelease, key, false, text);
        };
        auto answer = tr::gui::Answer::Cancel;
        bool answeredByThem = false;
        later([&] {
            answer = tr::gui::message(QStringLiteral("Do you want to save your changes? "),
                                      QStringLiteral("Save Changes Confirmation"), Icon::None, Buttons::YesNo,
                                      &window);
        });
        later([&] {
            // Active, so that Tab moves the keys and the default button with them.
            if (QWidget *box = QApplication::activeModalWidget()) {
                EXPECT_TRUE(trtest::activate(box));
            }
            const qint64 shown = clock.now;
            for (const Key &k : c.keys) {
                clock.now = shown + k.at;
                press(k.key);
            }
            answeredByThem = QApplication::activeModalWidget() == nullptr;
            clock.now += 700;
            press(Qt::Key_Return);
            later([] {
                // Not answered by now: the test fails rather than waits.
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                    box->done(-1);
            });
        });
        trtest::settle();
        EXPECT_EQ(answeredByThem, c.answeredByThem);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(edit->text(), QString());
    }
}

namespace {

// Runs until the question asking is answered. One not answered in a while
// is closed, and `answer` says so (Ok).
void answeredWithin(tr::gui::Answer &answer) {
    answer = tr::gui::Answer::Ok;
    QTimer::singleShot(5000, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->done(-1);
    });
    trtest::settle();
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 10000));
}

// One key pressed and released on the question asking, `ms` after the last.
void typeInto(trtest::HandClock &clock, int ms, int key, const QString &text,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
    clock.now += ms;
    if (QWidget *box = QApplication::activeModalWidget()) {
        trtest::sendKey(box, QEvent::KeyPress, key, mods, false, text);
        trtest::sendKey(box, QEvent::KeyRelease, key, mods, false, text);
    }
}

} // namespace

// Once the question could be read, only an answer answers it: a digit or a
// letter no button has is set aside, and so is every key typed on after it
// (Enter, Space); the box then says how many keys it set aside and which
// keys answer. Once the typing stopped, its own letters, Enter, Escape and
// a click answer.
TEST(MessageBox, AQuestionIsAnsweredOnlyByAnAnswer) {
    struct Key {
        int key;
        const char *text;
        Qt::KeyboardModifiers mods = Qt::NoModifier;
    };
    struct Case {
        const char *what;
        std::vector<Key> typed; // 40 ms apart
        Key answer;             // a second after
        tr::gui::Answer answered;
        int taken;
    };
    const Key four{Qt::Key_4, "4"}, one{Qt::Key_1, "1"}, enter{Qt::Key_Return, "\r"}, space{Qt::Key_Space, " "},
        x{Qt::Key_X, "x"}, altTwo{Qt::Key_2, "", Qt::AltModifier}, yes{Qt::Key_Y, "y"};
    const Case cases[] = {
        // The next dance's key and the answer meant for the save question
        // the secretary expected: the "y" is typed on, not read.
        {"Alt+2, then its y and a mark", {altTwo, yes, four, one, enter}, {Qt::Key_N, "n"}, tr::gui::Answer::No, 5},
        {"a mark and Enter, then Enter again", {four, one, enter, enter}, {Qt::Key_Y, "y"}, tr::gui::Answer::Yes, 4},
        {"a letter and Space", {x, space}, {Qt::Key_N, "n"}, tr::gui::Answer::No, 2},
        {"a digit, then Escape", {four}, {Qt::Key_Escape, "\x1b"}, tr::gui::Answer::No, 1},
        {"a mark and Enter, then Enter after a stop", {four, one, enter}, enter, tr::gui::Answer::No, 3},
        {"nothing typed: Enter answers its default", {}, enter, tr::gui::Answer::No, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        trtest::HandClock clock;
        QWidget window;
        auto *edit = new QLineEdit(&window);
        ASSERT_TRUE(trtest::activate(&window));
        edit->setFocus();
        auto answer = tr::gui::Answer::Cancel;
        int taken = -1;
        bool askingAfterTyping = false;
        QString told;
        later([&] {
            answer = tr::gui::askDefaultNo(QStringLiteral("Do you want to type over its marks?"),
                                           QStringLiteral("Marks Already Stored"), Icon::Exclamation, &window, &taken);
        });
        later([&] {
            clock.now += tr::gui::kKeyGuardMs + 1000;
            for (const Key &k : c.typed)
                typeInto(clock, 40, k.key, QLatin1String(k.text), k.mods);
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            askingAfterTyping = box != nullptr;
            if (box)
                told = box->informativeText();
            typeInto(clock, 1000, c.answer.key, QLatin1String(c.answer.text));
        });
        answeredWithin(answer);
        EXPECT_TRUE(askingAfterTyping);
        EXPECT_EQ(answer, c.answered);
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(edit->text(), QString());
        const QString howToAnswer = QStringLiteral("What you typed answers nothing here: %1 not used. To answer, "
                                                   "press Y for Yes or N for No.")
                                        .arg(c.taken == 1 ? QStringLiteral("1 key was")
                                                          : QStringLiteral("%1 keys were").arg(c.taken));
        EXPECT_EQ(told, c.taken > 0 ? howToAnswer : QString());
    }
}

// However long the typing runs on, none of it answers a box: a stream of
// marks and their Returns 40 ms apart, typed on from before the box came
// and past where a burst once ended, answers neither a question nor an
// information box, whichever kind of key comes at each moment. The box
// says how many keys it set aside, its title still whole. Once the typing
// stopped, Enter, Space and a button's letter answer.
TEST(MessageBox, TypingNeverAnswersABoxHoweverLongItRuns) {
    struct Answering {
        const char *what;
        int key;
        Qt::KeyboardModifiers mods;
        const char *text;
        tr::gui::Answer answers;
    };
    struct Box {
        const char *what;
        Message message;
        const char *howToAnswer;
        std::vector<Answering> answers;
    };
    const Box boxes[] = {
        {"a question",
         {QStringLiteral("Do you want to save your changes? "), QStringLiteral("Save Changes Confirmation"),
          Icon::Question, Buttons::YesNo},
         "To answer, press Y for Yes or N for No.",
         {{"Enter", Qt::Key_Return, Qt::NoModifier, "\r", tr::gui::Answer::Yes},
          {"Space", Qt::Key_Space, Qt::NoModifier, " ", tr::gui::Answer::Yes},
          {"N", Qt::Key_N, Qt::NoModifier, "n", tr::gui::Answer::No},
          {"Y", Qt::Key_Y, Qt::NoModifier, "y", tr::gui::Answer::Yes},
          {"Alt+N", Qt::Key_N, Qt::AltModifier, "n", tr::gui::Answer::No}}},
        {"an information box",
         {QStringLiteral("The cross-check file could not be written."), QStringLiteral("Registration Confirmation"),
          Icon::Information, Buttons::Ok},
         "To answer, press Enter.",
         {{"Enter", Qt::Key_Return, Qt::NoModifier, "\r", tr::gui::Answer::Ok},
          {"Space", Qt::Key_Space, Qt::NoModifier, " ", tr::gui::Answer::Ok},
          {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", tr::gui::Answer::Ok}}},
    };
    // A mark and its Return, over and over: 90 keys, 3.6 seconds.
    const Answering seven{"7", Qt::Key_7, Qt::NoModifier, "7", {}}, one{"1", Qt::Key_1, Qt::NoModifier, "1", {}},
        ret{"Return", Qt::Key_Return, Qt::NoModifier, "\r", {}};
    const Answering pattern[] = {seven, one, ret};
    constexpr int kStream = 90;
    for (const Box &b : boxes)
        for (const Answering &a : b.answers)
            for (int shift = 0; shift < 3; ++shift) {
                SCOPED_TRACE(std::string(b.what) + ", " + a.what + ", the stream from " + pattern[shift].what);
                trtest::HandClock clock;
                QWidget window;
                ASSERT_TRUE(trtest::activate(&window));
                auto answer = tr::gui::Answer::Cancel;
                int answeredAt = -1; // the key of the stream that answered
                QString told;
                bool answeredByIt = false;
                later([&] { answer = tr::gui::message(b.message.text, b.message.title, b.message.icon,
                                                      b.message.buttons, &window); });
                later([&] {
                    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                    ASSERT_TRUE(box);
                    EXPECT_TRUE(trtest::activate(box));
                    for (int i = 0; i < kStream && answeredAt < 0; ++i) {
                        const Answering &k = pattern[(i + shift) % 3];
                        trtest::sendKey(box, QEvent::KeyPress, k.key, k.mods, false, QLatin1String(k.text));
                        trtest::sendKey(box, QEvent::KeyRelease, k.key, k.mods, false, QLatin1String(k.text));
                        if (!box->isVisible())
                            answeredAt = i;
                        clock.now += 40;
                    }
                    if (answeredAt >= 0)
                        return;
                    told = box->informativeText();
                    EXPECT_GE(box->width(), tr::gui::titleWidth(b.message.title, box->font())) << "its title cut";
                    EXPECT_EQ(tr::gui::keysTaken(*box), kStream);
                    clock.now += 1000; // the typing stopped
                    trtest::sendKey(box, QEvent::KeyPress, a.key, a.mods, false, QLatin1String(a.text));
                    trtest::sendKey(box, QEvent::KeyRelease, a.key, a.mods, false, QLatin1String(a.text));
                    answeredByIt = !box->isVisible();
                });
                answeredWithin(answer);
                EXPECT_EQ(answeredAt, -1) << "answered by the stream";
                EXPECT_EQ(told, QStringLiteral("What you typed answers nothing here: %1 keys were not used. ")
                                        .arg(kStream) +
                                    QLatin1String(b.howToAnswer));
                EXPECT_TRUE(answeredByIt);
                EXPECT_EQ(answer, a.answers);
            }
}

// Tab moves between a question's buttons, and Space or Enter then presses
// the button it reached; the save question's hidden Cancel is never
// reached, so Tab goes round its Yes and No.
TEST(MessageBox, TabMovesBetweenAQuestionsButtons) {
    struct Case {
        const char *keys; // 200 ms apart, once the box could be read
        tr::gui::Answer answer;
    };
    const Case cases[] = {
        {"Space", tr::gui::Answer::Yes},
        {"Tab Space", tr::gui::Answer::No},
        {"Tab Enter", tr::gui::Answer::No},
        {"Tab Tab Space", tr::gui::Answer::Yes},
        {"Tab Tab Enter", tr::gui::Answer::Yes},
        {"Shift+Tab Enter", tr::gui::Answer::No},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        trtest::HandClock clock;
        QWidget window;
        ASSERT_TRUE(trtest::activate(&window));
        auto answer = tr::gui::Answer::Ok;
        bool answeredByThem = false;
        later([&] { answer = tr::gui::askSaveChanges(&window); });
        later([&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            EXPECT_TRUE(trtest::activate(box));
            clock.now += tr::gui::kKeyGuardMs;
            for (const trtest::Stroke &k : trtest::strokes(QLatin1String(c.keys))) {
                clock.now += 200;
                if (QWidget *to = QApplication::activeModalWidget()) {
                    trtest::sendKey(to, QEvent::KeyPress, k.key, k.mods, false, k.text);
                    trtest::sendKey(to, QEvent::KeyRelease, k.key, k.mods, false, k.text);
                }
            }
            answeredByThem = !box->isVisible();
        });
        answeredWithin(answer);
        EXPECT_TRUE(answeredByThem);
        EXPECT_EQ(answer, c.answer);
    }
}

// The save question: Escape, or the box's close button, keeps the changes
// (Cancel), where No throws them away; a letter of no button answers nothing.
TEST(MessageBox, EscapeOnTheSaveQuestionKeepsTheChanges) {
    struct Case {
        const char *what;
        int key;
        const char *text;
        tr::gui::Answer answered;
    };
    const Case cases[] = {
        {"Escape", Qt::Key_Escape, "\x1b", tr::gui::Answer::Cancel},
        {"N", Qt::Key_N, "n", tr::gui::Answer::No},
        {"Y", Qt::Key_Y, "y", tr::gui::Answer::Yes},
        {"C, which no button shows, then Escape", Qt::Key_C, "c", tr::gui::Answer::Cancel},
        {"the close button", 0, "", tr::gui::Answer::Cancel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        trtest::HandClock clock;
        QWidget window;
        ASSERT_TRUE(trtest::activate(&window));
        auto answer = tr::gui::Answer::Ok;
        later([&] { answer = tr::gui::askSaveChanges(&window); });
        later([&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            EXPECT_EQ(box->text(), QStringLiteral("Do you want to save your changes? "));
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Save Changes Confirmation"));
            QStringList shown;
            for (QAbstractButton *b : box->buttons())
                if (b->isVisible())
                    shown << b->text().remove(QLatin1Char('&'));
            EXPECT_EQ(shown.size(), 2) << shown.join(QLatin1Char(' ')).toStdString();
            clock.now += tr::gui::kKeyGuardMs;
            if (c.key == 0) {
                box->close();
                return;
            }
            typeInto(clock, 100, c.key, QLatin1String(c.text));
            // A button's letter presses it at once: a key typed right after
            // the answer goes to the window under the question.
            if (c.key == Qt::Key_N || c.key == Qt::Key_Y) {
                EXPECT_FALSE(box->isVisible()) << "answered only a moment later";
            }
            if (c.key == Qt::Key_C) {
                EXPECT_EQ(QApplication::activeModalWidget(), box) << "answered by C";
                // Once the typing stopped.
                typeInto(clock, 1000, Qt::Key_Escape, QStringLiteral("\x1b"));
            }
        });
        answeredWithin(answer);
        EXPECT_EQ(answer, c.answered);
    }
}
