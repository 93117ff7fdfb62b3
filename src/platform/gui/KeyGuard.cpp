#include "platform/gui/KeyGuard.h"

#include "platform/Pause.h"
#include "platform/gui/WidgetTreeWatch.h"

#include <QAbstractButton>
#include <QDialog>
#include <QKeyEvent>
#include <QShortcutEvent>
#include <QSet>
#include <QStringList>

#include <optional>

namespace tr::gui {

namespace {

// The keys of one modal window. A key counts only from a press seen after
// the window could be read; until then its presses, its repeats and its
// release are dropped, so they neither answer the window nor reach the one
// under it, which the modal window holds off while it shows.
class KeyGuard final : public QObject {
public:
    explicit KeyGuard(QWidget &modal) : QObject(&modal), modal_(&modal) {
        setObjectName(QLatin1String(kName));
        // A window it opens while it runs (a question, "Properties", a
        // list's popup) is guarded the same way.
        watch_ = new WidgetTreeWatch(&modal, this, [](QWidget *inside) { guardKeys(*inside); });
        restart();
    }
    static constexpr const char *kName = "keyGuard";

    // Only the window's answers answer it (a question).
    void answersOnly(std::function<void()> tell) {
        question_ = true;
        tell_ = std::move(tell);
    }
    int taken() const { return taken_; }
    const QStringList &typed() const { return typed_; }

