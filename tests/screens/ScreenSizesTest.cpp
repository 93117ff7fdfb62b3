// Every window opened from its menu in a maximised main window, on the
// screen this run was given (one run per screen size, each through the
// platform's configuration file): no two controls drawn over each other, and
// every control on view or reachable with the main window's scroll bars,
// and every control brought into view when it takes the focus.
#include "app/State.h"
#include "shell/MainWindow.h"

#include "PublishingFixture.h"
#include "TestDb.h"
#include "UserInput.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportPreview.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>

using tr::gui::Answer;
using tr::gui::ScriptedMessages;

namespace {

// The screens checked: a small laptop, the same at 125 % scaling, and the
// two commonest desk screens.
const QSize kSmallScreens[] = {{1024, 600}, {1024, 576}};
const QSize kLargeScreens[] = {{1366, 768}, {1920, 1080}};

QSize screenSize() { return QGuiApplication::primaryScreen()->size(); }

bool onLargeScreen() {
    return std::find(std::begin(kLargeScreens), std::end(kLargeScreens), screenSize()) != std::end(kLargeScreens);
}

QString nameOf(const QWidget *w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Plain containers hold controls; a composite control's inner parts (a
// grid's scroll bars, a list's viewport) are its own business.
bool isContainer(const QWidget *w) {
    const QMetaObject *m = w->metaObject();
    return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject || m == &QGroupBox::staticMetaObject;
}

// A frame drawn round a control laid over it, as the dance buttons over
// their frame: the frame holds it whole and lies beneath it.
bool framesIt(const QWidget *frame, const QWidget *control) {
    const QWidget *parent = frame->parentWidget();
    return qobject_cast<const QGroupBox *>(frame) && frame->geometry().contains(control->geometry()) &&
           parent->children().indexOf(const_cast<QWidget *>(frame)) <
               parent->children().indexOf(const_cast<QWidget *>(control));
}

// A panel longer than its container, moved by a scroll bar beside it (the
// events' check boxes of the results pages): what of it that scroll bar
// brings on view, in the container's coordinates.
std::optional<QRect> scrolledInto(const QWidget *container, const QList<QWidget *> &shown) {
    for (const QWidget *w : shown)
        if (const auto *bar = qobject_cast<const QScrollBar *>(w); bar && bar->orientation() == Qt::Vertical)
            return container->rect().adjusted(0, bar->minimum() - bar->value(), 0, bar->maximum() - bar->value());
    return std::nullopt;
}

// Controls of `container` drawn over each other or cut off by it, then the
// same inside each of its frames.
void controlFaults(const QWidget *container, QStringList &faults) {
    QList<QWidget *> shown;
    for (QWidget *w : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow() && w->isVisible())
            shown << w;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QWidget *a = shown[i];
        if (const std::optional<QRect> reach = scrolledInto(container, shown);
            reach && isContainer(a) && a->height() > container->height()) {
            for (const QWidget *k : a->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (k->isVisible() && !reach->contains(k->geometry().translated(a->pos())))
                    faults << nameOf(k) + QStringLiteral(" beyond what the scroll bar of ") + nameOf(a) +
                                  QStringLiteral(" reaches");
        } else if (!container->rect().contains(a->geometry())) {
            faults << nameOf(a) + QStringLiteral(" cut off by ") + nameOf(container);
        }
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            const QWidget *b = shown[j];
            if (a->geometry().intersects(b->geometry()) && !framesIt(a, b) && !framesIt(b, a))
                faults << nameOf(a) + QStringLiteral(" and ") + nameOf(b) + QStringLiteral(" drawn over each other");
        }
        if (isContainer(a))
            controlFaults(a, faults);
    }
}

// The part of the main window's area the user can bring on view: the area
// itself and what its scroll bars reach, in the area's coordinates.
QRect reachable(QMdiArea *area) {
    QRect r = area->viewport()->rect();
    if (const QScrollBar *h = area->horizontalScrollBar(); h->isVisible())
        r.adjust(h->minimum() - h->value(), 0, h->maximum() - h->value(), 0);
    if (const QScrollBar *v = area->verticalScrollBar(); v->isVisible())
        r.adjust(0, v->minimum() - v->value(), 0, v->maximum() - v->value());
    return r;
}

// What is wrong with `window` as it stands, each fault naming its controls.
QStringList faultsOf(QWidget *window, QMdiArea *area) {
    QStringList faults;
    controlFaults(window, faults);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        const QRect inArea(window->mapTo(area->viewport(), QPoint(0, 0)), window->size());
        if (!reachable(area).contains(inArea))
            faults << QStringLiteral("the window lies beyond what the scroll bars reach");
        if (!sub->contentsRect().contains(window->geometry()))
            faults << QStringLiteral("the window is cut off by its frame");
        if (onLargeScreen() && (area->verticalScrollBar()->isVisible() || area->horizontalScrollBar()->isVisible()))
            faults << QStringLiteral("the window needs scrolling on a screen it fits");
    } else if (!window->screen()->availableGeometry().contains(window->frameGeometry())) {
        faults << QStringLiteral("the window lies off the screen");
    }
    return faults;
}

