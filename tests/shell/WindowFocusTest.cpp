// Which window the keys go to as windows open, change and close inside the
// main window, Escape closing each of them, and a key held down acting once.
#include "app/State.h"
#include "shell/MainWindow.h"
#include "shell/SystemSettingsWindow.h"

#include "PublishingFixture.h"
#include "TestDb.h"
#include "UserInput.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

using tr::gui::Answer;
using tr::gui::ScriptedMessages;

namespace {

class WindowFocusTest : public trtest::AppDb {
protected:
    void SetUp() override {
        AppDb::SetUp();
        comp_ = trtest::addCompetition(db(), QStringLiteral("Łucja's Games"), QStringLiteral("2026"));
        tr::app::Current_Competition_Id = qint16(comp_);
        tr::app::Current_Competition_Name = QStringLiteral("Łucja's Games");
        tr::app::Current_Competition_Date = QStringLiteral("2026");
        QDir().mkpath(folder() + "Backup"); // the restore lists it as it opens
        main_ = std::make_unique<MainWindow>();
        main_->resize(1400, 1000);
        ASSERT_TRUE(trtest::activate(main_.get()));
    }
    void TearDown() override {
        if (main_) {
            db_.reset(); // the exit compacts: the fixture's connection goes first
            ScriptedMessages msgs;
            msgs.setDefault(Answer::No);
            main_->close();
            main_.reset();
            db_.emplace(AppDb::open());
        }
        AppDb::TearDown();
    }

    QMdiArea *area() { return main_->mdiArea(); }
    QMdiSubWindow *frameOf(QWidget *w) { return w ? qobject_cast<QMdiSubWindow *>(w->parentWidget()) : nullptr; }

    QWidget *openFrom(const char *item) {
        QAction *a = main_->menuItem(QString::fromLatin1(item));
        EXPECT_TRUE(a && a->isEnabled()) << item;
        if (!a)
            return nullptr;
        a->trigger();
        QApplication::processEvents();
        for (const MainWindow::MenuEntry &e : MainWindow::menuTable())
            if (e.item && QLatin1String(e.item) == QLatin1String(item))
                return main_->openWindow(QString::fromLatin1(e.window));
        return nullptr;
    }

    // Where a key pressed now goes: the widget with the focus in the active
    // window, or that window itself.
    QWidget *keyTarget() {
        QWidget *top = QApplication::activeWindow() ? QApplication::activeWindow() : main_.get();
        if (QWidget *f = QApplication::focusWidget())
            return f;
        return top->focusWidget() ? top->focusWidget() : top;
    }
    void pressEscape() {
        trtest::pressKey(keyTarget(), Qt::Key_Escape);
        QApplication::processEvents();
    }
    void typeText(const QString &text) {
        for (QChar c : text)
            trtest::pressKey(keyTarget(), c.unicode(), Qt::NoModifier, QString(c));
        QApplication::processEvents();
    }

    // The window is the active one, no other covers it, and the keys go to it.
    void expectInFront(QWidget *w, const char *what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(w);
        QMdiSubWindow *sub = frameOf(w);
        ASSERT_TRUE(sub);
        EXPECT_EQ(area()->activeSubWindow(), sub);
        QMdiSubWindow *top = nullptr;
        for (QMdiSubWindow *s : area()->subWindowList(QMdiArea::StackingOrder))
            if (s->isVisible())
                top = s;
        EXPECT_EQ(top, sub) << "on top";
        QWidget *target = keyTarget();
        EXPECT_TRUE(target == w || w->isAncestorOf(target))
            << "keys go to " << target->metaObject()->className() << " " << target->objectName().toStdString() << " of "
            << target->window()->objectName().toStdString();
    }

    // Runs `step` while another window holds the activation, as a message
    // box does while it is open, then gives it back to the main window.
    void whileAnotherWindowIsActive(const std::function<void()> &step) {
        QWidget box;
        box.resize(200, 100);
        EXPECT_TRUE(trtest::activate(&box));
        step();
        box.close();
        EXPECT_TRUE(trtest::activate(main_.get()));
    }

    std::unique_ptr<MainWindow> main_;
    int comp_ = 0;
};

QList<QWidget *> visiblePreviews() {
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<tr::report::ReportPreview *>(w) && w->isVisible())
            out << w;
    return out;
}

} // namespace

