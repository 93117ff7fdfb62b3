// A key of a scrutineering window held down acts once: its press acts, its
// repeats (marked as the keyboard's, or a release and a press at once) and
// its release do nothing, and none of them types into the box the keys are
// in afterwards.
#include "scrutineer/graded/forms/GradedScrutineerWindow.h"
#include "scrutineer/premiership/forms/PremiershipScrutineerWindow.h"

#include "EventsOfEachKind.h"
#include "SetupFixtures.h"
#include "UserInput.h"

#include "app/State.h"
#include "ui/forms/GridEditor.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

#include <functional>
#include <memory>

namespace {

namespace app = tr::app;

class HeldKeys : public trtest::AppDb {
protected:
    void SetUp() override {
        AppDb::SetUp();
        comp_ = trtest::addCompetition(db(), QStringLiteral("Łucja's Games"), QStringLiteral("2026"));
        trtest::addEventsOfEachKind(db(), comp_,
                                    {{QStringLiteral("G"), QStringLiteral("Graded A & B"), QStringLiteral("Wiśniewska")},
                                     {QStringLiteral("P"), QStringLiteral("Under 14"), QStringLiteral("Moray")},
                                     {QStringLiteral("C"), QStringLiteral("Under 16"), QStringLiteral("Skye")}});
        db().exec(QStringLiteral("INSERT INTO judges (competition_id, forename, surname) VALUES (?, 'Siobhán', "
                                 "'Ó Súilleabháin')"),
                  {comp_});
        app::Current_Competition_Id = qint16(comp_);
        app::Current_Competition_Name = QStringLiteral("Łucja's Games");
        app::Data_Folder = folder();
    }
    void TearDown() override {
        window_.reset();
        app::Reset_State();
        AppDb::TearDown();
    }

    int comp_ = 0;
    tr::gui::ScriptedMessages messages_;
    std::unique_ptr<tr::scrut::ScrutineerWindow> window_;
};

enum class Kind { Graded, Premiership };

// A key held down over a window with an event chosen and the keys in its
// marks grid: what it acts on, counted.
struct Held {
    const char *what;
    Kind kind;
    int key;
    Qt::KeyboardModifiers mods;
    const char *text;
    const char *control; // a button pressed, else a list given the keys
};

TEST_F(HeldKeys, AHeldKeyActsOnce) {
    const auto alt = Qt::AltModifier;
    const Held cases[] = {
        {"Alt+U: Scrutineer", Kind::Graded, Qt::Key_U, alt, "u", "CmdScrut"},
        {"Alt+1: the first dance", Kind::Graded, Qt::Key_1, alt, "1", "Cmd1"},
        {"Ctrl+1: the judges' list", Kind::Graded, Qt::Key_1, Qt::ControlModifier, "1", "LstJudge"},
        {"Alt+I: Create File", Kind::Premiership, Qt::Key_I, alt, "i", "CmdPrepare"},
    };
    for (const Held &c : cases)
        for (const bool marked : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (marked ? ", repeats marked" : ", repeats unmarked"));
            trtest::HandClock clock;
            if (c.kind == Kind::Graded)
                window_ = std::make_unique<tr::scrut::graded::GradedScrutineerWindow>();
            else
                window_ = std::make_unique<tr::scrut::premiership::PremiershipScrutineerWindow>();
            ASSERT_TRUE(window_->load());
            ASSERT_TRUE(trtest::activate(window_.get()));
            trtest::clickRow(window_->findChild<QListWidget *>(QStringLiteral("LstGroup")), 0);
            QApplication::processEvents();
            tr::ui::GridEditor *marks = window_->findChild<tr::ui::GridEditor *>();
            const auto keysInMarks = [marks] {
                marks->grid()->setFocus(Qt::MouseFocusReason);
                marks->setCurrent(1, marks->grid()->currentColumn());
            };
            keysInMarks();
            QWidget *control = window_->findChild<QWidget *>(QLatin1String(c.control));
            ASSERT_TRUE(control && control->isEnabled());
            auto *button = qobject_cast<QAbstractButton *>(control);
            QSignalSpy pressed(button ? static_cast<QObject *>(button) : control,
                               button ? SIGNAL(clicked(bool)) : SIGNAL(destroyed()));
            int acted = 0;
            const auto look = [&] {
                if (button)
                    return;
                // A list given the keys: counted, and the keys taken back, so
                // a repeat that acted would give them again.
                if (control->hasFocus())
                    ++acted;
                keysInMarks();
            };
            trtest::holdKey(clock, nullptr, c.key, c.mods, QLatin1String(c.text), marked, 5, look);
            EXPECT_EQ(button ? int(pressed.count()) : acted, 1);
            // Nothing typed where the keys are: no mark, no search.
            QString typed;
            if (auto *edit = marks->findChild<QLineEdit *>(); edit && edit->isVisible())
                typed = edit->text();
            EXPECT_EQ(typed, QString());
            window_->setDataChanged(false);
            window_.reset();
        }
}

} // namespace

namespace {

// Alt+U held, then Alt let go while U is still down: U's repeats now come
// without Alt, as the letter itself, for 0.6 s, then U is let go.
TEST_F(HeldKeys, AnAccessKeysLetterTypesNothingWhicheverKeyIsLetGoFirst) {
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "repeats marked" : "repeats unmarked");
        trtest::HandClock clock;
        window_ = std::make_unique<tr::scrut::graded::GradedScrutineerWindow>();
        ASSERT_TRUE(window_->load());
        ASSERT_TRUE(trtest::activate(window_.get()));
        trtest::clickRow(window_->findChild<QListWidget *>(QStringLiteral("LstGroup")), 0);
        QApplication::processEvents();
        tr::ui::GridEditor *marks = window_->findChild<tr::ui::GridEditor *>();
        marks->grid()->setFocus(Qt::MouseFocusReason);
        marks->setCurrent(1, marks->grid()->currentColumn());
        const QString mark = marks->text(1, marks->grid()->currentColumn());
        auto *scrutineer = window_->findChild<QPushButton *>(QStringLiteral("CmdScrut"));
        QSignalSpy pressed(scrutineer, &QAbstractButton::clicked);
        const auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers mods, bool repeat, const char *text) {
            trtest::sendKey(QApplication::focusWidget(), type, key, mods, repeat, QLatin1String(text));
            QApplication::processEvents();
        };
        const auto repeatU = [&](Qt::KeyboardModifiers mods, int times) {
            for (int i = 0; i < times; ++i) {
                clock.now += 33;
                if (!marked)
                    send(QEvent::KeyRelease, Qt::Key_U, mods, false, "u");
                send(QEvent::KeyPress, Qt::Key_U, mods, marked, "u");
            }
        };
        send(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, false, "");
        clock.now += 100;
        send(QEvent::KeyPress, Qt::Key_U, Qt::AltModifier, false, "u");
        repeatU(Qt::AltModifier, 3);
        clock.now += 10;
        send(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier, false, "");
        repeatU(Qt::NoModifier, 18); // 0.6 s
        send(QEvent::KeyRelease, Qt::Key_U, Qt::NoModifier, false, "u");
        EXPECT_EQ(pressed.count(), 1);
        EXPECT_FALSE(marks->isEditing()) << "typed: " << marks->findChild<QLineEdit *>()->text().toStdString();
        EXPECT_EQ(marks->text(1, marks->grid()->currentColumn()), mark);
        EXPECT_TRUE(messages_.shown().empty());
        window_->setDataChanged(false);
        window_.reset();
    }
}

} // namespace