class ScreenSizes : public trtest::AppDb {
protected:
    void SetUp() override {
        AppDb::SetUp();
        tr::Database &d = db();
        const QString name = QStringLiteral("Łucja's Games & Ó Súilleabháin Cup");
        comp_ = trtest::addCompetition(d, name, QStringLiteral("01/06/2026"));
        // The longest command column: a graded event of ten dances.
        pubtest::addCategory(d, comp_, QStringLiteral("DNC1"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        pubtest::addCategory(d, comp_, QStringLiteral("PS"), {1, 2, 3, 4});
        pubtest::addCategory(d, comp_, QStringLiteral("C"), {1, 2, 3, 4});
        pubtest::addEvent(d, comp_, QStringLiteral("G1"), QStringLiteral("Under 12 & Over"), QStringLiteral("DNC1"));
        pubtest::addEvent(d, comp_, QStringLiteral("P1"), QStringLiteral("Premiership"), QStringLiteral("PS"),
                          QStringLiteral("Ó Súilleabháin Cup"));
        pubtest::addEvent(d, comp_, QStringLiteral("C1"), QStringLiteral("16 Years & Over"), QStringLiteral("C"),
                          QStringLiteral("Open"));
        d.exec(QStringLiteral("UPDATE age_groups SET no_prizes = 6, no_overall_prizes = 6 WHERE competition_id = ?"),
               {comp_});
        for (int n = 1; n <= 8; ++n) {
            pubtest::addDancer(d, comp_, {n, QStringLiteral("Łucja"), QStringLiteral("Wiśniewska %1").arg(n), {}, {}});
            for (const char *event : {"G1", "P1", "C1"})
                d.exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                                      "VALUES (?, ?, ?)"),
                       {comp_, n, QLatin1String(event)});
        }
        for (const char *judge : {"Ó Súilleabháin", "A & B", "Wiśniewska"})
            d.exec(QStringLiteral("INSERT INTO judges (competition_id, forename, surname) VALUES (?, 'Siobhán', ?)"),
                   {comp_, QString::fromUtf8(judge)});
        tr::app::Current_Competition_Id = qint16(comp_);
        tr::app::Current_Competition_Name = name;
        tr::app::Current_Competition_Date = QStringLiteral("01/06/2026");
        QDir().mkpath(folder() + QStringLiteral("Backup")); // the restore lists it as it opens
        main_ = std::make_unique<MainWindow>();
        main_->showMaximized();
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

    int comp_ = 0;
    std::unique_ptr<MainWindow> main_;
};

QList<QWidget *> visiblePreviews() {
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<tr::report::ReportPreview *>(w) && w->isVisible())
            out << w;
    return out;
}

} // namespace

// The runs are given these screens; any other means the configuration file
// was not read, and the windows were checked on a screen nobody has.
TEST(ScreenSize, IsOneOfTheScreensChecked) {
    const QSize s = screenSize();
    const bool known = onLargeScreen() || std::find(std::begin(kSmallScreens), std::end(kSmallScreens), s) !=
                                              std::end(kSmallScreens);
    EXPECT_TRUE(known) << s.width() << "x" << s.height() << " from QT_QPA_PLATFORM="
                       << qgetenv("QT_QPA_PLATFORM").toStdString();
}