// Every window the main window opens takes the keys over a maximised window
// already open, and Escape closes it, whatever has the focus in it; the
// check-in desk leaves its controls' Escape to them and closes only on an
// Escape pressed while the desk itself has the focus.
TEST_F(WindowFocusTest, EveryWindowOpensInFrontWithTheKeysAndEscapeClosesIt) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No); // any save question
    QWidget *under = openFrom("mnujudges");
    ASSERT_TRUE(under);
    ASSERT_TRUE(frameOf(under)->isMaximized());

    int checked = 0;
    for (const MainWindow::MenuEntry &e : MainWindow::menuTable()) {
        if (!e.item || !e.window || QLatin1String(e.window) == "frmJudges")
            continue;
        QAction *a = main_->menuItem(QString::fromLatin1(e.item));
        if (!a->isEnabled())
            continue; // nothing may open it
        SCOPED_TRACE(e.item);
        const QString name = QString::fromLatin1(e.window);
        QWidget *w = openFrom(e.item);
        if (!w) {
            // A report shown by itself, in a preview of its own.
            const QList<QWidget *> previews = visiblePreviews();
            ASSERT_EQ(previews.size(), 1);
            QPointer<QWidget> preview = previews.first();
            QApplication::setActiveWindow(preview);
            pressEscape();
            EXPECT_TRUE(!preview || !preview->isVisible());
            trtest::activate(main_.get());
            ++checked;
            continue;
        }
        if (frameOf(w)) {
            expectInFront(w, "as it opens");
        } else {
            // A window of its own, as the About box.
            QApplication::setActiveWindow(w->window());
        }
        if (name == QLatin1String("frmRegistration")) {
            ASSERT_NE(keyTarget(), w) << "the desk opens with a control in hand";
            pressEscape();
            ASSERT_EQ(main_->openWindow(name), w) << "a control's Escape leaves the desk open";
            w->setFocus(Qt::MouseFocusReason); // a click on the desk's background
            ASSERT_EQ(keyTarget(), w);
        }
        pressEscape();
        EXPECT_FALSE(main_->openWindow(name)) << "Escape closes it";
        trtest::activate(main_.get());
        ++checked;
    }
    EXPECT_GE(checked, 20);
    EXPECT_TRUE(msgs.shown().empty()) << msgs.last()->text.toStdString();

    // The window under them all is in front again, and Escape closes it too.
    expectInFront(under, "after the others closed");
    pressEscape();
    EXPECT_FALSE(main_->openWindow("frmJudges"));
}

// In the main window the desk's frame sees every key its controls pass up:
// an Escape pressed in a search box, a detail box, the hit list or on a
// button stays there, and the desk closes only on an Escape pressed while
// the desk itself has the focus.
TEST_F(WindowFocusTest, TheDeskClosesOnEscapeOnlyWhileNoneOfItsControlsHasTheFocus) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    for (int n : {12, 13})
        db().exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname) "
                                 "VALUES (?, ?, 'Łucja', ?)"),
                  {comp_, n, n == 12 ? QStringLiteral("Wiśniewska") : QStringLiteral("Ó Súilleabháin")});
    ASSERT_TRUE(openFrom("mnujudges"));
    QWidget *desk = openFrom("mnuregistration");
    expectInFront(desk, "as it opens");
    const auto control = [desk](const char *name) { return desk->findChild<QWidget *>(QLatin1String(name)); };
    EXPECT_EQ(keyTarget(), control("search_num"));

    // Two hits list both; then the first one's details are shown.
    control("search_firstname")->setFocus(Qt::TabFocusReason);
    typeText(QStringLiteral("Łu"));
    trtest::pressKey(keyTarget(), Qt::Key_Return);
    ASSERT_TRUE(control("lst_results")->isVisible());
    trtest::clickRow(desk->findChild<QListWidget *>(QStringLiteral("lst_results")), 0);
    ASSERT_TRUE(control("frm_reg")->isVisible());

    for (const char *name : {"search_num", "search_firstname", "search_lastname", "lst_results", "cmd_search",
                             "update_firstname", "update_notes", "cmd_register"}) {
        SCOPED_TRACE(name);
        control(name)->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(keyTarget(), control(name));
        pressEscape();
        ASSERT_EQ(main_->openWindow("frmRegistration"), desk);
        EXPECT_TRUE(frameOf(desk)->isVisible());
        EXPECT_EQ(area()->activeSubWindow(), frameOf(desk));
    }
    EXPECT_TRUE(msgs.shown().empty()) << msgs.last()->text.toStdString();

    desk->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(keyTarget(), desk);
    pressEscape();
    EXPECT_FALSE(main_->openWindow("frmRegistration"));
    expectInFront(main_->openWindow("frmJudges"), "the window under the desk");
}