    // From now on, as a window shown anew.
    void restart() {
        ms_ = keyClockInstalled() ? kKeyGuardMs : pauseMs(kKeyGuardMs);
        from_ = keyClockNow();
        stale_.clear();
        counted_.clear();
        presses_ = KeyPresses();
        burstAt_.reset();
        taken_ = 0;
        typed_.clear();
        wordEnded_ = true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::Show:
            // Counted from when the user can see it; asked before the
            // filters its own controls installed since (a list's popup
            // takes Escape in its own).
            if (watched == modal_) {
                watch_->askFirst();
                restart();
            }
            break;
        case QEvent::ShortcutOverride: // asked before a press may trigger a shortcut
            if (!pressCounts(*static_cast<QKeyEvent *>(event)))
                return drop(event);
            break;
        case QEvent::KeyPress:
            if (!pressCounts(*static_cast<QKeyEvent *>(event)))
                return drop(event);
            // A question's own letter presses its button at once, not a
            // moment later as the toolkit shows the press: the keys typed on
            // after the answer go to the window under it, not to the question.
            if (QAbstractButton *answer = answerOf(*static_cast<QKeyEvent *>(event))) {
                answer->click();
                return drop(event);
            }
            break;
        case QEvent::KeyRelease:
            if (!releaseCounts(*static_cast<QKeyEvent *>(event)))
                return drop(event);
            break;
        case QEvent::Shortcut: // a button's mnemonic, Alt+N
            if (inGuard())
                return drop(event);
            // Pressed at once, as its letter alone is.
            if (auto *button = qobject_cast<QAbstractButton *>(watched);
                question_ && button && button->isEnabled() && !static_cast<QShortcutEvent *>(event)->isAmbiguous()) {
                button->click();
                return drop(event);
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool inGuard() const { return keyClockNow() - from_ < ms_; }

    // The same press may be asked more than once (the shortcut's question,
    // then the press; a press a widget passes up to its parent): a key's
    // first answer holds until its release.
    bool pressCounts(const QKeyEvent &e) {
        const quint32 key = keyOf(e);
        if (counted_.contains(key))
            return true; // pressed after the guard: its repeats are the user's too
        if (stale_.contains(key))
            return false; // held from before or set aside: a repeat
        if (!presses_.acts(e)) {
            stale_.insert(key);
            return false;
        }
        // Pressed unread, typed on from such a key, or typing where only an
        // answer answers: set aside, and the typing goes on from it. Once a
        // question caught typing, only its own letters answer it: a Return
        // or a Space after any stop, however long, is still the typing's.
        if (inGuard() || inBurst(e) || (question_ && (isTyping(e) || (taken_ > 0 && !answersCaught(e))))) {
            stale_.insert(key);
            ++taken_;
            note(e);
            burstAt_ = keyTime(e);
            if (tell_)
                tell_();
            return false;
        }
        counted_.insert(key);
        return true;
    }

    // Pressed less than a held key's wait after the last key set aside: the
    // same typing, however long it has run (a key's time unknown goes on
    // with none).
    bool inBurst(const QKeyEvent &e) const {
        const std::optional<qint64> at = keyTime(e);
        return burstAt_ && at && *at >= *burstAt_ && *at - *burstAt_ < kRepeatDelayMs;
    }

    // What answers a question that caught typing: its own letter, with Alt
    // or without, not typed on in the burst (inBurst); Alt, Shift or Ctrl
    // alone, the start of Alt+Y; Ctrl+C, its copy. Enter, Space, Tab and
    // Escape don't: each is as likely the next row of the sheet.
    bool answersCaught(const QKeyEvent &e) const {
        return isModifier(e) || e.matches(QKeySequence::Copy) ||
               (!(e.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && ownLetter(e));
    }
    static bool isModifier(const QKeyEvent &e) {
        switch (e.key()) {
        case Qt::Key_Alt: case Qt::Key_AltGr: case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Meta:
            return true;
        default:
            return false;
        }
    }
    // The visible button whose own letter `e` is, or none.
    QAbstractButton *ownLetter(const QKeyEvent &e) const {
        for (QAbstractButton *b : modal_->findChildren<QAbstractButton *>()) {
            const QKeySequence own = b->shortcut();
            if (b->isVisible() && !own.isEmpty() && own[0].key() == Qt::Key(e.key()))
                return b;
        }
        return nullptr;
    }
    // What the keys set aside typed, word by word: Enter, Tab, Space or a
    // key that types nothing ends a word (the desk's numbers, a row's marks).
    void note(const QKeyEvent &e) {
        if (!typesCharacter(e)) {
            wordEnded_ = true;
            return;
        }
        if (wordEnded_)
            typed_ << QString();
        typed_.back() += e.text();
        wordEnded_ = false;
    }
    // A key that types a character of its own, with no Ctrl, Alt or Meta:
    // a digit, a letter, a sign.
    static bool typesCharacter(const QKeyEvent &e) {
        const QString text = e.text();
        return !(e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !text.isEmpty() &&
               text.front().isPrint() && !text.front().isSpace();
    }

    // A key that types and is no answer of the question: a digit, a letter
    // no button has for its own, or such a key with Alt or Ctrl (Alt+2 meant
    // for the window under the box). Alt, Shift and Ctrl alone are the start
    // of Alt+Y and go on; so does Ctrl+C, the box's own copy of its text.
    bool isTyping(const QKeyEvent &e) const {
        if (isModifier(e) || ownLetter(e))
            return false;
        if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return !e.matches(QKeySequence::Copy) && e.key() != Qt::Key_Tab && e.key() != Qt::Key_Backtab;
        return typesCharacter(e);
    }
    // The button of a question whose own letter `e` is (with no Ctrl, Alt or
    // Meta, as the box itself answers it), or none.
    QAbstractButton *answerOf(const QKeyEvent &e) const {
        if (!question_ || (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return nullptr;
        QAbstractButton *b = ownLetter(e);
        return b && b->isEnabled() ? b : nullptr;
    }
    bool releaseCounts(const QKeyEvent &e) {
        const quint32 key = keyOf(e);
        if (e.isAutoRepeat())
            return counted_.contains(key);
        if (counted_.remove(key))
            return true;
        // Held from before or set aside: its next press counts,
        // unless it comes with this release, as a repeat does.
        stale_.remove(key);
        presses_.see(e);
        return false;
    }

    // Accepted, so that a shortcut's question stops the shortcut and no
    // widget passes the key up.
    static bool drop(QEvent *event) {
        event->accept();
        return true;
    }

    QWidget *modal_;
    WidgetTreeWatch *watch_ = nullptr;
    int ms_ = 0;
    qint64 from_ = 0;
    QSet<quint32> stale_;
    QSet<quint32> counted_;
    KeyPresses presses_;
    // When the last key the guard set aside was pressed.
    std::optional<qint64> burstAt_;
    // A question: only its answers answer it.
    bool question_ = false;
    std::function<void()> tell_;
    // The presses it took from the user, none of which reached a window,
    // and what they typed.
    int taken_ = 0;
    QStringList typed_;
    bool wordEnded_ = true;
};

KeyGuard *guardOf(const QWidget &modal) {
    return static_cast<KeyGuard *>(
        modal.findChild<QObject *>(QLatin1String(KeyGuard::kName), Qt::FindDirectChildrenOnly));
}

} // namespace

void guardKeys(QWidget &modal) {
    // A window shown again keeps its one guard.
    if (KeyGuard *guard = guardOf(modal))
        guard->restart();
    else
        new KeyGuard(modal);
}

void guardQuestion(QWidget &box, std::function<void()> tell) {
    guardKeys(box);
    guardOf(box)->answersOnly(std::move(tell));
}

int keysTaken(const QWidget &modal) {
    const KeyGuard *guard = guardOf(modal);
    return guard ? guard->taken() : 0;
}

QStringList wordsTaken(const QWidget &modal) {
    const KeyGuard *guard = guardOf(modal);
    return guard ? guard->typed() : QStringList();
}

int execGuarded(QDialog &dialog) {
    guardKeys(dialog);
    return dialog.exec();
}

} // namespace tr::gui
