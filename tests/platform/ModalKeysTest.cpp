// The modal windows a click opens keep the message boxes' key guard: the
// folder picker, the print dialog and the cross-check file window.
#include "TestDb.h"
#include "UserInput.h"

#include "app/State.h"
#include "crosscheck/forms/CrossCheckFileDialog.h"
#include "platform/Report.h"
#include "platform/gui/KeyGuard.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportRender.h"
#include "ui/forms/WindowServices.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QPrintDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace app = tr::app;

namespace {

class ModalKeys : public trtest::AppDb {
protected:
    void SetUp() override {
        AppDb::SetUp();
        comp = trtest::addCompetition(db());
        db().exec("INSERT INTO overall_dance_results (competition_id, group_id, dance_id, competitor_id, points, "
                  "placing) VALUES (?, 'U12', 1, 7, 137, 1)",
                  {comp});
        // A window like the graded one: its folder box and event list.
        auto *txtfile = new QLineEdit(folder() + "Nowhere", &caller);
        txtfile->setObjectName(QStringLiteral("txtfile"));
        txtfile->hide();
        auto *list = new QListWidget(&caller);
        list->setObjectName(QStringLiteral("LstGroup"));
        list->addItem(QStringLiteral("Under 12"));
        list->setCurrentRow(0);
        QDir().mkpath(folder() + "Mine");
        ASSERT_TRUE(trtest::activate(&caller));
    }
    void TearDown() override {
        tr::gui::setKeyClock(nullptr);
        app::Reset_State();
        AppDb::TearDown();
    }

    QWidget caller;
    int comp = 0;
    tr::gui::ScriptedMessages boxes;
};

void later(std::function<void()> step) { QMetaObject::invokeMethod(qApp, std::move(step), Qt::QueuedConnection); }

} // namespace