// A scrutineering window restored over maximised ones: a window opened from
// the menu then comes in front of it with the keys, so what is typed lands
// in the new window, not in a dancer's mark.
TEST_F(WindowFocusTest, AWindowOpenedOverAFloatingOneTakesTheKeys) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    ASSERT_TRUE(openFrom("mnuevents"));
    ASSERT_TRUE(openFrom("mnujudges"));
    QWidget *scrut = openFrom("mnuCompetition");
    ASSERT_TRUE(scrut);
    frameOf(scrut)->showNormal();
    QApplication::processEvents();
    ASSERT_FALSE(frameOf(scrut)->isMaximized());
    EXPECT_TRUE(area()->viewport()->rect().contains(frameOf(scrut)->geometry())) << "restored whole, in view";
    if (auto *grid = scrut->findChild<QTableWidget *>(QStringLiteral("MSFlexGrid1")))
        grid->setFocus();
    QApplication::processEvents();

    QWidget *categories = openFrom("mnusections");
    expectInFront(categories, "Dance Categories");
    EXPECT_TRUE(frameOf(categories)->isMaximized());
    typeText(QStringLiteral("55"));
    for (QLineEdit *edit : scrut->findChildren<QLineEdit *>())
        EXPECT_FALSE(edit->text().contains(QStringLiteral("55"))) << edit->objectName().toStdString();

    // Asking again for a window that is open brings it in front with the keys.
    QWidget *again = openFrom("mnuCompetition");
    ASSERT_EQ(again, scrut);
    expectInFront(scrut, "the scrutineer again");
    again = openFrom("mnusections");
    expectInFront(categories, "Dance Categories again");
    pressEscape();
    EXPECT_FALSE(main_->openWindow("frmCategories"));
    expectInFront(scrut, "after Dance Categories closed");
}

// The settings opened over one window of several go back to it when they
// close, also after their folder dialog has come and gone.
TEST_F(WindowFocusTest, ClosingTheSettingsAfterTheirFolderDialogReturnsToTheWindowUnderThem) {
    ScriptedMessages msgs;
    const SystemSettingsWindow::FolderPicker saved = SystemSettingsWindow::folderPicker();
    SystemSettingsWindow::folderPicker() = [](const QString &, QWidget *owner, const QString &) {
        // A real modal dialog takes the activation while it is open.
        QDialog dialog(owner);
        QTimer::singleShot(0, &dialog, &QDialog::accept);
        dialog.exec();
        return QStringLiteral("/mnt/Ó Súilleabháin & Co");
    };
    ASSERT_TRUE(openFrom("mnuevents"));
    QWidget *judges = openFrom("mnujudges");
    ASSERT_TRUE(openFrom("mnudances"));
    ASSERT_EQ(openFrom("mnujudges"), judges);
    expectInFront(judges, "the judges brought back");

    QWidget *config = openFrom("mnusettings");
    expectInFront(config, "the settings");
    config->findChild<QPushButton *>(QStringLiteral("CmdBrowse"))->click();
    QApplication::processEvents();
    trtest::activate(main_.get());
    EXPECT_EQ(tr::app::Setting_Check_Dir, QStringLiteral("/mnt/Ó Súilleabháin & Co"));
    expectInFront(config, "after the folder dialog");
    pressEscape();
    EXPECT_FALSE(main_->openWindow("frmconfig"));
    expectInFront(judges, "after the settings closed");
    SystemSettingsWindow::folderPicker() = saved;
}

