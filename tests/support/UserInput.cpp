#include "UserInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

namespace trtest {

void pressKey(QWidget *w, int key, Qt::KeyboardModifiers mods, const QString &text) {
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &up);
}

void clickRow(QListWidget *list, int row) {
    QListWidgetItem *item = list->item(row);
    if (!item)
        return;
    list->scrollToItem(item);
    const QPointF at = list->visualItemRect(item).center();
    const QPointF global = list->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
}

bool activate(QWidget *window) {
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
    return QApplication::activeWindow() == window;
}

QList<QWidget *> tabThrough(QWidget *window) {
    QList<QWidget *> visited;
    if (!activate(window))
        return visited;
    QWidget *first = QApplication::focusWidget();
    for (QWidget *w = window->nextInFocusChain(); !first && w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible()) {
            w->setFocus(Qt::TabFocusReason);
            first = QApplication::focusWidget();
        }
    for (QWidget *w = first; w && visited.size() < 200;) {
        visited << w;
        pressKey(w, Qt::Key_Tab);
        QWidget *next = QApplication::focusWidget();
        if (next == first || next == w)
            break;
        w = next;
    }
    return visited;
}

} // namespace trtest
