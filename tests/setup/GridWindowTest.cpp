// What every grid window gets from its base, checked on each of them: the
// buttons in tab order after the grid, each doing its own job; a save that
// fails shows the window's own message and leaves its cause in the log.
#include "SetupFixtures.h"
#include "UserInput.h"

#include "app/State.h"
#include "platform/FailureLog.h"
#include "setup/Dances.h"
#include "setup/Judges.h"
#include "setup/forms/CompetitionsWindow.h"
#include "setup/forms/DancesWindow.h"
#include "setup/forms/EventsWindow.h"
#include "setup/forms/JudgesWindow.h"
#include "ui/forms/GridEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>

#include <array>

namespace {

using tr::gui::Answer;
namespace app = tr::app;

// Each window: its form name, its buttons in tab order, and one stored row
// (column 1 reads `Old`) with the way to read that column back.
struct Judges {
    using Window = tr::setup::JudgesWindow;
    static constexpr const char *form = "frmJudges";
    static constexpr std::array<const char *, 3> buttons = {"CmdAdd", "CmdSave", "cmdDel"};
    static void store(tr::Database &db, int comp) {
        tr::setup::insertJudge(db, comp, QStringLiteral("Old"), QStringLiteral("Smith"));
    }
    static QString stored(tr::Database &db, int comp) {
        return db.scalar(QStringLiteral("SELECT forename FROM judges WHERE competition_id = ?"), {comp}).toString();
    }
    // The table the row is written back to, and how the window tells a save
    // of `A & B` that failed.
    static constexpr const char *table = "judges";
    static constexpr const char *saveFailed = "There was an error saving Judge: A & B\r\n";
    static constexpr const char *saveFailedTitle = "Validation Error";
};

struct Dances {
    using Window = tr::setup::DancesWindow;
    static constexpr const char *form = "frmdances";
    static constexpr std::array<const char *, 3> buttons = {"CmdSave", "CmdAdd", "cmdDel"};
    static void store(tr::Database &db, int) { tr::setup::insertDance(db, QStringLiteral("Old")); }
    static QString stored(tr::Database &db, int) {
        return db.scalar(QStringLiteral("SELECT dance FROM dances WHERE dance_id = 18")).toString();
    }
    static constexpr const char *table = "dances";
    static constexpr const char *saveFailed = "There was an error updating Dance: A & B\r\n";
    static constexpr const char *saveFailedTitle = "Data Error";
};

struct Competitions {
    using Window = tr::setup::CompetitionsWindow;
    static constexpr const char *form = "FrmEvents";
    static constexpr std::array<const char *, 3> buttons = {"CmdAdd", "CmdSave", "cmdDel"};
    static void store(tr::Database &db, int comp) {
        db.exec(QStringLiteral("UPDATE competitions SET competition_name = 'Old' WHERE competition_id = ?"), {comp});
    }
    static QString stored(tr::Database &db, int comp) {
        return db.scalar(QStringLiteral("SELECT competition_name FROM competitions WHERE competition_id = ?"), {comp})
            .toString();
    }
    static constexpr const char *table = "competitions";
    static constexpr const char *saveFailed = "There was an error updating record: A & B Ensure";
    static constexpr const char *saveFailedTitle = "Data Error";
};

struct Events {
    using Window = tr::setup::EventsWindow;
    static constexpr const char *form = "frmgroups";
    static constexpr std::array<const char *, 3> buttons = {"CmdAdd", "CmdSave", "cmdDel"};
    static void store(tr::Database &db, int comp) {
        trtest::insertEvent(db, comp, QStringLiteral("Old"), QStringLiteral("O1"), QStringLiteral("H"),
                            {{QStringLiteral("no_prizes"), 6}, {QStringLiteral("split_overalls"), QStringLiteral("N")},
                             {QStringLiteral("split_ages"), QStringLiteral("N")}});
    }
    static QString stored(tr::Database &db, int comp) {
        return db.scalar(QStringLiteral("SELECT age_group FROM age_groups WHERE competition_id = ?"), {comp}).toString();
    }
    static constexpr const char *table = "age_groups";
    static constexpr const char *saveFailed = "There was an error updating event: ";
    static constexpr const char *saveFailedTitle = "Data Error";
};

template <class T> class GridWindowTest : public trtest::WindowFixture<typename T::Window> {
protected:
    using Base = trtest::WindowFixture<typename T::Window>;
    void SetUp() override {
        Base::SetUp();
        comp = this->openCompetition(QStringLiteral("Cowal"), true);
        T::store(this->db(), comp);
    }
    void TearDown() override {
        tr::installFailureLog(QString(), {}); // no later test writes into a folder that is gone
        Base::TearDown();
    }
    // Shown and active, so the focus moves as the user's would.
    typename T::Window &open() {
        this->window_ = std::make_unique<typename T::Window>();
        this->window_->show();
        this->window_->activateWindow();
        QApplication::setActiveWindow(this->window_.get());
        EXPECT_TRUE(this->window_->load());
        return *this->window_;
    }
    tr::ui::GridEditor &grid() { return *this->window_->grid(); }
    int rowOf(const QString &text) {
        for (int r = 0; r < grid().rows(); ++r)
            if (grid().text(r, 1) == text)
                return r;
        ADD_FAILURE() << "no row " << text.toStdString();
        return 1;
    }

    int comp = 0;
};

using Windows = ::testing::Types<Judges, Dances, Competitions, Events>;
TYPED_TEST_SUITE(GridWindowTest, Windows);

TYPED_TEST(GridWindowTest, TheButtonsFollowTheGridInTabOrderAndEachDoesItsJob) {
    auto &w = this->open();
    EXPECT_EQ(w.objectName(), QLatin1String(TypeParam::form));
    QWidget *next = this->grid().grid();
    for (const char *name : TypeParam::buttons) {
        do
            next = next->nextInFocusChain();
        while (next != &w &&
               !(next->isVisibleTo(&w) && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)));
        EXPECT_EQ(next->objectName(), QLatin1String(name));
    }

