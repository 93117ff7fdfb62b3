// Message boxes as the user sees them: never narrower than their title.
#include "platform/gui/MessageBox.h"

#include "LocalServers.h"
#include "UserInput.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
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
// click answers it at once, and so does its letter after that moment (Yes).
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
        later([] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                trtest::sendKey(box, QEvent::KeyPress, Qt::Key_Y, false, QStringLiteral("y"));
                trtest::sendKey(box, QEvent::KeyRelease, Qt::Key_Y, false, QStringLiteral("y"));
            }
        });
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
// or long after, nor its release answer. Held from before, its repeats told
// as such, the next press answers as usual; once the box set the key aside
// (first pressed in its first moment, or a repeat that comes as a press
// alone), the key pressed again answers nothing, and Y does.
TEST(MessageBox, AHeldKeyNeverAnswersAQuestion) {
    enum class Repeats { Marked, Unmarked, Presses };
    struct Case {
        const char *what;
        int key;
        bool heldFromBefore; // else first pressed in the box's first moment
        Repeats repeats;
        tr::gui::Answer answer; // to the key pressed again, else to Y after it
        bool answersAgain;      // the key pressed again answers
    };
    const Case cases[] = {
        {"Escape held from before", Qt::Key_Escape, true, Repeats::Marked, tr::gui::Answer::No, true},
        {"Return held from before", Qt::Key_Return, true, Repeats::Marked, tr::gui::Answer::Yes, true},
        {"Return pressed at once and held", Qt::Key_Return, false, Repeats::Marked, tr::gui::Answer::Yes, false},
        {"Escape held from before, its repeats unmarked", Qt::Key_Escape, true, Repeats::Unmarked,
         tr::gui::Answer::No, true},
        {"Return pressed at once, its repeats unmarked", Qt::Key_Return, false, Repeats::Unmarked,
         tr::gui::Answer::Yes, false},
        // A press with no release before it is a press: set aside.
        {"Escape held, its repeats presses alone", Qt::Key_Escape, true, Repeats::Presses, tr::gui::Answer::Yes,
         false},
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
        bool askedWhileHeld = false, askedAfterRelease = false, askedAfterAgain = false;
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
            askedAfterAgain = QApplication::activeModalWidget() != nullptr;
            now += 1000;
            if (QWidget *box = QApplication::activeModalWidget()) {
                trtest::sendKey(box, QEvent::KeyPress, Qt::Key_Y, false, QStringLiteral("y"));
                trtest::sendKey(box, QEvent::KeyRelease, Qt::Key_Y, false, QStringLiteral("y"));
            }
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
        EXPECT_EQ(askedAfterAgain, !c.answersAgain);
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

// Keys the guard of a dialog drops take the rest of their burst with them
// (keys less than a held key's wait apart): Tab Tab Enter begun in its
// first moment acts not at all, where the Tab taken would have moved Enter
// onto No. A burst begun after that moment acts, and a stop ends a burst.
// (A question that set aside a key is answered only by its letters:
// AQuestionIsAnsweredOnlyByAnAnswer.)
TEST(MessageBox, ABurstBegunInTheGuardActsNotAtAll) {
    struct Key {
        qint64 at; // ms after the dialog shows
        int key;
    };
    struct Case {
        const char *what;
        std::vector<Key> keys;
        bool answeredByThem;
        bool yes; // else to an Enter a while later
    };
    const int tab = Qt::Key_Tab, enter = Qt::Key_Return;
    const Case cases[] = {
        {"Tab Tab Enter, the first Tab in the first moment", {{400, tab}, {550, tab}, {700, enter}}, false, true},
        {"a burst going on from each key dropped", {{300, tab}, {600, tab}, {900, tab}, {1150, enter}}, false, true},
        {"a burst begun after the first moment", {{600, tab}, {700, enter}}, true, false},
        {"a stop after the key dropped", {{400, tab}, {1000, tab}, {1100, enter}}, true, false},
        // No time ends a burst, only a stop in the typing: the Enter typed
        // on is the burst's, however long it ran.
        {"a burst kept going long after the dialog could be read",
         {{300, tab}, {600, tab}, {900, tab}, {1200, tab}, {1450, tab}, {1700, enter}}, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        trtest::HandClock clock;
        QWidget window;
        ASSERT_TRUE(trtest::activate(&window));
        // Yes, the default, then No: Tab moves the keys and the default with them.
        QDialog dialog(&window);
        auto *yes = new QPushButton(QStringLiteral("Yes"), &dialog);
        auto *no = new QPushButton(QStringLiteral("No"), &dialog);
        auto *row = new QHBoxLayout(&dialog);
        row->addWidget(yes);
        row->addWidget(no);
        yes->setDefault(true);
        QObject::connect(yes, &QPushButton::clicked, &dialog, &QDialog::accept);
        QObject::connect(no, &QPushButton::clicked, &dialog, &QDialog::reject);
        const auto press = [](int key) {
            if (QWidget *to = QApplication::activeModalWidget()) {
                const QString text = key == Qt::Key_Tab ? QStringLiteral("\t") : QStringLiteral("\r");
                trtest::sendKey(to, QEvent::KeyPress, key, false, text);
                trtest::sendKey(to, QEvent::KeyRelease, key, false, text);
            }
        };
        int result = -1;
        bool answeredByThem = false;
        later([&] { result = tr::gui::execGuarded(dialog); });
        later([&] {
            EXPECT_TRUE(trtest::activate(&dialog));
            yes->setFocus();
            const qint64 shown = clock.now;
            for (const Key &k : c.keys) {
                clock.now = shown + k.at;
                press(k.key);
            }
            answeredByThem = !dialog.isVisible();
            clock.now += 700;
            press(Qt::Key_Return);
            if (dialog.isVisible())
                dialog.done(-1); // not answered: the test fails rather than waits
        });
        trtest::settle();
        EXPECT_EQ(answeredByThem, c.answeredByThem);
        EXPECT_EQ(result, c.yes ? QDialog::Accepted : QDialog::Rejected);
    }
}

namespace {

// Runs until the question asking is answered. One not answered in a while
// is closed, and `answer` says so (Ok). The watch is this case's own: one
// left running would close a later case's question (under load, in its
// first moment).
void answeredWithin(tr::gui::Answer &answer) {
    answer = tr::gui::Answer::Ok;
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->done(-1);
    });
    stuck.start(trtest::kRoomyLimitMs);
    trtest::settle();
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; },
                                2 * trtest::kRoomyLimitMs));
}

