// A value its cell's rule refuses is never stored, whichever way a grid
// window saves: the Save button (which takes no focus, so no focus change
// asks for the rule), Ctrl+S, closing the window and answering Yes, Add;
// nor by Delete answered No, nor by moving to another cell without a focus
// change. The database stays as it was, the editor stays open with the text
// to correct, and nothing says "Changes Saved!".
#include "BottomLine.h"
#include "SetupFixtures.h"
#include "TestDb.h"
#include "UserInput.h"

#include "app/State.h"
#include "entries/Competitors.h"
#include "entries/forms/CompetitorsWindow.h"
#include "platform/gui/MessageBox.h"
#include "setup/AgeGroups.h"
#include "setup/Dances.h"
#include "setup/Judges.h"
#include "setup/forms/CompetitionsWindow.h"
#include "setup/forms/DancesWindow.h"
#include "setup/forms/EventsWindow.h"
#include "setup/forms/JudgesWindow.h"
#include "ui/forms/GridEditor.h"
#include "ui/forms/GridWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTableWidget>

#include <functional>
#include <memory>
#include <optional>

namespace {

using tr::gui::Answer;
namespace G = tr::setup::AgeGroupCol;
namespace E = tr::entries;

enum class Way { SaveButton, CtrlS, CloseYes, Add, DeleteNo, OtherCell };

const char *wayName(Way w) {
    switch (w) {
    case Way::SaveButton:
        return "Save button clicked";
    case Way::CtrlS:
        return "Ctrl+S";
    case Way::CloseYes:
        return "closed, Yes";
    case Way::Add:
        return "Add";
    case Way::DeleteNo:
        return "Delete, No";
    case Way::OtherCell:
        return "another cell";
    }
    return "";
}

// A cell of a window, a text its rule refuses, and the start of the message
// that refuses it.
struct Refused {
    const char *window;
    std::function<tr::ui::GridWindow *()> make;
    int column;
    QString text;
    QString told;
};

const QString kLong = QString(4000, QLatin1Char('x'));

std::vector<Refused> refusedCells() {
    const auto competitions = [] { return new tr::setup::CompetitionsWindow; };
    const auto competitors = [] { return new E::CompetitorsWindow; };
    const auto events = [] { return new tr::setup::EventsWindow; };
    const auto dances = [] { return new tr::setup::DancesWindow; };
    return {
        {"Competitions", competitions, 1, QString(), QStringLiteral("Name and date are required!")},
        {"Competitions", competitions, 3, kLong,
         QStringLiteral("Organiser can't be longer than 50 characters (this text has 4000)!")},
        {"Competitors", competitors, E::ColNumber, QStringLiteral("-0"), QStringLiteral("Invalid number!")},
        {"Competitors", competitors, E::ColForename, QString(), QStringLiteral("Forename and surname are required!")},
        {"Competitors", competitors, E::ColGroup1 + 1, QStringLiteral("ZZ"), QStringLiteral("Invalid event!")},
        {"Events", events, G::Prizes, QStringLiteral("-0"), QStringLiteral("Value must be greater than 1!")},
        {"Events", events, G::OverallPrizes, QStringLiteral("-0"),
         QStringLiteral("Number Overall Prizes must be between 1 and 6")},
        {"Events", events, G::OrderBy, QStringLiteral("-0"), QStringLiteral("Group Order must be a numberic value")},
        {"Events", events, G::SplitAges, QString(), QStringLiteral("Split Ages must be set to Y or N")},
        {"Dances", dances, 1, QString(), QStringLiteral("All fields are required!")},
    };
}

class RefusedCellWindowTest : public trtest::AppDb {
protected:
    void SetUp() override {
        AppDb::SetUp();
        comp = trtest::addCompetition(db(), QStringLiteral("Cowal"));
        tr::setup::insertDefaultCategories(db(), comp);
        trtest::insertEvent(db(), comp, QStringLiteral("Under 12"), QStringLiteral("U12"), QStringLiteral("H"),
                            {{QStringLiteral("no_prizes"), 6},
                             {QStringLiteral("split_overalls"), QStringLiteral("N")},
                             {QStringLiteral("split_ages"), QStringLiteral("N")},
                             {QStringLiteral("orderby"), 3}});
        E::CompetitorRecord dancer;
        dancer.competitorId = 7;
        dancer.forename = QStringLiteral("Łucja");
        dancer.surname = QStringLiteral("Wiśniewska");
        dancer.groups[0] = QStringLiteral("U12");
        E::saveCompetitor(db(), comp, dancer);
        tr::setup::insertDance(db(), QStringLiteral("Müller's Reel"));
        tr::setup::insertJudge(db(), comp, QStringLiteral("A & B"), QStringLiteral("LEFÈVRE"));
        tr::app::Current_Competition_Id = qint16(comp);
        tr::app::Current_Competition_Name = QStringLiteral("Cowal");
    }
    void TearDown() override {
        window_.reset();
        tr::app::Reset_State();
        AppDb::TearDown();
    }

