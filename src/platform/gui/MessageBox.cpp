#include "platform/gui/MessageBox.h"

#include "platform/Pause.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace tr::gui {

namespace {

Answerer &hook() {
    static Answerer h;
    return h;
}

QMessageBox::Icon toQt(Icon i) {
    switch (i) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQt(Buttons b) {
    switch (b) {
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::Ok: break;
    }
    return QMessageBox::Ok;
}

Answer show(Message m, QWidget *parent) {
    if (m.title.isEmpty())
        m.title = QString::fromLatin1(kProgramTitle);
    if (hook())
        return hook()(m);
    QMessageBox box(toQt(m.icon), m.title, m.text, toQt(m.buttons), parent ? parent : QApplication::activeWindow());
    if (m.buttons == Buttons::YesNo)
        box.setEscapeButton(QMessageBox::No);
    if (m.autoCloseMs > 0) {
        QPointer<QMessageBox> p(&box);
        QTimer::singleShot(pauseMs(m.autoCloseMs), &box, [p] {
            if (p)
                p->accept();
        });
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Ok: return Answer::Ok;
    default: break;
    }
    return m.buttons == Buttons::YesNo ? Answer::No : (m.buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel);
}

} // namespace

Answer message(const QString &text, const QString &title, Icon icon, Buttons buttons, QWidget *parent) {
    return show(Message{text, title, icon, buttons, 0}, parent);
}

void selfClosingConfirmation(const QString &text, int ms, QWidget *parent) {
    show(Message{text, QStringLiteral("Confirmation"), Icon::Information, Buttons::Ok, ms > 0 ? ms : 1}, parent);
}

void setAnswerer(Answerer answerer) { hook() = std::move(answerer); }

ScriptedMessages::ScriptedMessages() {
    setAnswerer([this](const Message &m) {
        shown_.push_back(m);
        if (!queue_.empty()) {
            Answer a = queue_.front();
            queue_.pop_front();
            return a;
        }
        if (hasDefault_)
            return default_;
        return m.buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    });
}

ScriptedMessages::~ScriptedMessages() { setAnswerer(nullptr); }

bool ScriptedMessages::sawText(const QString &text) const {
    for (const Message &m : shown_)
        if (m.text == text)
            return true;
    return false;
}

} // namespace tr::gui