    const int r = this->rowOf(QStringLiteral("Old"));
    this->grid().setText(r, 1, QStringLiteral("A & B"));
    this->grid().setChanged(true);
    EXPECT_TRUE(w.changed()); // the window follows its grid
    this->template control<QAbstractButton>("CmdSave")->click();
    EXPECT_EQ(TypeParam::stored(this->db(), this->comp), QStringLiteral("A & B"));
    EXPECT_TRUE(this->bottomLine_.said(QStringLiteral("Changes Saved!")));
    EXPECT_FALSE(w.changed());

    this->messages_.answer(Answer::No);
    this->grid().setCurrent(this->rowOf(QStringLiteral("A & B")), 1);
    this->template control<QAbstractButton>("cmdDel")->click();
    ASSERT_TRUE(this->messages_.last());
    EXPECT_EQ(this->messages_.last()->title, QStringLiteral("Deletion Confirmation"));
    EXPECT_EQ(TypeParam::stored(this->db(), this->comp), QStringLiteral("A & B")); // No keeps it

    const int rows = this->grid().rows();
    this->template control<QAbstractButton>("CmdAdd")->click();
    EXPECT_EQ(this->grid().rows(), rows + 1);
    EXPECT_TRUE(this->grid().isEditing());
}

// Text typed into a cell is never dropped by Escape without the save
// question, from the first letter on; Yes stores it as typed.
TYPED_TEST(GridWindowTest, TypedTextIsNeverDroppedWithoutTheSaveQuestion) {
    QString before = QStringLiteral("Old");
    for (const QString &typed : {QStringLiteral("Ł"), QStringLiteral("Łucja Wiśniewska"), QStringLiteral("A & B")}) {
        SCOPED_TRACE(typed.toStdString());
        this->messages_.clear();
        auto &w = this->open();
        this->grid().setCurrent(this->rowOf(before), 1);
        for (int i = 0; i < typed.size(); ++i)
            trtest::pressKey(i == 0 ? static_cast<QWidget *>(this->grid().grid()) : this->grid().editor(),
                             Qt::Key_unknown, Qt::NoModifier, typed.mid(i, 1));
        ASSERT_TRUE(this->grid().isEditing());
        EXPECT_EQ(this->grid().editor()->text(), typed);
        this->messages_.answer(Answer::Yes);
        trtest::pressKey(this->grid().editor(), Qt::Key_Escape);
        EXPECT_TRUE(this->messages_.sawText(QStringLiteral("Do you want to save your changes? ")));
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(TypeParam::stored(this->db(), this->comp), typed);
        before = typed;
    }
}

