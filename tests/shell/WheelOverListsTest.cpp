// The mouse wheel over a list the user is not working in, in the windows of
// the main window: nothing changes, nothing is stored, the keys stay where
// they were.
#include "app/State.h"
#include "setup/Competitions.h"
#include "shell/MainWindow.h"

#include "GradedFixture.h"
#include "TestDb.h"
#include "UserInput.h"
#include "platform/gui/MessageBox.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QSpinBox>
#include <QTableWidget>

#include <memory>
#include <set>

using tr::gui::Answer;
using tr::gui::ScriptedMessages;

namespace {

class WheelOverLists : public trtest::AppDb {
protected:
    void SetUp() override {
        AppDb::SetUp();
        comp_ = trtest::addCompetition(db(), QStringLiteral("Cowal"), QStringLiteral("2026"));
        tr::setup::insertDefaultCategories(db(), comp_);
        for (int d = 1; d <= 4; ++d)
            db().exec("INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) VALUES (?, 'PS', ?, ?)",
                      {comp_, d, d});
        for (const char *judge : {"Moira", "Ewan", "Isla"})
            db().exec("INSERT INTO judges (competition_id, forename, surname) VALUES (?, ?, 'Young')",
                      {comp_, QString::fromLatin1(judge)});
        // A graded event, a premiership and a championship, six dancers
        // each, every one marked.
        trtest::graded::addEvent(db(), comp_, {QStringLiteral("U12"), QStringLiteral("Under 12"), QStringLiteral("H")});
        for (const auto &[code, category] : {std::pair{"A", "PS"}, std::pair{"B", "C"}})
            db().exec("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, "
                      "championship_title, orderby, no_overall_prizes) VALUES (?, '10 years', ?, ?, 'Open', 1, 6)",
                      {comp_, QString::fromLatin1(code), QString::fromLatin1(category)});
        for (int n = 1; n <= 6; ++n) {
            trtest::graded::addDancer(db(), comp_, n, {QStringLiteral("U12"), QStringLiteral("A"), QStringLiteral("B")});
            for (int d = 1; d <= 4; ++d) {
                trtest::graded::setMark(db(), comp_, QStringLiteral("U12"), d, n, 90 - n);
                for (const char *code : {"A", "B"})
                    db().exec("INSERT INTO judges_results (competition_id, group_id, dance_id, competitor_id, "
                              "points_awarded1, points_awarded2, points_awarded3) VALUES (?, ?, ?, ?, ?, ?, ?)",
                              {comp_, QString::fromLatin1(code), d, n, 90 - n, 90 - n, 90 - n});
            }
        }
        tr::app::Current_Competition_Id = qint16(comp_);
        tr::app::Current_Competition_Name = QStringLiteral("Cowal");
        tr::app::Current_Competition_Date = QStringLiteral("2026");
        main_ = std::make_unique<MainWindow>();
        main_->resize(1400, 1000);
        ASSERT_TRUE(trtest::activate(main_.get()));
    }
    void TearDown() override {
        main_->hide();
        main_.reset(); // without the exit sequence: nothing to compact
        tr::app::Reset_State();
        AppDb::TearDown();
    }

    tr::ui::ChildWindow *openFrom(const char *item, const char *window) {
        QAction *a = main_->menuItem(QString::fromLatin1(item));
        EXPECT_TRUE(a && a->isEnabled()) << item;
        if (!a)
            return nullptr;
        a->trigger();
        QApplication::processEvents();
        return qobject_cast<tr::ui::ChildWindow *>(main_->openWindow(QString::fromLatin1(window)));
    }

    // Where the user works in `w`: its grid, else its first text box, list
    // box or button.
    static QWidget *typingPlace(QWidget *w) {
        const auto usable = [](QWidget *c) { return c->isVisible() && c->isEnabled() && c->focusPolicy() != Qt::NoFocus; };
        for (auto *grid : w->findChildren<QTableWidget *>())
            if (usable(grid))
                return grid;
        for (auto *text : w->findChildren<QLineEdit *>())
            if (usable(text) && !qobject_cast<QComboBox *>(text->parentWidget()) &&
                !qobject_cast<QAbstractSpinBox *>(text->parentWidget()))
                return text;
        for (auto *list : w->findChildren<QListWidget *>())
            if (usable(list))
                return list;
        for (auto *button : w->findChildren<QAbstractButton *>())
            if (usable(button))
                return button;
        return nullptr;
    }