// Finishing a trophy leaves the wizard in front with the keys, so Escape
// closes it; a second trophy starts with Next off until something is chosen.
TEST_F(WindowFocusTest, TheTrophyWizardStaysInFrontAfterFinish) {
    ScriptedMessages msgs;
    pubtest::addEvent(db(), comp_, QStringLiteral("U12"), QStringLiteral("Under 12"), QStringLiteral("H"));
    pubtest::addCategory(db(), comp_, QStringLiteral("H"), {1, 2});
    ASSERT_TRUE(openFrom("mnujudges"));
    ASSERT_TRUE(openFrom("mnuevents"));
    QWidget *wizard = openFrom("mnutrophy");
    expectInFront(wizard, "as it opens");
    const auto click = [&](const char *name) {
        auto *b = wizard->findChild<QPushButton *>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        b->setFocus(); // as a click gives it
        b->click();
        QApplication::processEvents();
    };
    const auto enabled = [&](const char *name) {
        return wizard->findChild<QPushButton *>(QLatin1String(name))->isEnabled();
    };
    for (const char *trophy : {"Ó Súilleabháin Cup", "A & B Quaich"}) {
        SCOPED_TRACE(trophy);
        click("cmdcreate");
        wizard->findChild<QLineEdit *>(QStringLiteral("TxtName"))->setText(QString::fromUtf8(trophy));
        click("cmdnext0");
        EXPECT_FALSE(enabled("CmdNext1")) << "no event chosen yet";
        click("CmdAdd1");
        click("CmdNext1");
        EXPECT_FALSE(enabled("cmdnext2")) << "no dance chosen yet";
        click("cmdadd2");
        click("cmdnext2");
        // The save is told on the bottom line, while another window is active too.
        whileAnotherWindowIsActive([&] { click("cmdnext3"); });
        EXPECT_TRUE(main_->findChild<QLabel *>(QStringLiteral("lblBottomLine"))->text().endsWith(" Changes Saved!"));
        EXPECT_FALSE(msgs.sawText(QStringLiteral("Changes Saved!")));
        expectInFront(wizard, "after Finish");
    }
    pressEscape();
    EXPECT_FALSE(main_->openWindow("frmwizardtrophies"));
}

// After a saved split the window stays in front with the keys: Escape closes it.
TEST_F(WindowFocusTest, SplitEventsByAgeStaysInFrontAfterASavedSplit) {
    ScriptedMessages msgs;
    db().exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, "
                             "split_ages) VALUES (?, 'Under 12 Fling', 'U12', 'H', 'Y')"),
              {comp_});
    for (int n = 1; n <= 4; ++n)
        db().exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, age, "
                                 "group_id1) VALUES (?, ?, 'Łucja', 'Wiśniewska', ?, 'U12')"),
                  {comp_, n, 7 + n});
    ASSERT_TRUE(openFrom("mnujudges"));
    QWidget *split = openFrom("mnusplit");
    expectInFront(split, "as it opens");
    auto *ages = split->findChild<QListWidget *>(QStringLiteral("lstcounts"));
    ASSERT_EQ(ages->count(), 4);
    ages->item(0)->setSelected(true);
    ages->item(1)->setSelected(true);
    split->findChild<QPushButton *>(QStringLiteral("CmdAdd"))->click();
    auto *save = split->findChild<QPushButton *>(QStringLiteral("CmdCreate"));
    ASSERT_TRUE(save->isEnabled());
    save->setFocus();
    msgs.answer(Answer::Yes);
    // The messages hold the activation while the split is saved.
    whileAnotherWindowIsActive([&] {
        save->click();
        QApplication::processEvents();
    });
    ASSERT_TRUE(msgs.sawText(QStringLiteral("Age group Under 12 Fling split successfully!")));
    expectInFront(split, "after the split");
    pressEscape();
    EXPECT_FALSE(main_->openWindow("frmSplitAges"));
}