    tr::ui::GridWindow &open(const std::function<tr::ui::GridWindow *()> &make) {
        window_.reset(make());
        window_->show();
        EXPECT_TRUE(trtest::activate(window_.get()));
        EXPECT_TRUE(window_->isLoaded());
        return *window_;
    }
    tr::ui::GridEditor &grid() { return *window_->grid(); }
    QAbstractButton *button(const char *name) { return window_->button(name); }

    // The last stored row's cell (the dance of our own, past the built-in
    // ones) opened and its text typed over: Delete opens it empty, the text
    // goes in as the user pastes it.
    void typeOver(int column, const QString &text) {
        const int row = grid().toGridRow(grid().records().count() - 1);
        grid().grid()->setFocus();
        grid().setCurrent(row, column);
        trtest::pressKey(grid().grid(), Qt::Key_Delete);
        ASSERT_TRUE(grid().isEditing());
        if (!text.isEmpty()) {
            QGuiApplication::clipboard()->setText(text);
            trtest::pressKey(grid().editor(), Qt::Key_V, Qt::ControlModifier);
        }
        ASSERT_EQ(grid().editor()->text(), text);
    }

    void saveBy(Way way) {
        switch (way) {
        case Way::SaveButton:
            button("CmdSave")->click();
            break;
        case Way::CtrlS:
            trtest::typeAhead(grid().editor(), {trtest::Stroke{Qt::Key_S, Qt::ControlModifier, QString()}});
            break;
        case Way::CloseYes:
            messages_->answer(Answer::Yes);
            window_->closeWindow();
            break;
        case Way::Add:
            button("CmdAdd")->click();
            break;
        case Way::DeleteNo:
            messages_->answer(Answer::No);
            button("cmdDel")->click();
            break;
        case Way::OtherCell: {
            // As a click there would, but with no focus change to ask for the rule.
            const int row = grid().editRow(), col = grid().editCol();
            if (grid().cols() > 2)
                grid().setCurrent(row, col == 1 ? 2 : 1);
            else
                grid().setCurrent(row - 1, col);
            break;
        }
        }
    }

    // Answers afresh: one left unasked goes no further than its case.
    void freshAnswers() {
        messages_.reset();
        messages_.emplace();
    }