// Escape on the save question (the real box, its key guard) keeps every
// edit: the window stays changed, with the cell being typed still in its
// editor, open as it was, caret and all, and nothing stored.
TYPED_TEST(GridWindowTest, EscapeOnTheSaveQuestionKeepsTheCellBeingTyped) {
    auto &w = this->open();
    ASSERT_TRUE(trtest::activate(&w));
    this->grid().grid()->setFocus();
    const int row = this->rowOf(QStringLiteral("Old"));
    this->grid().setCurrent(row, 1);
    const QString typed = QStringLiteral("Łucja");
    trtest::typeOneByOne(this->grid().grid(), trtest::strokes(typed));
    ASSERT_TRUE(this->grid().isEditing());
    trtest::typeOneByOne(this->grid().editor(), trtest::strokes(QStringLiteral("Left")));
    tr::gui::setAnswerer(nullptr);
    trtest::HandClock clock;
    bool asked = false;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            QWidget *box = QApplication::activeModalWidget();
            asked = box != nullptr;
            if (!box)
                return;
            clock.now += tr::gui::kKeyGuardMs + 200;
            trtest::sendKey(box, QEvent::KeyPress, Qt::Key_Escape, false, QStringLiteral("\x1b"));
            trtest::sendKey(box, QEvent::KeyRelease, Qt::Key_Escape, false, QStringLiteral("\x1b"));
            if (box->isVisible()) {
                ADD_FAILURE() << "Escape did not answer";
                box->close();
            }
        },
        Qt::QueuedConnection);
    trtest::pressKey(this->grid().editor(), Qt::Key_Escape);
    trtest::settle();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.changed());
    EXPECT_TRUE(this->grid().isEditing());
    EXPECT_TRUE(this->grid().editor()->isVisible());
    EXPECT_EQ(this->grid().editor()->text(), typed);
    EXPECT_EQ(this->grid().editor()->cursorPosition(), typed.size() - 1);
    EXPECT_EQ(this->grid().row(), row);
    EXPECT_EQ(TypeParam::stored(this->db(), this->comp), QStringLiteral("Old"));
    // The typing goes on where it was (any box now answered by script).
    tr::gui::ScriptedMessages later;
    trtest::typeOneByOne(this->grid().editor(), trtest::strokes(QStringLiteral("s Enter")));
    EXPECT_EQ(this->grid().text(row, 1), QStringLiteral("Łucjsa"));
    w.setChanged(false);
}

// Keys typed faster than the window handles them all wait in its queue
// before the first is handled; they store what they store typed one at a
// time: a name over the stored one, then the cell left, found again with
// Left, opened with F2 and typed at its start.
TYPED_TEST(GridWindowTest, KeysTypedAheadStoreWhatTheyStoreTypedOneAtATime) {
    QString before = QStringLiteral("Old");
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "typed ahead" : "one at a time");
        const QString name = ahead ? QStringLiteral("A&B") : QStringLiteral("Łucja");
        this->messages_.clear();
        auto &w = this->open();
        ASSERT_TRUE(trtest::activate(&w));
        this->grid().grid()->setFocus();
        this->grid().setCurrent(this->rowOf(before), 1);
        const auto keys = trtest::strokes(name + QStringLiteral(" Tab Left F2 Home Ó Space Tab"));
        if (ahead)
            trtest::typeAhead(this->grid().grid(), keys);
        else
            trtest::typeOneByOne(this->grid().grid(), keys);
        EXPECT_TRUE(this->messages_.shown().empty()) << this->messages_.last()->text.toStdString();
        this->template control<QAbstractButton>("CmdSave")->click();
        EXPECT_EQ(TypeParam::stored(this->db(), this->comp), QStringLiteral("Ó ") + name);
        before = QStringLiteral("Ó ") + name;
    }
}

