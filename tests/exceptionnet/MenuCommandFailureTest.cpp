// A menu command is a way into the program from Qt like any handler: what
// it meets, the window it opens included, is told by the main window under
// the command's name and never reaches the net.
#include "TestDb.h"
#include "UserInput.h"

#include "platform/FailureLog.h"
#include "platform/gui/MessageBox.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QFile>

#include <memory>
#include <stdexcept>

namespace {

class MenuCommandFailure : public trtest::AppDb {
protected:
    void SetUp() override {
        AppDb::SetUp();
        tr::installFailureLog(folder(), {});
        QFile::remove(tr::failureLogPath());
        db().exec(QStringLiteral("UPDATE database_info SET last_update = '2000-01-01 00:00:00'"));
        main_ = std::make_unique<MainWindow>();
    }
    void TearDown() override {
        main_.reset();
        tr::ui::WindowHost::setInstance(nullptr);
        tr::installFailureLog(QString(), {});
        AppDb::TearDown();
    }
    std::unique_ptr<MainWindow> main_;
    tr::gui::ScriptedMessages boxes_;
};

} // namespace

TEST_F(MenuCommandFailure, AWindowThatCannotBeMadeIsToldOnceUnderTheCommand) {
    main_->setWindowFactory(QStringLiteral("frmdances"),
                            []() -> QWidget * { throw std::runtime_error("out of memory for the dance list"); });
    QAction *item = main_->menuItem(QStringLiteral("mnudances"));
    ASSERT_TRUE(item);
    // Through the event loop, as a click or a shortcut comes.
    QMetaObject::invokeMethod(item, [item] { item->trigger(); }, Qt::QueuedConnection);
    trtest::settle();

    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_EQ(boxes_.last()->text, QStringLiteral("out of memory for the dance list"));
    EXPECT_EQ(boxes_.last()->title, QStringLiteral("Data Error"));
    EXPECT_EQ(boxes_.last()->icon, tr::gui::Icon::Exclamation);
    const QStringList log = trtest::failureLogEntries(tr::failureLogPath());
    ASSERT_EQ(log.size(), 1) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Admin > Dances | "))) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(QStringLiteral("out of memory for the dance list"))) << log[0].toStdString();
    EXPECT_FALSE(log[0].contains(QStringLiteral("reached the net"))) << log[0].toStdString();
    EXPECT_FALSE(main_->openWindow(QStringLiteral("frmdances")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT last_update FROM database_info")).toString(),
              QStringLiteral("2000-01-01 00:00:00"));
}
