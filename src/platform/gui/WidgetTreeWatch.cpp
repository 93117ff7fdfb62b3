#include "platform/gui/WidgetTreeWatch.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QListView>
#include <QScrollBar>
#include <QTabBar>
#include <QWidget>

namespace tr::gui {

namespace {

// Controls whose value the wheel changes; a scroll bar only scrolls.
bool wheelChangesValue(const QObject *o) {
    return qobject_cast<const QComboBox *>(o) || qobject_cast<const QAbstractSpinBox *>(o) ||
           qobject_cast<const QTabBar *>(o) ||
           (qobject_cast<const QAbstractSlider *>(o) && !qobject_cast<const QScrollBar *>(o));
}

// A key that types a letter, a digit or a sign into a list or a combo box:
// the toolkit would search its rows for the text and choose the row found.
// Space (a combo box's popup, a row's highlight) is not one.
bool searchesRows(const QObject *o, const QKeyEvent &e) {
    const auto *combo = qobject_cast<const QComboBox *>(o);
    if (!qobject_cast<const QListView *>(o) && !(combo && !combo->isEditable()))
        return false;
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = e.text();
    return !text.trimmed().isEmpty() && text.at(0).isPrint();
}

bool inside(const QWidget *w, const QWidget *f) { return f && (f == w || w->isAncestorOf(f)); }

// Tab or a click still give it the focus.
void takeNoFocusFromWheel(QWidget *w) {
    if (w->focusPolicy() == Qt::WheelFocus)
        w->setFocusPolicy(Qt::StrongFocus);
}

} // namespace

WidgetTreeWatch::WidgetTreeWatch(QWidget *root, QObject *filter, WindowInside windowInside)
    : QObject(root), filter_(filter), windowInside_(std::move(windowInside)) {
    add(root);
}

void WidgetTreeWatch::add(QWidget *w) {
    if (!filter_ || watched_.contains(w))
        return;
    watched_.insert(w);
    connect(w, &QObject::destroyed, this, [this](QObject *gone) {
        watched_.remove(gone);
        windowsInside_.remove(gone);
    });
    w->installEventFilter(this); // for the widgets added to it later
    w->installEventFilter(filter_);
    takeNoFocusFromWheel(w);
    for (QObject *c : w->children())
        addChild(c);
}

void WidgetTreeWatch::addChild(QObject *c) {
    if (!c->isWidgetType())
        return;
    auto *w = static_cast<QWidget *>(c);
    if (!w->isWindow()) {
        add(w);
        return;
    }
    if (windowInside_ && !windowsInside_.contains(w)) {
        windowsInside_.insert(w);
        connect(w, &QObject::destroyed, this, [this](QObject *gone) { windowsInside_.remove(gone); });
        windowInside_(w);
    }
}

void WidgetTreeWatch::askFirst() {
    if (!filter_)
        return;
    for (QObject *w : std::as_const(watched_))
        w->installEventFilter(filter_);
}

WidgetTreeWatch::Mover WidgetTreeWatch::moverOf(const QWidget *to, Qt::FocusReason why) const {
    if (programMovesKeys_ || toolkitMovesKeys_)
        return Mover::Program;
    switch (why) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        return Mover::Key;
    case Qt::MouseFocusReason:
        return Mover::Click;
    case Qt::OtherFocusReason:
        return keyDown_ ? Mover::Key : Mover::Program;
    case Qt::PopupFocusReason:
        // Back from a list's popup: a choice made there leaves the list no
        // wheel; back from a menu, the keys are as they were.
        if (qobject_cast<const QComboBox *>(to) || to != focused_)
            return Mover::Program;
        return focusedBy_;
    default:
        // The window opened, or came back to the front.
        return Mover::Program;
    }
}

bool WidgetTreeWatch::takesWheel(const QWidget *control) const {
    return focused_ && focusedBy_ != Mover::Program && inside(control, focused_) &&
           inside(control, QApplication::focusWidget());
}

void WidgetTreeWatch::noteUnused(const QKeyEvent &e) {
    if (!unusedTyping_ || e.isAutoRepeat())
        return; // a key acts on its press: its repeats typed nothing more
    if (unusedWordEnded_)
        unusedTyped_ += QLatin1Char(' ');
    unusedWordEnded_ = false;
    unusedTyped_ += e.text();
    constexpr qsizetype kMostShown = 40;
    if (unusedTyped_.size() > kMostShown)
        unusedTyped_ = QStringLiteral("…") + unusedTyped_.right(kMostShown - 1);
    unusedTyping_(unusedTyped_);
}

bool WidgetTreeWatch::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
        // A widget made with its parent says so as it is made; one moved in
        // from elsewhere once it is polished.
        addChild(static_cast<QChildEvent *>(event)->child());
        break;
    case QEvent::Polish:
        // A control sets its own focus policy after its parent was told of
        // it: by the time it is polished for showing, that is done.
        takeNoFocusFromWheel(static_cast<QWidget *>(watched));
        break;
    case QEvent::ShortcutOverride: // asked before the press: seen though a filter takes the press
        keyDown_ = true;
        // Another key where the keys are (not a parent it passes up to) ends a word typed unused.
        if (watched == focused_ && !searchesRows(watched, *static_cast<QKeyEvent *>(event)))
            unusedWordEnded_ = !unusedTyped_.isEmpty();
        break;
    case QEvent::KeyPress:
        keyDown_ = true;
        // A list chooses on a click, Enter or an arrow key alone: a mark
        // typed into the event list by mistake loads no other event.
        if (searchesRows(watched, *static_cast<QKeyEvent *>(event))) {
            noteUnused(*static_cast<QKeyEvent *>(event));
            return true;
        }
        break;
    case QEvent::KeyRelease:
        if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
            keyDown_ = false;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        keyDown_ = false;
        break;
    case QEvent::FocusOut: {
        // The toolkit takes the keys off a control hidden or switched off
        // after it is so, and gives them to the next under Tab's reason.
        auto *w = static_cast<QWidget *>(watched);
        const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
        if ((why == Qt::TabFocusReason || why == Qt::BacktabFocusReason) && (!w->isVisible() || !w->isEnabled()))
            toolkitMovesKeys_ = true;
        // The keys went to another window (a box, a popup): the key down
        // now is released there, unseen here.
        if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason)
            keyDown_ = false;
        break;
    }
    case QEvent::FocusIn: {
        auto *w = static_cast<QWidget *>(watched);
        const Mover by = moverOf(w, static_cast<QFocusEvent *>(event)->reason());
        focused_ = w;
        focusedBy_ = by;
        unusedTyped_.clear();
        unusedWordEnded_ = false;
        toolkitMovesKeys_ = false;
        if (arrived_)
            arrived_(w, by);
        break;
    }
    case QEvent::Wheel:
        if (wheelChangesValue(watched) && !takesWheel(static_cast<QWidget *>(watched))) {
            // Ignored, so the toolkit passes it on to the parent.
            event->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace tr::gui
