#pragma once
// Every message box of the program goes through here, so tests can answer
// them and read what was shown instead of clicking real dialogs.

#include "platform/gui/KeyGuard.h"

#include <QString>
#include <QtGlobal>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QFont;
class QGridLayout;
class QMessageBox;
class QRect;
class QWidget;

namespace tr::gui {

enum class Icon { None, Information, Exclamation, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

struct Message {
    QString text;
    QString title; // as shown: an untitled box shows "Tallyreel"
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    bool noIsDefault = false; // Enter answers No: the question is about losing something
    bool escapeKeeps = false; // Escape answers Cancel, not No: No would lose unsaved changes
};

// The program's own title, shown on boxes without a title of their own.
inline const char *kProgramTitle = "Tallyreel";

// What the scrutineering windows and their sheets say when an action fails.
inline constexpr const char *kUpdateErrorText = "There has been an error udating this result. Please retry!";
inline constexpr const char *kValidationErrorTitle = "Validation Error";

// Shows a box and returns the button chosen (Escape/close gives Cancel, or No
// for a Yes/No box). Its keys are guarded (guardQuestion): keys typed ahead
// for the window, or a key held down, never answer it unread, and a key
// that is none of its answers never does (the box then says, on a line of
// its own under its text, `lblKeysSetAside`, what it set aside and that
// only a button's letter answers it now); a click on its buttons answers
// at once. Every button has a letter: OK is O, Cancel C.
Answer message(const QString &text, const QString &title = QString(), Icon icon = Icon::None,
               Buttons buttons = Buttons::Ok, QWidget *parent = nullptr);

inline bool askYesNo(const QString &text, const QString &title, QWidget *parent = nullptr) {
    return message(text, title, Icon::Question, Buttons::YesNo, parent) == Answer::Yes;
}

// A Yes/No question whose default button is No. `keysTaken`, when given,
// is set to the keys typed into it that answered nothing (gui::keysTaken).
Answer askDefaultNo(const QString &text, const QString &title, Icon icon = Icon::Question, QWidget *parent = nullptr,
                    int *keysTaken = nullptr);

// The question before unsaved changes would be lost, "Do you want to save
// your changes? " with Yes and No. Escape, or closing the box, keeps the
// window and its changes as they are (Cancel); only No throws them away.
Answer askSaveChanges(QWidget *parent = nullptr);

// The box `message` shows, not yet shown: at least as wide as its title
// needs (titleWidth), so a title bar never cuts it.
std::unique_ptr<QMessageBox> makeBox(const Message &m, QWidget *parent = nullptr);
int titleWidth(const QString &title, const QFont &font);
// A text too tall for the screen's available `area` goes into a box of its
// own that scrolls, so the message box and its buttons stay on the screen.
void scrollLongText(QMessageBox &box, QGridLayout &grid, const QRect &area);

// Test hook: while installed, boxes are not shown; each is recorded and
// answered by the hook.
using Answerer = std::function<Answer(const Message &)>;
void setAnswerer(Answerer answerer);

// Scripted answers for tests: records every box; answers from the queue,
// then with the default (Ok for OK boxes, Yes otherwise).
class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages &) = delete;
    ScriptedMessages &operator=(const ScriptedMessages &) = delete;

    void answer(Answer a) { queue_.push_back(a); }
    void setDefault(Answer a) { default_ = a; hasDefault_ = true; }
    const std::vector<Message> &shown() const { return shown_; }
    const Message *last() const { return shown_.empty() ? nullptr : &shown_.back(); }
    bool sawText(const QString &text) const;
    void clear() { shown_.clear(); }
    // Runs as each box is shown, before it is answered: what a window shows
    // while its box is read.
    void whileShown(std::function<void(const Message &)> look) { whileShown_ = std::move(look); }

private:
    std::function<void(const Message &)> whileShown_;
    std::deque<Answer> queue_;
    std::vector<Message> shown_;
    Answer default_ = Answer::Ok;
    bool hasDefault_ = false;
};

} // namespace tr::gui