// Each window as it opens from its menu and, where it lists events, with
// its first event chosen (which lays out the dance buttons).
TEST_F(ScreenSizes, EveryWindowFromItsMenuIsWholeAndWithinReach) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    ASSERT_TRUE(main_->isMaximized());
    QStringList faults;
    int checked = 0;
    for (const MainWindow::MenuEntry &e : MainWindow::menuTable()) {
        if (!e.item || !e.window)
            continue;
        QAction *a = main_->menuItem(QString::fromLatin1(e.item));
        if (!a->isVisible() || !a->isEnabled())
            continue; // not offered
        const QString name = QString::fromLatin1(e.window);
        const QList<QWidget *> before = visiblePreviews();
        a->trigger();
        QApplication::processEvents();
        QPointer<QWidget> w = main_->openWindow(name);
        if (!w) {
            // A report shown by itself, in a preview of its own.
            QList<QWidget *> previews = visiblePreviews();
            previews.removeIf([&before](QWidget *p) { return before.contains(p); });
            ASSERT_EQ(previews.size(), 1) << e.item;
            for (const QString &f : faultsOf(previews.first(), main_->mdiArea()))
                faults << name + QStringLiteral(": ") + f;
            previews.first()->close();
            ++checked;
            continue;
        }
        const auto check = [&](const QString &when) {
            for (const QString &f : faultsOf(w, main_->mdiArea()))
                faults << name + when + QStringLiteral(": ") + f;
        };
        check(QString());
        if (auto *events = w->findChild<QListWidget *>(QStringLiteral("LstGroup")); events && events->count() > 0) {
            trtest::clickRow(events, 0);
            QApplication::processEvents();
            check(QStringLiteral(" with an event chosen"));
        }
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            sub->close();
        else
            w->close();
        QApplication::processEvents();
        ++checked;
    }
    EXPECT_GE(checked, 20);
    EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "")
        << "on a screen of " << screenSize().width() << "x" << screenSize().height();
}

namespace {

// How much of [start, end] a view over [viewStart, viewEnd] shows, against
// how much of it could show.
bool shownAsMuchAsFits(int start, int end, int viewStart, int viewEnd) {
    const int shown = std::min(end, viewEnd) - std::max(start, viewStart);
    return shown >= std::min(end - start, viewEnd - viewStart);
}

} // namespace

// Each window as it opens from its menu, with its first event chosen where
// it lists events: every control that takes the focus from the keyboard,
// given the focus as Tab gives it, ends in view in the main window's area.
TEST_F(ScreenSizes, EveryControlIsInViewWhenItHasTheFocus) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    QMdiArea *area = main_->mdiArea();
    QStringList faults;
    int controls = 0;
    for (const MainWindow::MenuEntry &e : MainWindow::menuTable()) {
        if (!e.item || !e.window)
            continue;
        QAction *a = main_->menuItem(QString::fromLatin1(e.item));
        if (!a->isVisible() || !a->isEnabled())
            continue;
        const QString name = QString::fromLatin1(e.window);
        a->trigger();
        QApplication::processEvents();
        QPointer<QWidget> w = main_->openWindow(name);
        if (!w) {
            // A report in a preview of its own, outside the area.
            for (QWidget *p : visiblePreviews())
                p->close();
            continue;
        }
        if (auto *events = w->findChild<QListWidget *>(QStringLiteral("LstGroup")); events && events->count() > 0) {
            trtest::clickRow(events, 0);
            QApplication::processEvents();
        }
        QList<QPointer<QWidget>> children;
        for (QWidget *c : w->findChildren<QWidget *>())
            children << c;
        for (const QPointer<QWidget> &c : children) {
            if (!w || !c || !c->isVisible() || !c->isEnabled() || !(c->focusPolicy() & Qt::TabFocus))
                continue;
            c->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            QWidget *focus = QApplication::focusWidget();
            if (!focus || !area->viewport()->isAncestorOf(focus))
                continue;
            ++controls;
            const QRect r(focus->mapTo(area->viewport(), QPoint(0, 0)), focus->size());
            const QRect v = area->viewport()->rect();
            if (!shownAsMuchAsFits(r.left(), r.right(), v.left(), v.right()) ||
                !shownAsMuchAsFits(r.top(), r.bottom(), v.top(), v.bottom()))
                faults << name + QStringLiteral(": ") + nameOf(focus) + QStringLiteral(" out of view with the focus");
        }
        if (!w)
            continue;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            sub->close();
        else
            w->close();
        QApplication::processEvents();
    }
    EXPECT_GE(controls, 100);
    EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "")
        << "on a screen of " << screenSize().width() << "x" << screenSize().height();
}