// Escape held over three scrutineering windows, nothing typed: its press
// closes the one in front; its repeats, marked as such or sent as a release
// and a press at once, close none of those that come to the front after it.
TEST_F(WindowFocusTest, AHeldEscapeClosesOneWindow) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "repeats marked" : "repeats unmarked");
        QList<QPointer<QWidget>> windows;
        for (const char *item : {"mnuCompetition", "mnuScrutineerPrem", "mnuScrutineer"})
            windows << openFrom(item);
        for (const auto &w : windows)
            ASSERT_TRUE(w);
        trtest::sendKey(keyTarget(), QEvent::KeyPress, Qt::Key_Escape, false, QStringLiteral("\x1b"));
        QApplication::processEvents();
        for (int i = 0; i < 8; ++i) {
            trtest::sendKey(keyTarget(), QEvent::KeyRelease, Qt::Key_Escape, marked, QStringLiteral("\x1b"));
            trtest::sendKey(keyTarget(), QEvent::KeyPress, Qt::Key_Escape, marked, QStringLiteral("\x1b"));
            QApplication::processEvents();
        }
        trtest::sendKey(keyTarget(), QEvent::KeyRelease, Qt::Key_Escape, false, QStringLiteral("\x1b"));
        QApplication::processEvents();
        EXPECT_TRUE(!windows[2] || !windows[2]->isVisible()) << "the one in front closed";
        EXPECT_TRUE(windows[0] && windows[0]->isVisible());
        EXPECT_TRUE(windows[1] && windows[1]->isVisible());
        expectInFront(windows[1], "the next one");
        EXPECT_TRUE(msgs.shown().empty());
        for (const auto &w : windows)
            if (w)
                frameOf(w)->close();
        QApplication::processEvents();
    }
}

// A key held down acts on its press alone, whatever window comes to the
// front meanwhile: neither its repeats, marked as such or sent as a release
// and a press at once, nor its release act; the next press of its own acts.
// - Escape closes the window in front, not the one behind whose grid has an
//   edit open (the grid's own Escape);
// - Ctrl+F4 closes the window in front, not the one behind;
// - Enter at the desk with a number typed shows the dancer and registers
//   no one; the next press registers the dancer shown.
TEST_F(WindowFocusTest, AHeldKeyActsOnItsPressAlone) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    db().exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname) "
                             "VALUES (?, 12, 'Łucja', 'Wiśniewska')"),
              {comp_});
    const auto registered = [this] {
        return db().scalar(QStringLiteral("SELECT registered FROM competitors WHERE competition_id = ? AND "
                                          "competitor_id = 12"),
                           {comp_});
    };
    QPointer<QWidget> behind, front;
    // Judges with an edit open in its grid, Dances in front of it.
    const auto judgesEditingUnderDances = [&] {
        behind = openFrom("mnujudges");
        ASSERT_TRUE(behind);
        typeText(QStringLiteral("Ł"));
        auto *edit = behind->findChild<QWidget *>(QStringLiteral("txtEdit"));
        ASSERT_TRUE(edit && edit->isVisible()) << "an edit open";
        front = openFrom("mnudances");
    };
    const auto frontClosedAlone = [&] {
        EXPECT_TRUE(!front || !front->isVisible()) << "the one in front closed";
        EXPECT_TRUE(behind && behind->isVisible()) << "the one behind open";
    };
    const auto bothClosed = [&] { EXPECT_TRUE(!behind || !behind->isVisible()); };
    struct Case {
        const char *what;
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        std::function<void()> open;
        std::function<void()> afterHeld, afterPressedAgain;
    };
    const Case cases[] = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"), judgesEditingUnderDances,
         frontClosedAlone, bothClosed},
        {"Ctrl+F4", Qt::Key_F4, Qt::ControlModifier, QString(), judgesEditingUnderDances, frontClosedAlone,
         bothClosed},
        {"Enter at the desk", Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
         [&] {
             front = openFrom("mnuregistration");
             ASSERT_TRUE(front);
             typeText(QStringLiteral("12"));
         },
         [&] {
             auto *shown = front->findChild<QLineEdit *>(QStringLiteral("update_num"));
             EXPECT_TRUE(shown->isVisible() && shown->text() == QStringLiteral("12")) << "the dancer shown";
             EXPECT_TRUE(registered().isNull()) << "no one registered";
         },
         [&] {
             EXPECT_EQ(registered().toLongLong(), 1);
             EXPECT_EQ(front->findChild<QLabel *>(QStringLiteral("lbl_confirmation"))->isVisible(), true);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        trtest::HandClock clock;
        c.open();
        if (HasFatalFailure())
            return;
        const auto send = [&](QEvent::Type type, bool repeat) {
            trtest::sendKey(keyTarget(), type, c.key, c.mods, repeat, c.text);
            QApplication::processEvents();
        };
        send(QEvent::KeyPress, false);
        for (const bool marked : {true, true, false, false, false, false}) {
            clock.now += 33;
            send(QEvent::KeyRelease, marked);
            send(QEvent::KeyPress, marked);
        }
        send(QEvent::KeyRelease, false);
        c.afterHeld();
        clock.now += 200;
        send(QEvent::KeyPress, false);
        send(QEvent::KeyRelease, false);
        c.afterPressedAgain();
        for (QMdiSubWindow *sub : area()->subWindowList())
            sub->close();
        QApplication::processEvents();
    }
}