// Ctrl+S, the desktop's Save, stores what is typed (the edit still open
// too) and keeps the window open with the keys in the grid, typing on.
TYPED_TEST(GridWindowTest, CtrlSStoresWhatIsTypedAndKeepsTheWindowOpen) {
    auto &w = this->open();
    ASSERT_TRUE(trtest::activate(&w));
    this->grid().grid()->setFocus();
    this->grid().setCurrent(this->rowOf(QStringLiteral("Old")), 1);
    QList<trtest::Stroke> keys = trtest::strokes(QStringLiteral("Łucja"));
    keys << trtest::Stroke{Qt::Key_S, Qt::ControlModifier, QString()};
    trtest::typeAhead(this->grid().grid(), keys);
    EXPECT_EQ(TypeParam::stored(this->db(), this->comp), QStringLiteral("Łucja"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.changed());
    EXPECT_TRUE(this->grid().grid()->hasFocus());
    EXPECT_TRUE(this->bottomLine_.said(QStringLiteral("Changes Saved!")));

    // A refused cell is told as leaving it for the Save button tells it, and nothing is stored.
    this->messages_.clear();
    this->bottomLine_.clear();
    this->grid().setCurrent(this->rowOf(QStringLiteral("Łucja")), 1);
    trtest::typeAhead(this->grid().grid(), {trtest::Stroke{Qt::Key_Delete, Qt::NoModifier, QString()},
                                            trtest::Stroke{Qt::Key_S, Qt::ControlModifier, QString()}});
    EXPECT_FALSE(this->bottomLine_.said(QStringLiteral("Changes Saved!")));
    EXPECT_EQ(TypeParam::stored(this->db(), this->comp), QStringLiteral("Łucja"));
    EXPECT_TRUE(w.isVisible());
}

// Keys typed at speed after Ctrl+S go on into the grid: the save is told on
// the bottom line, and no box takes them (a box shown for real would drop
// them unread).
TYPED_TEST(GridWindowTest, KeysTypedRightAfterCtrlSLandInTheGrid) {
    auto &w = this->open();
    ASSERT_TRUE(trtest::activate(&w));
    this->grid().grid()->setFocus();
    this->grid().setCurrent(this->rowOf(QStringLiteral("Old")), 1);
    tr::gui::setAnswerer(nullptr); // boxes shown for real
    tr::gui::setKeyClock([] { return qint64(0); }); // every box in its first moment
    QList<trtest::Stroke> keys = trtest::strokes(QStringLiteral("Łucja"));
    keys << trtest::Stroke{Qt::Key_S, Qt::ControlModifier, QString()};
    keys << trtest::strokes(QStringLiteral("A Space & Space B"));
    keys << trtest::Stroke{Qt::Key_S, Qt::ControlModifier, QString()};
    trtest::typeAhead(this->grid().grid(), keys);
    tr::gui::setKeyClock(nullptr);
    EXPECT_EQ(TypeParam::stored(this->db(), this->comp), QStringLiteral("A & B"));
    EXPECT_EQ(this->bottomLine_.lines, QStringList({QStringLiteral("Changes Saved!"), QStringLiteral("Changes Saved!")}));
    EXPECT_TRUE(this->grid().grid()->hasFocus());
}

// A save the database refuses shows the window's message as ever; the log
// gets the operation, the window, the competition and the engine's text.
TYPED_TEST(GridWindowTest, AFailedSaveIsToldAsEverAndLogged) {
    tr::installFailureLog(this->folder(), {});
    auto &w = this->open();
    this->db().execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                              .arg(QLatin1String(TypeParam::table)));
    this->grid().setText(this->rowOf(QStringLiteral("Old")), 1, QStringLiteral("A & B"));
    this->grid().setChanged(true);
    this->messages_.clear();
    this->template control<QAbstractButton>("CmdSave")->click();

    ASSERT_TRUE(this->messages_.last());
    EXPECT_TRUE(this->messages_.last()->text.startsWith(QLatin1String(TypeParam::saveFailed)))
        << this->messages_.last()->text.toStdString();
    EXPECT_EQ(this->messages_.last()->title, QLatin1String(TypeParam::saveFailedTitle));
    EXPECT_EQ(TypeParam::stored(this->db(), this->comp), QStringLiteral("Old"));
    EXPECT_TRUE(w.changed());

    QFile f(tr::failureLogPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(log.contains(QStringLiteral("Save records (%1)").arg(QLatin1String(TypeParam::form))))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("competition %1").arg(this->comp))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("refused"))) << log.toStdString();
}

} // namespace
