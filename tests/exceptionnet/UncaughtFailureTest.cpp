// A failure a handler lets through is caught at the top of the event loop:
// logged with the receiving window's place, told to the user, and the
// program goes on with the next event.
#include "TestDb.h"
#include "UserInput.h"

#include "app/State.h"
#include "platform/Database.h"
#include "platform/FailureLog.h"
#include "platform/gui/MessageBox.h"
#include "shell/Application.h"
#include "ui/forms/ChildWindow.h"

#include <QCoreApplication>
#include <QTimer>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <stdexcept>
#include <utility>

namespace {

// A window whose button's handler throws what it is given, once.
class ThrowingWindow : public tr::ui::ChildWindow {
public:
    ThrowingWindow() {
        setObjectName(QStringLiteral("FrmThrowing"));
        auto *layout = new QVBoxLayout(this);
        button_ = new QPushButton(QStringLiteral("Go"), this);
        button_->setObjectName(QStringLiteral("cmdGo"));
        layout->addWidget(button_);
        // Past the window's own helper on purpose: what reaches the net.
        QObject::connect(button_, &QPushButton::clicked, this, [this] {
            ++clicks;
            if (auto f = std::exchange(fail, nullptr))
                f();
        });
    }
    QPushButton *button_;
    std::function<void()> fail;
    int clicks = 0;
};

class UncaughtFailure : public trtest::AppDb {
protected:
    void SetUp() override {
        AppDb::SetUp();
        tr::app::Current_Competition_Id = qint16(trtest::addCompetition(db(), QStringLiteral("Łucja & Ó Súilleabháin")));
        tr::installFailureLog(folder(), {});
        window_.load();
        ASSERT_TRUE(trtest::activate(&window_));
        window_.button_->setFocus();
    }
    void TearDown() override {
        tr::installFailureLog(QString(), {});
        AppDb::TearDown();
    }
    // Space on the button: its press and release go through the event loop.
    void press() { trtest::pressKey(window_.button_, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")); }

    tr::gui::ScriptedMessages boxes_;
    ThrowingWindow window_;
};

TEST_F(UncaughtFailure, IsToldLoggedAndTheNextEventIsHandled) {
    const struct {
        const char *name;
        std::function<void()> fail;
        const char *cause;
    } cases[] = {
        {"the program's own failure", [] { throw tr::DbError(QStringLiteral("no such table: marks"), 1); },
         "no such table: marks"},
        {"the library's", [] { throw std::out_of_range("vector index 13"); }, "vector index 13"},
        {"something not an exception", [] { throw 42; }, "unknown exception"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        QFile::remove(tr::failureLogPath());
        const int before = window_.clicks;
        window_.fail = c.fail;
        press();
        ASSERT_EQ(boxes_.shown().size(), 1u);
        EXPECT_EQ(boxes_.last()->text, QString::fromLatin1(tr::shell::kUncaughtFailureText));
        EXPECT_EQ(boxes_.last()->icon, tr::gui::Icon::Critical);
        const QStringList log = trtest::failureLogEntries(tr::failureLogPath());
        ASSERT_EQ(log.size(), 1) << log.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(log[0].startsWith(QStringLiteral("Handle KeyRelease in cmdGo (reached the net: a fault to mend) | "
                                                     "competition %1")
                                          .arg(tr::app::Current_Competition_Id)))
            << log[0].toStdString();
        EXPECT_TRUE(log[0].contains(QLatin1String(c.cause))) << log[0].toStdString();

        // The program went on: the window is still there and its next click runs whole.
        press();
        EXPECT_EQ(window_.clicks, before + 2);
        EXPECT_EQ(boxes_.shown().size(), 1u);
        EXPECT_TRUE(window_.isVisible());
    }
}

// A posted call that throws (a timer's, a queued signal's) is caught the same way.
TEST_F(UncaughtFailure, APostedCallIsCaughtToo) {
    bool after = false;
    QMetaObject::invokeMethod(
        window_.button_, [] { throw tr::DbError(QStringLiteral("database is locked"), 5); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(window_.button_, [&after] { after = true; }, Qt::QueuedConnection);
    trtest::settle();
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_TRUE(after);
    const QStringList log = trtest::failureLogEntries(tr::failureLogPath());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Handle MetaCall in cmdGo"))) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(QStringLiteral("database is locked"))) << log[0].toStdString();
}

// Two timers of a window fail, the second while the first's box is up: one
// box, two log entries, each with the window's competition and marked as a
// fault that reached the net.
TEST_F(UncaughtFailure, FailuresWhileItsBoxIsUpAreLoggedOnly) {
    auto *helper = new QObject(&window_); // a window's helper object, no widget
    int fired = 0;
    std::vector<tr::gui::Message> shown;
    tr::gui::setAnswerer([&](const tr::gui::Message &m) {
        shown.push_back(m);
        // The box's own event loop runs what is due meanwhile.
        trtest::settle();
        return tr::gui::Answer::Ok;
    });
    for (const char *name : {"tmrFirst", "tmrSecond"}) {
        auto *timer = new QTimer(helper);
        timer->setObjectName(QLatin1String(name));
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [&fired] {
            ++fired;
            throw std::runtime_error("timer step failed");
        });
        timer->start(0);
    }
    trtest::settle();
    EXPECT_EQ(fired, 2);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QString::fromLatin1(tr::shell::kUncaughtFailureText));
    const QStringList log = trtest::failureLogEntries(tr::failureLogPath());
    ASSERT_EQ(log.size(), 2) << log.join(QLatin1Char('\n')).toStdString();
    for (const QString &entry : log) {
        EXPECT_TRUE(entry.contains(QStringLiteral("(reached the net: a fault to mend) | competition %1")
                                       .arg(tr::app::Current_Competition_Id)))
            << entry.toStdString();
        EXPECT_TRUE(entry.contains(QStringLiteral("timer step failed"))) << entry.toStdString();
    }

    // The box is down: the next failure is told again.
    QMetaObject::invokeMethod(window_.button_, [] { throw std::runtime_error("later"); }, Qt::QueuedConnection);
    trtest::settle();
    EXPECT_EQ(shown.size(), 2u);
}

} // namespace