// Each menu key held down over the window in front, its repeats marked as
// the keyboard's or sent as a release and a press at once: its command runs
// once, on the press, and stamps the last update once. Every window a menu
// key opens is counted here instead of opened (its factory doing the work
// itself, as a report's does), so the keys stay in the window in front.
TEST_F(WindowFocusTest, AHeldMenuKeyRunsItsCommandOnce) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    QWidget *front = main_->showWindow(QStringLiteral("frmFront"), [] {
        auto *w = new tr::ui::ChildWindow;
        new QLineEdit(w);
        return w;
    });
    ASSERT_TRUE(front);
    std::map<QString, int> runs;
    int keys = 0;
    for (const MainWindow::MenuEntry &e : MainWindow::menuTable())
        if (e.item && e.window && !e.shortcut.isEmpty()) {
            const QString window = QString::fromLatin1(e.window);
            main_->setWindowFactory(window, [&runs, window]() -> QWidget * {
                ++runs[window];
                return nullptr;
            });
            ++keys;
        }
    EXPECT_EQ(keys, 20) << "every menu key";
    const auto lastUpdate = [this] { return db().scalar("SELECT last_update FROM database_info").toString(); };
    const QString untouched = QStringLiteral("2000-01-01 00:00:00");
    for (const MainWindow::MenuEntry &e : MainWindow::menuTable()) {
        if (!e.item || !e.window || e.shortcut.isEmpty())
            continue;
        for (const bool marked : {true, false}) {
            const QString window = QString::fromLatin1(e.window);
            SCOPED_TRACE(e.shortcut.toString().toStdString() + (marked ? ", repeats marked" : ", repeats unmarked"));
            ASSERT_TRUE(QApplication::focusWidget() && front->isAncestorOf(QApplication::focusWidget()));
            runs[window] = 0;
            trtest::HandClock clock;
            bool pressed = false;
            bool stampedAgain = false;
            trtest::holdKey(clock, nullptr, e.shortcut[0].key(), e.shortcut[0].keyboardModifiers(), QString(),
                            marked, 5, [&] {
                                // After the press: the stamp put back, so a
                                // repeat's would show.
                                if (!pressed) {
                                    pressed = true;
                                    db().exec("UPDATE database_info SET last_update = ?", {untouched});
                                } else if (lastUpdate() != untouched) {
                                    stampedAgain = true;
                                }
                            });
            EXPECT_EQ(runs[window], 1);
            EXPECT_FALSE(stampedAgain) << "the last update stamped again";
        }
    }
    EXPECT_TRUE(msgs.shown().empty());
}

// Shift+F7 held over another window: its press opens the judges, whose
// window the repeats then reach; none runs the command again, which would
// stamp the last update again.
TEST_F(WindowFocusTest, AHeldMenuKeyOpensItsWindowOnce) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "repeats marked" : "repeats unmarked");
        QPointer<QWidget> dances = openFrom("mnudances");
        ASSERT_TRUE(dances);
        trtest::HandClock clock;
        bool pressed = false;
        QStringList stamps;
        trtest::holdKey(clock, nullptr, Qt::Key_F7, Qt::ShiftModifier, QString(), marked, 5, [&] {
            if (!pressed) {
                pressed = true;
                db().exec("UPDATE database_info SET last_update = '2000-01-01 00:00:00'");
            }
            stamps << db().scalar("SELECT last_update FROM database_info").toString();
        });
        QWidget *judges = main_->openWindow(QStringLiteral("frmJudges"));
        ASSERT_TRUE(judges) << "the press opened the judges";
        expectInFront(judges, "the judges");
        EXPECT_EQ(stamps.count(QStringLiteral("2000-01-01 00:00:00")), stamps.size()) << stamps.join(' ').toStdString();
        for (QMdiSubWindow *sub : area()->subWindowList())
            sub->close();
        QApplication::processEvents();
    }
}