    static int valueOf(QWidget *list) {
        if (auto *combo = qobject_cast<QComboBox *>(list))
            return combo->currentIndex();
        if (auto *spin = qobject_cast<QSpinBox *>(list))
            return spin->value();
        return -2;
    }
    // One notch the way the list can still go.
    static int notch(QWidget *list) {
        if (auto *combo = qobject_cast<QComboBox *>(list))
            return combo->currentIndex() + 1 < combo->count() ? -1 : 1;
        if (auto *spin = qobject_cast<QSpinBox *>(list))
            return spin->value() < spin->maximum() ? 1 : -1;
        return -1;
    }

    std::unique_ptr<MainWindow> main_;
    int comp_ = 0;
};

} // namespace

// With the keys in a window's grid or text box and the pointer over one of
// its lists, a wheel notch leaves the list's value, the focus and the
// database as they were, and asks nothing. Every list shown in these
// windows is tried; those named must be among them.
TEST_F(WheelOverLists, AWheelOverAListWithoutTheFocusChangesNothing) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    struct Case {
        const char *item, *window;
        const char *first; // the list whose first row is chosen, or the button clicked, first
        std::set<QString> lists; // at least these
        const char *typing = nullptr; // else its grid or first text box
    };
    // A scrutineering window on its event and first dance, as the secretary
    // types its marks.
    const Case cases[] = {
        {"mnuCompetition", "FrmScrutComp", "LstGroup", {"LstJudge", "LstNoPrizes", "lstnodancers", "lst_filter"}},
        {"mnuScrutineerPrem", "FrmScrutPrem", "LstGroup",
         {"LstJudge1", "LstJudge2", "LstJudge3", "lstnodancers", "lst_filter"}},
        {"mnuScrutineer", "FrmScrutChamp", "LstGroup", {"LstJudge1", "LstJudge2", "LstJudge3", "lst_filter"}},
        {"mnusettings", "frmconfig", nullptr, {"Combo1", "Combo2"}},
        {"mnucompetitors", "frmCompetitors", "CmdViewSearch", {"Combo1", "Search_Registered", "SearchOrder"},
         "SearchForename"},
        {"mnuImport", "FrmImport", "LstComp", {"LstDelim"}},
        {"mnusections", "frmCategories", nullptr, {"LstSections"}},
        {"mnusplit", "frmSplitAges", nullptr, {"lstGroups"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        tr::ui::ChildWindow *w = openFrom(c.item, c.window);
        ASSERT_TRUE(w);
        tr::app::Current_Dance_Id = 1;
        if (c.first) {
            QWidget *first = w->findChild<QWidget *>(QLatin1String(c.first));
            ASSERT_TRUE(first) << c.first;
            if (auto *list = qobject_cast<QListWidget *>(first))
                trtest::clickRow(list, 0);
            else if (auto *combo = qobject_cast<QComboBox *>(first))
                combo->setCurrentIndex(0);
            else if (auto *button = qobject_cast<QAbstractButton *>(first))
                button->click();
            QApplication::processEvents();
        }
        QWidget *typing = c.typing ? w->findChild<QWidget *>(QLatin1String(c.typing)) : typingPlace(w);
        ASSERT_TRUE(typing);
        std::set<QString> tried;
        QList<QWidget *> lists;
        for (QWidget *l : w->findChildren<QWidget *>())
            if ((qobject_cast<QComboBox *>(l) || qobject_cast<QAbstractSpinBox *>(l)) && l->isVisible() &&
                l->isEnabled())
                lists << l;
        for (QWidget *list : lists) {
            const QString name = list->objectName();
            SCOPED_TRACE(name.toStdString());
            // Only a list the pointer can rest on.
            QWidget *under = main_->childAt(list->mapTo(main_.get(), list->rect().center()));
            if (!under || (under != list && !list->isAncestorOf(under)))
                continue;
            typing->setFocus(Qt::MouseFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), typing);
            const int before = valueOf(list);
            const std::string stored = trtest::databaseText(db());
            msgs.clear();
            trtest::wheelOver(list, notch(list));
            QApplication::processEvents();
            EXPECT_EQ(valueOf(list), before);
            EXPECT_EQ(QApplication::focusWidget(), typing);
            EXPECT_EQ(trtest::databaseText(db()), stored);
            EXPECT_TRUE(msgs.shown().empty());
            tried.insert(name);
        }
        for (const QString &name : c.lists)
            EXPECT_TRUE(tried.count(name)) << "not tried: " << name.toStdString();
        w->setChanged(false);
        w->closeWindow();
        QApplication::processEvents();
    }
}