// The box's line of the keys it set aside; empty while it has none.
QString keysLine(const QWidget *box) {
    const auto *line = box ? box->findChild<QLabel *>(QStringLiteral("lblKeysSetAside")) : nullptr;
    return line ? line->text() : QString();
}

// What the line says once `taken` keys typing `words` were set aside, on a
// question (Y, N) or a box of one OK.
QString keysLineOf(int taken, const QStringList &words, bool question) {
    QString named = words.mid(0, 20).join(QStringLiteral(", "));
    if (words.size() > 20)
        named += QStringLiteral(" and ") + QString::number(words.size() - 20) + QStringLiteral(" more");
    else if (words.size() > 1)
        named = words.mid(0, words.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + words.back();
    return QStringLiteral("What you typed answers nothing here: ") +
           (taken == 1 ? QStringLiteral("1 key was") : QString::number(taken) + QStringLiteral(" keys were")) +
           QStringLiteral(" not used") + (words.isEmpty() ? QString() : QStringLiteral(" (") + named + QLatin1Char(')')) +
           (question ? QStringLiteral(". To answer, press Y for Yes or N for No.")
                     : QStringLiteral(". To answer, press O for OK."));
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
// (Enter, Space); the box then says how many keys it set aside, what they
// typed, and which keys answer. From then on only its own letters answer,
// with Alt or without, however long the typing stopped: Enter, Space, Tab
// and Escape are set aside too. Shown to a quiet keyboard, Enter answers.
TEST(MessageBox, AQuestionIsAnsweredOnlyByAnAnswer) {
    struct Key {
        int key;
        const char *text;
        Qt::KeyboardModifiers mods = Qt::NoModifier;
    };
    struct Case {
        const char *what;
        std::vector<Key> typed; // 40 ms apart
        const char *words;      // what the line names
        std::vector<Key> after; // a second apart, once the typing stopped
        tr::gui::Answer answered;
        int taken;
    };
    const Key four{Qt::Key_4, "4"}, one{Qt::Key_1, "1"}, enter{Qt::Key_Return, "\r"}, space{Qt::Key_Space, " "},
        x{Qt::Key_X, "x"}, altTwo{Qt::Key_2, "", Qt::AltModifier}, yes{Qt::Key_Y, "y"}, no{Qt::Key_N, "n"},
        escape{Qt::Key_Escape, "\x1b"}, tab{Qt::Key_Tab, "\t"}, altYes{Qt::Key_Y, "", Qt::AltModifier};
    const Case cases[] = {
        // The next dance's key and the answer meant for the save question
        // the secretary expected: the "y" is typed on, not read.
        {"Alt+2, then its y and a mark", {altTwo, yes, four, one, enter}, "y41", {no}, tr::gui::Answer::No, 5},
        {"a mark and Enter, then Enter again", {four, one, enter, enter}, "41", {yes}, tr::gui::Answer::Yes, 4},
        {"a letter and Space", {x, space}, "x", {no}, tr::gui::Answer::No, 2},
        {"a digit, then Escape after a stop", {four}, "4", {escape, no}, tr::gui::Answer::No, 2},
        {"a mark and Enter, then Enter after a stop", {four, one, enter}, "41", {enter, yes}, tr::gui::Answer::Yes,
         4},
        {"a mark, then Tab and Space after a stop", {four, one}, "41", {tab, space, altYes}, tr::gui::Answer::Yes, 4},
        {"nothing typed: Enter answers its default", {}, "", {enter}, tr::gui::Answer::No, 0},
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
        int askingAfter = 0; // of the keys after the stop, those it was still asking after
        QString told;
        later([&] {
            answer = tr::gui::askDefaultNo(QStringLiteral("Do you want to type over its marks?"),
                                           QStringLiteral("Marks Already Stored"), Icon::Exclamation, &window, &taken);
        });
        later([&] {
            // Active, so that its letters under Alt are its own.
            if (QWidget *asking = QApplication::activeModalWidget()) {
                EXPECT_TRUE(trtest::activate(asking));
            }
            clock.now += tr::gui::kKeyGuardMs + 1000;
            for (const Key &k : c.typed)
                typeInto(clock, 40, k.key, QLatin1String(k.text), k.mods);
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            askingAfterTyping = box != nullptr;
            told = keysLine(box);
            for (const Key &k : c.after) {
                typeInto(clock, 1000, k.key, QLatin1String(k.text), k.mods);
                askingAfter += QApplication::activeModalWidget() != nullptr;
            }
        });
        answeredWithin(answer);
        EXPECT_TRUE(askingAfterTyping);
        EXPECT_EQ(askingAfter, int(c.after.size()) - 1) << "answered by a key before the last";
        EXPECT_EQ(answer, c.answered);
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(edit->text(), QString());
        const QStringList words = *c.words ? QStringList{QLatin1String(c.words)} : QStringList();
        EXPECT_EQ(told, c.typed.empty() ? QString() : keysLineOf(int(c.typed.size()), words, true));
    }
}

// However long the typing runs on, none of it answers a box: a stream of
// marks and their Returns 40 ms apart, typed on from before the box came
// and past where a burst once ended, answers neither a question nor an
// information box, whichever kind of key comes at each moment. The box
// says how many keys it set aside and what they typed, its title still
// whole. Once the typing stopped, Enter, Space, Tab and Escape still answer
// nothing, however long the stop: a button's letter, with Alt or without,
// answers.
TEST(MessageBox, TypingNeverAnswersABoxHoweverLongItRuns) {
    struct Stroke {
        int key;
        Qt::KeyboardModifiers mods;
        const char *text;
    };
    struct Answering {
        const char *what;
        std::vector<Stroke> keys; // a second apart, once the typing stopped: the last answers
        tr::gui::Answer answers;
    };
    struct Box {
        const char *what;
        Message message;
        bool question;
        std::vector<Answering> answers;
    };
    const Stroke enter{Qt::Key_Return, Qt::NoModifier, "\r"}, space{Qt::Key_Space, Qt::NoModifier, " "},
        tab{Qt::Key_Tab, Qt::NoModifier, "\t"}, escape{Qt::Key_Escape, Qt::NoModifier, "\x1b"},
        keypadEnter{Qt::Key_Enter, Qt::KeypadModifier, "\r"};
    const Box boxes[] = {
        {"a question",
         {QStringLiteral("Do you want to save your changes? "), QStringLiteral("Save Changes Confirmation"),
          Icon::Question, Buttons::YesNo},
         true,
         {{"Enter, then Y", {enter, {Qt::Key_Y, Qt::NoModifier, "y"}}, tr::gui::Answer::Yes},
          {"Space, Tab and Escape, then N", {space, tab, escape, {Qt::Key_N, Qt::NoModifier, "n"}},
           tr::gui::Answer::No},
          {"Alt+N", {{Qt::Key_N, Qt::AltModifier, "n"}}, tr::gui::Answer::No}}},
        {"an information box",
         {QStringLiteral("The cross-check file could not be written."), QStringLiteral("Registration Confirmation"),
          Icon::Information, Buttons::Ok},
         false,
         {{"Enter and keypad Enter, then O", {enter, keypadEnter, {Qt::Key_O, Qt::NoModifier, "o"}},
           tr::gui::Answer::Ok},
          {"Space and Escape, then Alt+O", {space, escape, {Qt::Key_O, Qt::AltModifier, "o"}}, tr::gui::Answer::Ok}}},
    };
    // A mark and its Return, over and over: 90 keys, 3.6 seconds.
    const Stroke seven{Qt::Key_7, Qt::NoModifier, "7"}, one{Qt::Key_1, Qt::NoModifier, "1"};
    const Stroke pattern[] = {seven, one, enter};
    constexpr int kStream = 90;
    for (const Box &b : boxes)
        for (const Answering &a : b.answers)
            for (int shift = 0; shift < 3; ++shift) {
                SCOPED_TRACE(std::string(b.what) + ", " + a.what + ", the stream from " + pattern[shift].text);
                trtest::HandClock clock;
                QWidget window;
                ASSERT_TRUE(trtest::activate(&window));
                auto answer = tr::gui::Answer::Cancel;
                int answeredAt = -1; // the key of the stream that answered
                QString told;
                QStringList words; // what the stream typed, word by word
                int askingAfter = 0;
                later([&] { answer = tr::gui::message(b.message.text, b.message.title, b.message.icon,
                                                      b.message.buttons, &window); });
                later([&] {
                    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                    ASSERT_TRUE(box);
                    EXPECT_TRUE(trtest::activate(box));
                    bool wordEnded = true;
                    for (int i = 0; i < kStream && answeredAt < 0; ++i) {
                        const Stroke &k = pattern[(i + shift) % 3];
                        trtest::sendKey(box, QEvent::KeyPress, k.key, k.mods, false, QLatin1String(k.text));
                        trtest::sendKey(box, QEvent::KeyRelease, k.key, k.mods, false, QLatin1String(k.text));
                        if (!box->isVisible())
                            answeredAt = i;
                        if (k.key == Qt::Key_Return) {
                            wordEnded = true;
                        } else {
                            if (wordEnded)
                                words << QString();
                            words.back() += QLatin1String(k.text);
                            wordEnded = false;
                        }
                        clock.now += 40;
                    }
                    if (answeredAt >= 0)
                        return;
                    told = keysLine(box);
                    EXPECT_GE(box->width(), tr::gui::titleWidth(b.message.title, box->font())) << "its title cut";
                    EXPECT_EQ(tr::gui::keysTaken(*box), kStream);
                    for (const Stroke &k : a.keys) {
                        clock.now += 1000; // the typing stopped
                        trtest::sendKey(box, QEvent::KeyPress, k.key, k.mods, false, QLatin1String(k.text));
                        trtest::sendKey(box, QEvent::KeyRelease, k.key, k.mods, false, QLatin1String(k.text));
                        askingAfter += box->isVisible();
                    }
                });
                answeredWithin(answer);
                EXPECT_EQ(answeredAt, -1) << "answered by the stream";
                EXPECT_EQ(told, keysLineOf(kStream, words, b.question));
                EXPECT_EQ(askingAfter, int(a.keys.size()) - 1) << "answered by a key before the last, or by none";
                EXPECT_EQ(answer, a.answers);
            }
}

// Alt pressed alone, then its letter, as a keyboard sends Alt+Y: Alt alone
// is no key set aside and answers nothing; the letter under it answers at
// once, on a question shown to a quiet keyboard and on one that set aside
// a mark typed into it, and so does O under Alt on a box of one OK.
TEST(MessageBox, AltPressedAloneThenItsLetterAnswers) {
    struct Case {
        const char *what;
        Buttons buttons;
        bool typedInto;
        int letter;
        tr::gui::Answer answer;
    };
    const Case cases[] = {
        {"a quiet question, Alt+Y", Buttons::YesNo, false, Qt::Key_Y, tr::gui::Answer::Yes},
        {"a question typed into, Alt+Y", Buttons::YesNo, true, Qt::Key_Y, tr::gui::Answer::Yes},
        {"a question typed into, Alt+N", Buttons::YesNo, true, Qt::Key_N, tr::gui::Answer::No},
        {"a box of one OK typed into, Alt+O", Buttons::Ok, true, Qt::Key_O, tr::gui::Answer::Ok},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        trtest::HandClock clock;
        QWidget window;
        ASSERT_TRUE(trtest::activate(&window));
        auto answer = tr::gui::Answer::Cancel;
        int takenBeforeLetter = -1;
        bool askingAfterAlt = false, answeredByLetter = false;
        later([&] {
            answer = tr::gui::message(QStringLiteral("Do you want to save your changes? "),
                                      QStringLiteral("Save Changes Confirmation"), Icon::None, c.buttons, &window);
        });
        later([&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            EXPECT_TRUE(trtest::activate(box));
            clock.now += tr::gui::kKeyGuardMs + 100;
            if (c.typedInto)
                typeInto(clock, 0, Qt::Key_4, QStringLiteral("4"));
            clock.now += 1000;
            trtest::sendKey(box, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, false);
            askingAfterAlt = box->isVisible();
            takenBeforeLetter = tr::gui::keysTaken(*box);
            clock.now += 60;
            const QString letter = QString(QChar(c.letter)).toLower();
            trtest::sendKey(box, QEvent::KeyPress, c.letter, Qt::AltModifier, false, letter);
            answeredByLetter = !box->isVisible();
            trtest::sendKey(box, QEvent::KeyRelease, c.letter, Qt::AltModifier, false, letter);
            trtest::sendKey(box, QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier, false);
        });
        answeredWithin(answer);
        EXPECT_TRUE(askingAfterAlt);
        EXPECT_EQ(takenBeforeLetter, c.typedInto ? 1 : 0) << "Alt alone set aside";
        EXPECT_TRUE(answeredByLetter);
        EXPECT_EQ(answer, c.answer);
    }
}

// A long message, one that scrolls, counts the keys it set aside on a line
// of its own: its text stays in its scroll area, in the box's layout, and
// the box with its OK stays whole on the screen; O answers it.
TEST(MessageBox, ALongBoxKeepsItsScrollAndItsButtonsWhenItSetsKeysAside) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("Line %1: Łucja Wiśniewska, Ó Súilleabháin, A & B").arg(i);
    trtest::HandClock clock;
    QWidget window;
    ASSERT_TRUE(trtest::activate(&window));
    auto answer = tr::gui::Answer::Cancel;
    QSize before, after;
    bool scrollInLayout = false, scrollShown = false, okShown = false, okOnScreen = false, boxOnScreen = false;
    QString told;
    later([&] {
        answer = tr::gui::message(lines.join(QStringLiteral("\r\n")), QStringLiteral("Data Error"),
                                  Icon::Exclamation, Buttons::Ok, &window);
    });
    later([&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        EXPECT_TRUE(trtest::activate(box));
        before = box->size();
        clock.now += tr::gui::kKeyGuardMs + 100;
        typeInto(clock, 0, Qt::Key_4, QStringLiteral("4"));
        typeInto(clock, 40, Qt::Key_Return, QStringLiteral("\r"));
        QApplication::processEvents();
        after = box->size();
        auto *scroll = box->findChild<QScrollArea *>(QStringLiteral("scrLongText"));
        scrollInLayout = scroll && box->layout()->indexOf(scroll) >= 0;
        scrollShown = scroll && scroll->isVisible() && scroll->height() > 200 &&
                      QRect(QPoint(0, 0), box->size()).contains(QRect(scroll->mapTo(box, QPoint(0, 0)), scroll->size()));
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        okShown = ok && ok->isVisible() &&
                  QRect(QPoint(0, 0), box->size()).contains(QRect(ok->mapTo(box, QPoint(0, 0)), ok->size()));
        okOnScreen = ok && area.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size()));
        boxOnScreen = area.contains(box->frameGeometry());
        told = keysLine(box);
        typeInto(clock, 1000, Qt::Key_O, QStringLiteral("o"));
    });
    answeredWithin(answer);
    EXPECT_TRUE(scrollInLayout);
    EXPECT_TRUE(scrollShown);
    EXPECT_TRUE(okShown);
    EXPECT_TRUE(okOnScreen);
    EXPECT_TRUE(boxOnScreen);
    EXPECT_GE(after.height(), before.height() / 2) << "the box shrank";
    EXPECT_GE(after.width(), before.width());
    EXPECT_EQ(told, keysLineOf(2, {QStringLiteral("4")}, false));
    EXPECT_EQ(answer, tr::gui::Answer::Ok);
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
// (Cancel), where No throws them away; a letter of no button answers
// nothing, nor Escape after it: the box's close button still keeps them.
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
        {"C, which no button shows, then Escape and the close button", Qt::Key_C, "c", tr::gui::Answer::Cancel},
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
                EXPECT_EQ(QApplication::activeModalWidget(), box) << "answered by Escape after C";
                box->close();
            }
        });
        answeredWithin(answer);
        EXPECT_EQ(answer, c.answered);
    }
}