// A click gives the focus where the user points: the area stays where it is,
// so a control half in view, or a frame's maximise button, doesn't slide from
// under the mouse between press and release.
TEST_F(ScreenSizes, AClickedControlHalfInViewLeavesTheAreaWhereItIs) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    QMdiArea *area = main_->mdiArea();
    main_->menuItem(QStringLiteral("mnuScrutineer"))->trigger();
    QApplication::processEvents();
    QPointer<QWidget> w = main_->openWindow(QStringLiteral("FrmScrutChamp"));
    ASSERT_TRUE(w);
    QScrollBar *bar = area->verticalScrollBar();
    bar->setValue(0);
    QApplication::processEvents();
    const QRect v = area->viewport()->rect();
    // A button or a box below the view: once scrolled, its bottom a few
    // pixels past the view's, its top in view.
    QWidget *target = nullptr;
    for (QWidget *c : w->findChildren<QWidget *>()) {
        if (!qobject_cast<QAbstractButton *>(c) && !qobject_cast<QLineEdit *>(c))
            continue;
        const QRect r(c->mapTo(area->viewport(), QPoint(0, 0)), c->size());
        if (c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::ClickFocus) && r.bottom() > v.bottom() + 2 &&
            r.bottom() - v.bottom() - 2 <= bar->maximum() && r.top() < v.bottom() - 10)
            target = c;
    }
    if (!target)
        return; // the window fits this screen whole: nothing can scroll
    const QRect r(target->mapTo(area->viewport(), QPoint(0, 0)), target->size());
    bar->setValue(r.bottom() - v.bottom() - 2);
    QApplication::processEvents();
    const int before = bar->value();
    // Through the window, as the system delivers a press: the toolkit then
    // knows the button is down.
    QWindow *win = target->window()->windowHandle();
    ASSERT_TRUE(win);
    const QPoint at = target->mapTo(target->window(), QPoint(4, 2));
    QTest::mousePress(win, Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), target);
    EXPECT_EQ(bar->value(), before) << nameOf(target).toStdString() << " moved from under the mouse";
    QTest::mouseRelease(win, Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

namespace {

QMdiSubWindow *frameOf(QWidget *w) { return w ? qobject_cast<QMdiSubWindow *>(w->parentWidget()) : nullptr; }

// A left click as the system delivers it, at `at` in the main window.
void clickAt(QWidget *main, const QPoint &at) {
    QTest::mousePress(main->windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(main->windowHandle(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

} // namespace

// The premiership window maximised, its first event chosen, the focus in
// its marks: maximised, restored and minimised through its frame and the
// menu bar's corner buttons, and its frame clicked, the marks keep the keys,
// so the next arrow key moves in the grid and assigns no judge.
TEST_F(ScreenSizes, TheFrameGivesTheKeysBackToTheControlThatHadThem) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    main_->menuItem(QStringLiteral("mnuScrutineerPrem"))->trigger();
    QApplication::processEvents();
    QPointer<QWidget> w = main_->openWindow(QStringLiteral("FrmScrutPrem"));
    ASSERT_TRUE(w);
    QMdiSubWindow *sub = frameOf(w);
    ASSERT_TRUE(sub && sub->isMaximized());
    trtest::clickRow(w->findChild<QListWidget *>(QStringLiteral("LstGroup")), 0);
    QApplication::processEvents();
    auto *grid = w->findChild<QWidget *>(QStringLiteral("MSFlexGrid1"));
    ASSERT_TRUE(grid && grid->isEnabled());
    // The menu bar's corner holds the maximised window's minimise, restore
    // and close buttons, in that order.
    const auto corner = [this](double across) {
        QWidget *c = main_->menuBar()->cornerWidget(Qt::TopRightCorner);
        ASSERT_TRUE(c && c->isVisible());
        clickAt(main_.get(), c->mapTo(main_.get(), QPoint(int(c->width() * across), c->height() / 2)));
    };
    const struct {
        const char *how;
        std::function<void()> step;
    } ways[] = {
        {"restored through its frame", [&] { sub->showNormal(); }},
        {"its frame's title clicked", [&] { clickAt(main_.get(), sub->mapTo(main_.get(), QPoint(sub->width() / 2, 6))); }},
        {"maximised through its frame", [&] { sub->showMaximized(); }},
        {"restored through the menu bar's corner", [&] { corner(0.5); }},
        {"maximised again", [&] { sub->showMaximized(); }},
        {"minimised through the menu bar's corner, then maximised", [&] {
             corner(0.1);
             ASSERT_TRUE(sub->isMinimized());
             sub->showMaximized();
         }},
        {"minimised through its frame, then restored", [&] {
             sub->showMinimized();
             sub->showNormal();
         }},
    };
    const QString judges = QString::fromStdString(trtest::databaseText(db()));
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        grid->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), grid);
        way.step();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), grid);
        // Neither the toolkit's moves of the keys nor the keys given back
        // move the area: a restored window's title, with its buttons, stays
        // in view.
        if (!sub->isMaximized() && !sub->isMinimized()) {
            EXPECT_GE(sub->mapTo(main_->mdiArea()->viewport(), QPoint(0, 0)).y(), 0);
        }
    }
    trtest::pressKey(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QString::fromStdString(trtest::databaseText(db())), judges) << "no judge assigned";

    // Another window opened over it, then the windows switched as the keys
    // switch them, and its frame clicked while the other is in front.
    main_->menuItem(QStringLiteral("mnucompetitors"))->trigger();
    QApplication::processEvents();
    QWidget *other = main_->openWindow(QStringLiteral("frmCompetitors"));
    ASSERT_TRUE(other);
    QWidget *otherFocus = QApplication::focusWidget();
    ASSERT_TRUE(otherFocus && other->isAncestorOf(otherFocus));
    main_->mdiArea()->activatePreviousSubWindow();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), grid) << "switched back with the keys";
    main_->mdiArea()->activateNextSubWindow();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), otherFocus) << "switched on with the keys";
    // Side by side, the first window's frame clicked while the other has the keys.
    frameOf(other)->showNormal();
    frameOf(other)->move(sub->x() + sub->width() + 10, 0);
    sub->move(0, 0);
    main_->mdiArea()->verticalScrollBar()->setValue(0);
    main_->mdiArea()->horizontalScrollBar()->setValue(0);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), otherFocus);
    clickAt(main_.get(), sub->mapTo(main_.get(), QPoint(sub->width() / 2, 6)));
    EXPECT_EQ(main_->mdiArea()->activeSubWindow(), sub);
    EXPECT_EQ(QApplication::focusWidget(), grid) << "its frame clicked";
}

