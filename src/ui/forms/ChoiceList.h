#pragma once
// A list on which only the user chooses.
//
// Qt makes a list's first row current when the list takes the keyboard
// focus, and windows fill and set their lists in code; neither is a choice,
// yet a window acting on "current row changed" acts on both. A ChoiceList
// emits `chosen` only for the user's own choice:
//   - a click on a row (also on the row already chosen, as a click always
//     chose; the second click of a double click adds nothing);
//   - Enter on the highlighted row;
//   - a key that moves the highlight: the arrows, Page Up and Down, Home,
//     End. A typed letter or digit never reaches it (its window's watch,
//     gui::WidgetTreeWatch).
// Taking the focus highlights nothing and leaves no row current, so Tab
// passes through the list without a choice and the first arrow key then
// chooses the first row. A mouse press or drag that ends off the rows puts
// the highlight back on the row chosen before. The chosen row stays
// highlighted; a window that refuses a choice highlights its loaded row
// again with setCurrentRow, which chooses nothing.

#include <QListWidget>

namespace tr::ui {

class ChoiceList : public QListWidget {
    Q_OBJECT
public:
    explicit ChoiceList(QWidget *parent = nullptr);

signals:
    void chosen(int row);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void highlight(int row);
    void choose(int row);

    Qt::MouseButton pressed_ = Qt::NoButton;
    int heldRow_ = -1;       // the row highlighted when the mouse was pressed
    bool secondClick_ = false;
};

} // namespace tr::ui