// A window that opens with the keys on a list, as the championship window
// on "Filter Registered" and the trophy wizard on "Select Trophy" do: a
// notch over it, nothing clicked, changes nothing and stores nothing.
TEST_F(WheelOverLists, TheListAWindowOpensOnTakesNoWheel) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    const auto notchOverFocus = [this](const char *what) {
        SCOPED_TRACE(what);
        QWidget *list = QApplication::focusWidget();
        while (list && !qobject_cast<QComboBox *>(list) && !qobject_cast<QAbstractSpinBox *>(list))
            list = list->parentWidget();
        ASSERT_TRUE(list) << "the keys on a list";
        const int before = valueOf(list);
        const std::string stored = trtest::databaseText(db());
        trtest::wheelOver(list, notch(list));
        QApplication::processEvents();
        EXPECT_EQ(valueOf(list), before) << list->objectName().toStdString();
        EXPECT_EQ(trtest::databaseText(db()), stored);
    };
    for (const auto &[item, window] : {std::pair{"mnuScrutineer", "FrmScrutChamp"},
                                       std::pair{"mnutrophy", "frmwizardtrophies"}}) {
        tr::ui::ChildWindow *w = openFrom(item, window);
        ASSERT_TRUE(w);
        notchOverFocus(window);
        w->setChanged(false);
        w->closeWindow();
        QApplication::processEvents();
    }
}

// A judge chosen from a judge list's popup with the mouse: the list keeps
// the keys, and a later notch with the pointer resting on it assigns no
// other judge.
TEST_F(WheelOverLists, AJudgeChosenWithTheMouseTakesNoWheelAfter) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    tr::ui::ChildWindow *w = openFrom("mnuScrutineerPrem", "FrmScrutPrem");
    ASSERT_TRUE(w);
    tr::app::Current_Dance_Id = 1;
    trtest::clickRow(w->findChild<QListWidget *>(QStringLiteral("LstGroup")), 0);
    QApplication::processEvents();
    auto *judge = w->findChild<QComboBox *>(QStringLiteral("LstJudge1"));
    ASSERT_TRUE(judge && judge->isEnabled() && judge->count() > 1);
    // Clicked: the popup opens; a judge chosen in it closes it.
    judge->setFocus(Qt::MouseFocusReason);
    judge->showPopup();
    QApplication::processEvents();
    const int chosen = judge->currentIndex() + 1 < judge->count() ? judge->currentIndex() + 1 : 0;
    judge->hidePopup();
    judge->setCurrentIndex(chosen);
    emit judge->activated(chosen);
    QApplication::processEvents();
    const std::string stored = trtest::databaseText(db());
    const int before = judge->currentIndex();
    if (QApplication::focusWidget() == judge) {
        trtest::wheelOver(judge, notch(judge));
        QApplication::processEvents();
    }
    EXPECT_EQ(judge->currentIndex(), before);
    EXPECT_EQ(trtest::databaseText(db()), stored);
    w->setChanged(false);
    w->closeWindow();
}

