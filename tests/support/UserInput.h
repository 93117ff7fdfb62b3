#pragma once
// The user's keys and clicks, delivered to widgets as the toolkit delivers
// them, so windows are tested the way they are worked.
#include <QList>
#include <QString>
#include <Qt>

class QListWidget;
class QWidget;

namespace trtest {

// One key pressed and released on `w`.
void pressKey(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString());

// A left click on `row` of `list`: press and release on the row.
void clickRow(QListWidget *list, int row);

// Shows `window` and makes it the active one, so focus changes are delivered.
// False when the platform would not activate it.
bool activate(QWidget *window);

// Shows and activates `window`, then presses Tab on the widget with the focus
// until the focus comes round again (or stops moving). Returns the widgets
// that had the focus, in order, the first included.
QList<QWidget *> tabThrough(QWidget *window);

} // namespace trtest
