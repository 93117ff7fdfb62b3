// Every window that lists competitions chooses from its list one way: a
// competition deleted since the list was filled is refused, the list shows
// what is there now, and nothing is made current or worked on.
#include "app/State.h"
#include "entries/forms/ImportWindow.h"
#include "exchange/forms/BackupWindow.h"
#include "shell/CompetitionChooserWindow.h"

#include "TestDb.h"
#include "UserInput.h"
#include "platform/gui/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>

#include <functional>
#include <memory>

namespace {

class CompetitionListChoice : public trtest::AppDb {
protected:
    void TearDown() override {
        tr::app::Reset_State();
        AppDb::TearDown();
    }
};

QList<int> idsListed(const QListWidget *list) {
    QList<int> ids;
    for (int i = 0; i < list->count(); ++i)
        ids << list->item(i)->data(Qt::UserRole).toInt();
    return ids;
}

TEST_F(CompetitionListChoice, ACompetitionDeletedSinceTheListWasFilledIsRefused) {
    const struct {
        const char *name;
        std::function<std::unique_ptr<tr::ui::ChildWindow>()> make;
        const char *actionButton; // enabled only once a competition is chosen; none: the window closes instead
    } windows[] = {
        {"chooser", [] { return std::make_unique<CompetitionChooserWindow>(); }, nullptr},
        {"backup", [] { return std::make_unique<tr::exchange::BackupWindow>(); }, "CmdBackup"},
        {"import", [] { return std::make_unique<tr::entries::ImportWindow>(); }, "Command1"},
    };
    for (const auto &w : windows) {
        SCOPED_TRACE(w.name);
        const int kept = trtest::addCompetition(db(), QStringLiteral("Cowal"), QStringLiteral("28 Aug"));
        const int gone = trtest::addCompetition(db(), QStringLiteral("Aboyne"), QStringLiteral("5 Aug"));
        tr::app::Make_Competition_Current(kept, QStringLiteral("Cowal"), QStringLiteral("28 Aug"));
        tr::gui::ScriptedMessages boxes;
        std::unique_ptr<tr::ui::ChildWindow> window = w.make();
        ASSERT_TRUE(window->load());
        window->show();
        QApplication::processEvents();
        const int workingBefore = window->competitionId();
        auto *list = window->findChild<QListWidget *>(QStringLiteral("LstComp"));
        ASSERT_NE(list, nullptr);
        const int row = int(idsListed(list).indexOf(gone));
        ASSERT_GE(row, 0);

        // Another window deletes it while this one's list still shows it.
        db().exec(QStringLiteral("DELETE FROM competitions WHERE competition_id = ?"), {gone});
        trtest::clickRow(list, row);
        trtest::settle();

        EXPECT_EQ(tr::app::Current_Competition_Id, kept);
        EXPECT_EQ(tr::app::Current_Competition_Name, QStringLiteral("Cowal"));
        EXPECT_EQ(window->competitionId(), workingBefore);
        EXPECT_EQ(idsListed(list), QList<int>({kept}));
        EXPECT_TRUE(window->isVisible());
        if (w.actionButton) {
            auto *action = window->findChild<QAbstractButton *>(QLatin1String(w.actionButton));
            ASSERT_NE(action, nullptr);
            EXPECT_FALSE(action->isEnabled());
        }
        EXPECT_TRUE(boxes.shown().empty());

        window.reset();
        db().exec(QStringLiteral("DELETE FROM competitions"));
    }
}

} // namespace