// At a small screen's size the area moves only for a focus the user moved:
// not for the focus hopping while an event chosen with Down is totalled,
// not when the program comes back to the front, and a window opens showing
// its top.
TEST_F(ScreenSizes, TheAreaStaysWhereTheUserLeftIt) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    QScrollBar *bar = main_->mdiArea()->verticalScrollBar();
    for (const char *item : {"mnuScrutineer", "mnuCompetition", "mnuScrutineerPrem"}) {
        main_->menuItem(QLatin1String(item))->trigger();
        QApplication::processEvents();
        EXPECT_EQ(bar->value(), bar->minimum()) << item << " opens showing its top";
    }
    QPointer<QWidget> w = main_->openWindow(QStringLiteral("FrmScrutPrem"));
    ASSERT_TRUE(w);
    auto *events = w->findChild<QListWidget *>(QStringLiteral("LstGroup"));
    events->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const int top = bar->value();
    trtest::pressKey(events, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(events->currentRow(), 0);
    EXPECT_EQ(bar->value(), top) << "an event chosen with Down";
    EXPECT_EQ(QApplication::focusWidget(), events);

    // The user scrolls to the bottom; another program comes in front and goes.
    bar->setValue(bar->maximum());
    const int scrolled = bar->value();
    QWidget other;
    other.resize(200, 100);
    ASSERT_TRUE(trtest::activate(&other));
    other.close();
    ASSERT_TRUE(trtest::activate(main_.get()));
    EXPECT_EQ(QApplication::focusWidget(), events);
    EXPECT_EQ(bar->value(), scrolled) << "the program back in front";
}

