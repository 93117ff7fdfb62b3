#pragma once
// The marks grid of the three-judge windows (premiership and championship):
// one row per competitor with the three judges' marks of one dance, the
// floating editor over the current cell with the marks' key tables, the
// number search box, and the write-back through the marks logic.
//
// USAGE
//   marks_ = new ThreeJudgeMarksEditor(frame5, this);  // MSFlexGrid1 + txtEdit in frame5, frm_no in the window
//   marks_->searchFrame()->setGeometry(...);
//   connect(marks_, &ThreeJudgeMarksEditor::editStarted, ...);   // the window's changed flag
//   marks_->load(Load_Marks_Rows(...));                          // false: no rows (the window disables itself)
//   marks_->setJudgeHeading(place, name);
//   Save_And_Place_Dance(db, ..., marks_->edits(), progress);    // CellRefused: marks_->editor()->showRefusal(...)
// The grid's column 0 is the competitor's number, 1 to 3 the hidden key,
// 4 to 6 judges 1 to 3; the cursor stays in the mark columns.

#include "scrutineer/threejudge/ThreeJudgeMarks.h"

#include <QObject>
#include <QString>

#include <vector>

class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace tr::ui {
class GridEditor;
}

namespace tr::scrut::threejudge {

class ThreeJudgeGrid;

class ThreeJudgeMarksEditor : public QObject {
    Q_OBJECT
public:
    // The grid fills `gridParent`; the search frame `frm_no` is a child of `window`.
    ThreeJudgeMarksEditor(QWidget *gridParent, QWidget *window);
    ~ThreeJudgeMarksEditor() override;

    tr::ui::GridEditor *editor() const { return editor_; }
    QTableWidget *grid() const;
    QLineEdit *txtEdit() const;
    QGroupBox *searchFrame() const { return searchFrame_; }
    QLineEdit *searchBox() const { return searchBox_; }

    // readValues: fills the grid with the rows, headings "Num" and "Judge 1"
    // to "Judge 3". False (and nothing changed) when there are no rows.
    bool load(const std::vector<MarksRow> &rows);
    // Empties the grid, headings included.
    void clear();
    int rowCount() const; // data rows
    void setJudgeHeading(int place, const QString &name);
    QString judgeHeading(int place) const;
    // The competitor numbers of the data rows, in grid order.
    QStringList numbers() const;
    // The data rows' keys and mark texts, for the write-back.
    std::vector<MarksEdit> edits() const;

    // The mark columns' widths: a third each of the grid's width less 1000 twips.
    void fitMarkColumns();

    // The number search box.
    void toggleSearch();
    void hideSearch();
    bool searchShown() const;
    // Enter in the box: the first row whose number is exactly the text.
    void searchNumber();

    // Enter in a judge list: row 1, judge 1's column, the keys there.
    void gotoFirstMark();
    // The same, the keys left where they are.
    void firstMarkCurrent();

    // startEdit of the marks: "*" goes to the number search box.
    void startEdit(const QString &text, bool caretAtEnd);

signals:
    // An edit was started or a cell emptied: the window's marks have changed.
    void edited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ThreeJudgeGrid;
    bool key(QKeyEvent *e, bool inEditor);
    bool gridKey(QKeyEvent *e);
    bool editorKey(QKeyEvent *e);
    void moveDown();
    void moveUp();
    void enterMove();
    void keepInMarkColumns();
    // Each judge's name whole in its heading: broken between words onto as
    // many lines as the column's width needs, the heading growing with them.
    void wrapJudgeHeadings();

    tr::ui::GridEditor *editor_;
    QGroupBox *searchFrame_;
    QLineEdit *searchBox_;
    std::vector<MarksRow> rows_;
};

} // namespace tr::scrut::threejudge
