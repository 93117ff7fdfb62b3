#include "ui/forms/ChoiceList.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace tr::ui {

ChoiceList::ChoiceList(QWidget *parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void ChoiceList::focusInEvent(QFocusEvent *event) {
    const bool hadCurrent = currentIndex().isValid();
    {
        // The toolkit makes the first row current here; nobody hears of it.
        const QSignalBlocker quiet(this);
        QListWidget::focusInEvent(event);
    }
    if (!hadCurrent && currentIndex().isValid()) {
        // ...and it goes again: a row current but not highlighted would be
        // chosen by Enter unseen, and Down would skip it.
        const QSignalBlocker quiet(this);
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

void ChoiceList::keyPressEvent(QKeyEvent *event) {
    const int before = currentRow();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (before < 0) {
            QListWidget::keyPressEvent(event); // nothing to choose: the window may use it
            return;
        }
        event->accept();
        choose(before);
        return;
    }
    QListWidget::keyPressEvent(event);
    const int after = currentRow();
    if (after >= 0 && after != before)
        choose(after);
    else
        highlight(after); // Space or Ctrl+Space leave the chosen row highlighted
}

void ChoiceList::mousePressEvent(QMouseEvent *event) {
    if (pressed_ == Qt::NoButton) {
        pressed_ = event->button();
        heldRow_ = currentRow();
    }
    QListWidget::mousePressEvent(event);
}

void ChoiceList::mouseDoubleClickEvent(QMouseEvent *event) {
    // Comes in place of the second press; its release adds nothing to the
    // first click's choice.
    if (pressed_ == Qt::NoButton) {
        pressed_ = event->button();
        heldRow_ = currentRow();
        secondClick_ = true;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void ChoiceList::mouseReleaseEvent(QMouseEvent *event) {
    QListWidget::mouseReleaseEvent(event);
    if (event->button() != pressed_)
        return;
    const bool second = secondClick_;
    pressed_ = Qt::NoButton;
    secondClick_ = false;
    const QModelIndex at = indexAt(event->position().toPoint());
    const bool onRow = event->button() == Qt::LeftButton && at.isValid() && (at.flags() & Qt::ItemIsEnabled);
    if (!onRow)
        highlight(heldRow_); // a drag off the rows or another button chooses nothing
    else if (second && at.row() == heldRow_)
        highlight(at.row());
    else
        choose(at.row());
}

void ChoiceList::highlight(int row) {
    const QSignalBlocker quiet(this);
    setCurrentRow(row);
}

void ChoiceList::choose(int row) {
    highlight(row);
    emit chosen(row);
}

} // namespace tr::ui