    int comp = 0;
    std::optional<tr::gui::ScriptedMessages> messages_{std::in_place};
    trtest::BottomLine bottomLine_;
    std::unique_ptr<tr::ui::GridWindow> window_;
};

TEST_F(RefusedCellWindowTest, ARefusedCellIsNeverStoredWhicheverWayTheWindowSaves) {
    for (const Refused &c : refusedCells()) {
        for (const Way way :
             {Way::SaveButton, Way::CtrlS, Way::CloseYes, Way::Add, Way::DeleteNo, Way::OtherCell}) {
            SCOPED_TRACE(std::string(c.window) + " column " + std::to_string(c.column) + " \"" +
                         c.text.left(8).toStdString() + "\", " + wayName(way));
            freshAnswers();
            const std::string before = trtest::databaseText(db());
            auto &w = open(c.make);
            typeOver(c.column, c.text);
            messages_->clear();
            bottomLine_.clear();

            saveBy(way);

            EXPECT_EQ(trtest::databaseText(db()), before);
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(grid().isEditing());
            EXPECT_EQ(grid().editCol(), c.column);
            EXPECT_EQ(grid().col(), c.column);
            EXPECT_EQ(grid().editor()->text(), c.text);
            EXPECT_FALSE(bottomLine_.said(QStringLiteral("Changes Saved!")));
            // No refuses nothing: the edit only stays as it was, unchecked.
            if (way != Way::DeleteNo) {
                EXPECT_TRUE(messages_->last() && messages_->last()->text.startsWith(c.told))
                    << (messages_->last() ? messages_->last()->text.toStdString() : "no message");
            }
            // Then saved, it is refused all the same.
            messages_->clear();
            button("CmdSave")->click();
            EXPECT_EQ(trtest::databaseText(db()), before);
            EXPECT_TRUE(messages_->last() && messages_->last()->text.startsWith(c.told));
            EXPECT_EQ(grid().editor()->text(), c.text);

            w.setChanged(false);
            window_.reset();
        }
    }
}

// Text too long for its column is refused as the cell is left, naming the
// field and its length, not at the save with the wrong cause.
TEST_F(RefusedCellWindowTest, ANameTooLongForItsFieldIsRefusedAtItsCell) {
    const struct {
        std::function<tr::ui::GridWindow *()> make;
        int column;
        QString told;
    } cases[] = {
        {[] { return new tr::setup::CompetitionsWindow; }, 3,
         QStringLiteral("Organiser can't be longer than 50 characters (this text has 4000)!")},
        {[] { return new tr::setup::EventsWindow; }, G::Title,
         QStringLiteral("Championship Title can't be longer than 50 characters (this text has 4000)!")},
        {[] { return new E::CompetitorsWindow; }, E::ColTeacher,
         QStringLiteral("Teacher can't be longer than 100 characters (this text has 4000)!")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        freshAnswers();
        const std::string before = trtest::databaseText(db());
        auto &w = open(c.make);
        typeOver(c.column, kLong);
        trtest::pressKey(grid().editor(), Qt::Key_Tab);
        ASSERT_TRUE(messages_->last());
        EXPECT_TRUE(messages_->last()->text.startsWith(c.told)) << messages_->last()->text.toStdString();
        EXPECT_EQ(messages_->last()->title, QStringLiteral("Validation Error"));
        EXPECT_TRUE(grid().isEditing());
        EXPECT_EQ(grid().editor()->text(), kLong);
        // As many characters as the column holds go in.
        const int width = c.column == E::ColTeacher ? 100 : 50;
        const QString fits = QStringLiteral("Ł") + QString(width - 1, QLatin1Char('x'));
        grid().editor()->setText(fits);
        trtest::pressKey(grid().editor(), Qt::Key_Tab);
        EXPECT_FALSE(grid().isEditing());
        EXPECT_EQ(trtest::databaseText(db()), before);
        button("CmdSave")->click();
        EXPECT_TRUE(bottomLine_.said(QStringLiteral("Changes Saved!")));
        EXPECT_NE(trtest::databaseText(db()), before);
        EXPECT_FALSE(w.changed());
        window_.reset();
    }
}

// "Changes Saved!" is said once what was typed is stored, never else: the
// judge's name typed and left open in its cell is stored by the Save
// button; the name emptied is refused, stays open, and nothing is said.
TEST_F(RefusedCellWindowTest, ChangesSavedIsSaidOnlyWhenTheTypedNameWasStored) {
    auto &w = open([] { return new tr::setup::JudgesWindow; });
    typeOver(1, QStringLiteral("Łucja"));
    button("CmdSave")->click();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT forename FROM judges WHERE competition_id = ?"), {comp}).toString(),
              QStringLiteral("Łucja"));
    EXPECT_EQ(bottomLine_.lines, QStringList{QStringLiteral("Changes Saved!")});
    EXPECT_FALSE(w.changed());

    bottomLine_.clear();
    const std::string before = trtest::databaseText(db());
    for (const bool byKey : {false, true}) {
        typeOver(2, QString());
        if (byKey)
            trtest::typeAhead(grid().editor(), {trtest::Stroke{Qt::Key_S, Qt::ControlModifier, QString()}});
        else
            button("CmdSave")->click();
        EXPECT_TRUE(bottomLine_.lines.isEmpty()) << bottomLine_.lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(trtest::databaseText(db()), before);
        EXPECT_TRUE(grid().isEditing());
        EXPECT_EQ(grid().editCol(), 2);
    }
}

// An event code kept in a dancer's row after its event was deleted is
// refused as its cell refuses it when the row is written again: the dancer
// is never entered in no event.
TEST_F(RefusedCellWindowTest, AnEventCodeOfNoEventIsNeverWrittenBack) {
    db().exec(QStringLiteral("UPDATE competitors SET group_id2 = 'OLD' WHERE competition_id = ?"), {comp});
    const std::string before = trtest::databaseText(db());
    auto &w = open([] { return new E::CompetitorsWindow; });
    typeOver(E::ColForename, QStringLiteral("Lefèvre"));
    button("CmdSave")->click();
    EXPECT_EQ(trtest::databaseText(db()), before);
    ASSERT_TRUE(messages_->last());
    EXPECT_TRUE(messages_->last()->text.startsWith(QStringLiteral("Invalid event!")));
    EXPECT_FALSE(bottomLine_.said(QStringLiteral("Changes Saved!")));
    // The cell is open to correct; emptied, the row goes in.
    ASSERT_TRUE(grid().isEditing());
    EXPECT_EQ(grid().editCol(), E::ColGroup1 + 1);
    EXPECT_EQ(grid().editor()->text(), QStringLiteral("OLD"));
    grid().editor()->clear();
    button("CmdSave")->click();
    EXPECT_TRUE(bottomLine_.said(QStringLiteral("Changes Saved!")));
    EXPECT_EQ(trtest::rows(db(), QStringLiteral("SELECT forename, ifnull(group_id2, 'NULL') FROM competitors")),
              trtest::Rows{"'Lefèvre'|'NULL'"});
    EXPECT_EQ(trtest::rows(db(), QStringLiteral("SELECT group_id FROM competitor_groups")), trtest::Rows{"'U12'"});
    EXPECT_FALSE(w.changed());
}

// The copy panel's name and date boxes take what a competition's name and
// date cells take: a pasted line break, tab or NUL is refused there, by the
// key or the box's menu, and the box keeps its text; a copied cell's last
// line break goes, as it goes from a cell.
TEST_F(RefusedCellWindowTest, TheCopyBoxesRefuseWhatACellRefuses) {
    open([] { return new tr::setup::CompetitionsWindow; });
    button("CmdCopy")->click();
    for (const char *name : {"TxtCompname", "TxtCompDate"}) {
        SCOPED_TRACE(name);
        auto *box = window_->findChild<QLineEdit *>(QLatin1String(name));
        ASSERT_TRUE(box);
        box->setFocus();
        box->setText(QStringLiteral("Cowal"));
        for (const QString &pasted : {QStringLiteral("Games\nDay"), QStringLiteral("Games\tDay"),
                                      QStringLiteral("Games") + QChar(0) + QStringLiteral("Day")}) {
            QGuiApplication::clipboard()->setText(pasted);
            messages_->clear();
            trtest::pressKey(box, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(box->text(), QStringLiteral("Cowal"));
            ASSERT_TRUE(messages_->last());
            EXPECT_TRUE(messages_->last()->text.startsWith(QStringLiteral("Line breaks, tabs and other control")));
            messages_->clear();
            box->paste(); // the box's own menu
            EXPECT_EQ(box->text(), QStringLiteral("Cowal"));
            EXPECT_TRUE(messages_->last());
        }
        QGuiApplication::clipboard()->setText(QStringLiteral(" Müller\r\n"));
        messages_->clear();
        trtest::pressKey(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), QStringLiteral("Cowal Müller"));
        EXPECT_FALSE(messages_->last());
    }
}

} // namespace