// Each scrutineering window from its menu, its event chosen, the places of
// a tie decided: the overall result grid shows whole, without a scroll bar,
// every column that decided a place (the graded number and place; the
// three-judge place, number, points and the tie-break's dances won, dance
// points and judges' placings), the name taking the width they leave; and
// the three-judge grid shows the dance points of the tied dancers.
TEST_F(ScreenSizes, TheOverallResultGridsShowWhatDecidedThePlaces) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    tr::Database &d = db();
    for (int n = 1; n <= 8; ++n) {
        for (int dance = 1; dance <= 10; ++dance)
            d.exec(QStringLiteral("INSERT INTO comp_judges_results (competition_id, group_id, dance_id, competitor_id, "
                                  "points_awarded1) VALUES (?, 'G1', ?, ?, ?)"),
                   {comp_, dance, n, 90 - n});
        // Dancers 1 and 2 each win two dances: their points tie, and the
        // judges' placings of the dances break it.
        for (const char *event : {"P1", "C1"})
            for (int dance = 1; dance <= 4; ++dance) {
                QList<int> m{80 - n, 70 + n, 80 - n};
                if (n == 1)
                    m = dance <= 2 ? QList<int>{95, 95, 95} : QList<int>{85, 85, 85};
                else if (n == 2)
                    m = dance <= 2 ? QList<int>{85, 95, 85} : QList<int>{95, 95, 94};
                d.exec(QStringLiteral("INSERT INTO judges_results (competition_id, group_id, dance_id, competitor_id, "
                                      "points_awarded1, points_awarded2, points_awarded3) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {comp_, QLatin1String(event), dance, n, m[0], m[1], m[2]});
            }
    }
    const struct {
        const char *item, *window, *grid;
        QStringList deciding;
    } windows[] = {
        {"mnuCompetition", "FrmScrutComp", "GrdOR", {"Num", "Place"}},
        {"mnuScrutineerPrem", "FrmScrutPrem", "GrdHR", {"Place", "Num", "Pts", "Wins", "DPts", "JPl"}},
        {"mnuScrutineer", "FrmScrutChamp", "GrdHR", {"Place", "Num", "Pts", "Wins", "DPts", "JPl"}},
    };
    for (const auto &k : windows) {
        SCOPED_TRACE(k.window);
        main_->menuItem(QLatin1String(k.item))->trigger();
        QApplication::processEvents();
        QPointer<QWidget> w = main_->openWindow(QLatin1String(k.window));
        ASSERT_TRUE(w);
        trtest::clickRow(w->findChild<QListWidget *>(QStringLiteral("LstGroup")), 0);
        QApplication::processEvents();
        auto *grid = w->findChild<QTableWidget *>(QLatin1String(k.grid));
        ASSERT_TRUE(grid);
        ASSERT_GE(grid->rowCount(), 6);
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
        QStringList headings;
        for (int c = 0; c < grid->columnCount(); ++c)
            headings << grid->horizontalHeaderItem(c)->text();
        EXPECT_EQ(headings.mid(0, k.deciding.size()), k.deciding);
        EXPECT_EQ(headings.last(), QStringLiteral("Name"));
        for (int c = 0; c < k.deciding.size(); ++c) {
            SCOPED_TRACE(k.deciding[c].toStdString());
            EXPECT_LE(grid->columnViewportPosition(c) + grid->columnWidth(c), grid->viewport()->width())
                << "the column whole in view";
            EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << "its heading shown whole";
            const QFontMetrics fm(grid->font());
            for (int r = 0; r < grid->rowCount(); ++r)
                EXPECT_GE(grid->columnWidth(c), fm.horizontalAdvance(grid->item(r, c)->text()) + 6)
                    << "row " << r << " shown whole";
        }
        EXPECT_LT(grid->columnViewportPosition(int(headings.size()) - 1) + 40, grid->viewport()->width())
            << "room for the name";
        if (headings.contains(QStringLiteral("DPts"))) {
            const int dpts = int(headings.indexOf(QStringLiteral("DPts")));
            for (int r : {0, 1}) {
                const QString num = grid->item(r, 1)->text();
                EXPECT_EQ(grid->item(r, dpts)->text(),
                          d.scalar(QStringLiteral("SELECT total_dance_points FROM highland_results WHERE "
                                                  "competition_id = ? AND group_id = ? AND competitor_id = ?"),
                                   {comp_, QLatin1String(QLatin1String(k.window) == "FrmScrutPrem" ? "P1" : "C1"), num.toInt()})
                              .toString())
                    << "the dance points of a tied dancer";
                EXPECT_FALSE(grid->item(r, dpts)->text().isEmpty());
            }
            EXPECT_TRUE(grid->item(2, dpts)->text().isEmpty()) << "no tie to break";
        }
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
        QApplication::processEvents();
    }
    EXPECT_TRUE(msgs.shown().empty()) << msgs.last()->text.toStdString();
}