// A list that loads what is chosen in it, given the keys and a row chosen
// with an arrow key: a letter or a digit typed into it (a mark typed there
// by mistake) chooses no other row, loads nothing and stores nothing,
// though a row of the list starts with it. Every list and combo box shown
// in these windows is tried; those named must be among them.
TEST_F(WheelOverLists, ALetterOrDigitTypedIntoAListChoosesNothing) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    // Rows to jump to: graded events "Under 10" and "12 & Under" beside
    // "Under 12", a second premiership and championship, a second competition.
    trtest::graded::addEvent(db(), comp_, {QStringLiteral("U10"), QStringLiteral("Under 10"), QStringLiteral("H")});
    trtest::graded::addEvent(db(), comp_, {QStringLiteral("12U"), QStringLiteral("12 & Under"), QStringLiteral("H")});
    for (const auto &[code, category] : {std::pair{"P2", "PS"}, std::pair{"C2", "C"}})
        db().exec("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, "
                  "championship_title, orderby, no_overall_prizes) VALUES (?, '12 years', ?, ?, 'Open', 2, 6)",
                  {comp_, QString::fromLatin1(code), QString::fromLatin1(category)});
    trtest::addCompetition(db(), QStringLiteral("Braemar"), QStringLiteral("2026"));
    struct Case {
        const char *item, *window;
        std::set<QString> lists; // at least these
        bool eventFirst = false; // its first event chosen, so its other lists show
    };
    const Case cases[] = {
        {"mnuCompetition", "FrmScrutComp", {"LstGroup", "lst_filter"}, true},
        {"mnuScrutineerPrem", "FrmScrutPrem", {"LstGroup", "LstJudge1", "LstJudge2", "lst_filter"}, true},
        {"mnuScrutineer", "FrmScrutChamp", {"LstGroup", "LstJudge1", "lst_filter"}, true},
        {"mnustewards", "FrmReports", {"LstGroup"}},
        {"mnucompetitors", "frmCompetitors", {}},
        {"mnuImport", "FrmImport", {"LstComp"}},
        {"mnubackup", "FrmBackup", {"LstComp"}},
        {"mnuSelectCompetition", "frmSelectCompetition", {}},
        {"mnusections", "frmCategories", {}},
        {"mnusplit", "frmSplitAges", {}},
        {"mnusettings", "frmconfig", {"Combo1", "Combo2"}},
    };
    const auto rowOf = [](QWidget *list) {
        if (auto *combo = qobject_cast<QComboBox *>(list))
            return combo->currentIndex();
        return qobject_cast<QListView *>(list)->currentIndex().row();
    };
    const auto rowTexts = [](QWidget *list) {
        QStringList texts;
        if (auto *combo = qobject_cast<QComboBox *>(list))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        else if (auto *view = qobject_cast<QListView *>(list))
            for (int i = 0; i < view->model()->rowCount(view->rootIndex()); ++i)
                texts << view->model()->index(i, view->modelColumn(), view->rootIndex()).data().toString();
        return texts;
    };
    const auto type = [](QWidget *to, int key, const QString &text) {
        trtest::sendKey(to, QEvent::KeyPress, key, false, text);
        trtest::sendKey(to, QEvent::KeyRelease, key, false, text);
        QApplication::processEvents();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        tr::ui::ChildWindow *w = openFrom(c.item, c.window);
        ASSERT_TRUE(w);
        tr::app::Current_Dance_Id = 1;
        if (c.eventFirst) {
            trtest::clickRow(w->findChild<QListWidget *>(QStringLiteral("LstGroup")), 0);
            QApplication::processEvents();
        }
        std::set<QString> tried;
        QList<QWidget *> lists;
        for (QWidget *l : w->findChildren<QWidget *>()) {
            const auto *combo = qobject_cast<QComboBox *>(l);
            if (((combo && !combo->isEditable()) || qobject_cast<QListView *>(l)) && l->isVisible() && l->isEnabled())
                lists << l;
        }
        for (QWidget *list : lists) {
            const QString name = list->objectName();
            SCOPED_TRACE(name.toStdString());
            if (!list->isVisible() || !list->isEnabled())
                continue; // an earlier choice hid it
            list->setFocus(Qt::TabFocusReason);
            if (QApplication::focusWidget() != list)
                continue;
            if (rowOf(list) < 0)
                type(list, Qt::Key_Down, QString()); // chosen with an arrow key
            const int before = rowOf(list);
            // A row the search would jump to.
            QString letter;
            const QStringList texts = rowTexts(list);
            for (int r = 0; r < texts.size() && letter.isEmpty(); ++r)
                if (r != before && !texts[r].isEmpty() && texts[r].at(0).isLetterOrNumber() && texts[r].at(0).unicode() < 128)
                    letter = texts[r].left(1);
            if (letter.isEmpty())
                continue;
            SCOPED_TRACE(letter.toStdString());
            const std::string stored = trtest::databaseText(db());
            msgs.clear();
            type(list, letter.toUpper().at(0).unicode(), letter);
            EXPECT_EQ(rowOf(list), before);
            EXPECT_EQ(trtest::databaseText(db()), stored);
            EXPECT_TRUE(msgs.shown().empty());
            tried.insert(name);
        }
        for (const QString &name : c.lists)
            EXPECT_TRUE(tried.count(name)) << "not tried: " << name.toStdString();
        w->setChanged(false);
        w->closeWindow();
        QApplication::processEvents();
    }
}