// An Enter typed in a modal window's first moment, and one held down from
// before it came (its repeats across that moment and long after, then its
// release), neither answer it: no folder is chosen, nothing printed and no
// file written. Escape pressed after that moment closes it as always.
TEST_F(ModalKeys, AnEnterTypedAheadOrHeldNeverAnswersAModalWindow) {
    struct Case {
        const char *what;
        const char *className; // of the modal window
        std::function<bool()> open; // true when it was answered Yes (chosen, printed, written)
        std::function<void(QWidget *)> whenShown = {};
    };
    const Case cases[] = {
        {"folder picker", "QFileDialog",
         [this] {
             bool chosen = false;
             tr::ui::browseForFolder(folder() + "Mine", &caller, QStringLiteral("&Select a directory:"), &chosen);
             return chosen;
         }},
        {"print dialog", "QPrintDialog",
         [this] {
             // No test but this one shows the real dialog.
             tr::report::setPrintDialogHook(nullptr);
             bool printed = true;
             try {
                 printed = tr::report::printReport(tr::report::Report(), &caller);
             } catch (const std::exception &) {
                 // It went on to print: it was answered.
             }
             tr::report::setPrintDialogHook([](QPrinter &) { return false; });
             return printed;
         }},
        {"cross-check file window", "tr::crosscheck::CrossCheckFileDialog",
         [this] {
             tr::crosscheck::CrossCheckFileDialog::createFileFor(&caller, comp, QStringLiteral("U12"));
             return QFile::exists(folder() + "Mine/Under 12.cmp");
         },
         // A folder that is there by now: an Enter would write the file.
         [this](QWidget *w) { w->findChild<QLineEdit *>("txtDir")->setText(folder() + "Mine"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        qint64 now = 5000;
        tr::gui::setKeyClock([&now] { return now; });
        const auto send = [](QEvent::Type type, int key, bool repeat = false) {
            QWidget *to = QApplication::activeModalWidget();
            if (to)
                trtest::sendKey(to, type, key, repeat, key == Qt::Key_Escape ? QStringLiteral("\x1b") : QStringLiteral("\r"));
        };
        bool answered = true, closedByEscape = false;
        QString shown, stillShown;
        later([&] {
            trtest::sendKey(&caller, QEvent::KeyPress, Qt::Key_Return, false, QStringLiteral("\r"));
            answered = c.open();
        });
        later([&] {
            // A window a key opens from this one (printing with no printer)
            // is closed, so that the test fails rather than waits.
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [] {
                if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    d->done(-1);
            });
            closer.start(0);
            QWidget *modal = QApplication::activeModalWidget();
            shown = modal ? QString::fromLatin1(modal->metaObject()->className()) : QString();
            if (modal && c.whenShown)
                c.whenShown(modal);
            // Typed in its first moment, then the held key's repeats.
            send(QEvent::KeyPress, Qt::Key_Enter);
            send(QEvent::KeyRelease, Qt::Key_Enter);
            for (int i = 0; i < 6; ++i) {
                if (i == 3)
                    now += tr::gui::kKeyGuardMs + 1000;
                send(QEvent::KeyRelease, Qt::Key_Return, true);
                send(QEvent::KeyPress, Qt::Key_Return, true);
            }
            send(QEvent::KeyRelease, Qt::Key_Return);
            modal = QApplication::activeModalWidget();
            stillShown = modal ? QString::fromLatin1(modal->metaObject()->className()) : QString();
            send(QEvent::KeyPress, Qt::Key_Escape);
            send(QEvent::KeyRelease, Qt::Key_Escape);
            closedByEscape = QApplication::activeModalWidget() == nullptr;
        });
        later([] {
            // Still open: the test fails rather than waits.
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                d->done(-1);
        });
        trtest::settle();
        EXPECT_EQ(shown, QLatin1String(c.className));
        EXPECT_EQ(stillShown, QLatin1String(c.className));
        EXPECT_FALSE(answered);
        EXPECT_TRUE(closedByEscape);
    }
    EXPECT_FALSE(QFile::exists(folder() + "Mine/Under 12.cmp"));
}

namespace {

// The key events that reach `w` past the guard.
class KeyCount final : public QObject {
public:
    explicit KeyCount(QWidget *w) : QObject(w) { w->installEventFilter(this); }
    int presses = 0, releases = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        if (event->type() == QEvent::KeyRelease)
            ++releases;
        return false;
    }
};

} // namespace

// The guard's moment counts from when the window shows, not from when it
// was made; a key counts by the key pressed, not what it types: Tab pressed
// and released under Shift (which comes as Backtab) is one key.
TEST_F(ModalKeys, TheGuardCountsFromTheShowingAndByTheKeyPressed) {
    qint64 now = 5000;
    tr::gui::setKeyClock([&now] { return now; });
    QDialog dialog(&caller);
    auto *edit = new QLineEdit(&dialog);
    auto *next = new QLineEdit(&dialog);
    next->move(0, 40);
    KeyCount count(edit);
    tr::gui::guardKeys(dialog);
    now += 3000; // made long before it shows
    ASSERT_TRUE(trtest::activate(&dialog));
    edit->setFocus();
    trtest::sendKey(edit, QEvent::KeyPress, Qt::Key_A, false, QStringLiteral("a"));
    trtest::sendKey(edit, QEvent::KeyRelease, Qt::Key_A, false, QStringLiteral("a"));
    EXPECT_EQ(edit->text(), QString()) << "a key in its first moment";

    now += tr::gui::kKeyGuardMs;
    count.presses = count.releases = 0;
    trtest::sendKey(edit, QEvent::KeyPress, Qt::Key_Tab);
    trtest::sendKey(next, QEvent::KeyPress, Qt::Key_Shift, Qt::KeyboardModifiers(Qt::ShiftModifier));
    trtest::sendKey(next, QEvent::KeyRelease, Qt::Key_Backtab, Qt::KeyboardModifiers(Qt::ShiftModifier));
    trtest::sendKey(next, QEvent::KeyRelease, Qt::Key_Shift);
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_EQ(count.presses, 1);
    KeyCount nextCount(next);
    trtest::sendKey(next, QEvent::KeyPress, Qt::Key_B, false, QStringLiteral("b"));
    trtest::sendKey(next, QEvent::KeyRelease, Qt::Key_B, false, QStringLiteral("b"));
    EXPECT_EQ(next->text(), QStringLiteral("b"));
    dialog.hide();
}

namespace {

// The modal window open now, as `T`.
template <typename T>
T *modal() {
    return qobject_cast<T *>(QApplication::activeModalWidget());
}

} // namespace

// A window a guarded window opens while it runs (its own dialog, the popup
// of one of its lists) is guarded the same way: its lists take no wheel the
// user didn't give them, and a key in its first moment answers nothing.
TEST_F(ModalKeys, AWindowAGuardedWindowOpensIsGuardedToo) {
    qint64 now = 5000;
    tr::gui::setKeyClock([&now] { return now; });
    QDialog outer(&caller);
    auto *inside = new QWidget(&outer);
    QDialog *properties = nullptr;
    QComboBox *paper = nullptr;
    int paperAfterNotch = -1;
    bool openAfterKey = false, popupOpenAfterKey = false;
    later([&] {
        now += 2000;
        // Made inside the window while it runs, as the print dialog's "Properties".
        properties = new QDialog(inside);
        paper = new QComboBox(properties);
        paper->addItems({QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("A6")});
        later([&] {
            now += 400;
            trtest::wheelOver(paper, -1);
            paperAfterNotch = paper->currentIndex();
            trtest::sendKey(properties, QEvent::KeyPress, Qt::Key_Escape, false, QStringLiteral("\x1b"));
            trtest::sendKey(properties, QEvent::KeyRelease, Qt::Key_Escape, false, QStringLiteral("\x1b"));
            openAfterKey = properties->isVisible();
            now += 1000;
            paper->setFocus(Qt::MouseFocusReason);
            paper->showPopup();
            QApplication::processEvents();
            QWidget *popup = QApplication::activePopupWidget();
            if (popup)
                trtest::sendKey(popup, QEvent::KeyPress, Qt::Key_Escape, false, QStringLiteral("\x1b"));
            popupOpenAfterKey = popup && popup->isVisible();
            paper->hidePopup();
            properties->done(0);
        });
        properties->exec();
        outer.done(0);
    });
    tr::gui::execGuarded(outer);
    EXPECT_EQ(paperAfterNotch, 0) << "A4 kept";
    EXPECT_TRUE(openAfterKey);
    EXPECT_TRUE(popupOpenAfterKey);
}
