#pragma once
// The three judge lists of a three-judge window (LstJudge1 to LstJudge3):
// each lists the competition's judges; choosing one stores the judge in that
// place of the dance at once and heads the marks grid's column with the name.

#include "platform/Database.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QComboBox;
class QWidget;

namespace tr::scrut::threejudge {

class ThreeJudgeMarksEditor;

class ThreeJudgeLists : public QObject {
    Q_OBJECT
public:
    // What the lists act on when a judge is chosen; no database, or an event
    // the window only shows: nothing is stored.
    struct Dance {
        tr::Database *db = nullptr;
        int competitionId = 0;
        QString eventCode;
        int danceId = 0;
        bool stores = true;
    };

    // The lists are children of `frame` (Frame3 "Select Judge").
    ThreeJudgeLists(QWidget *frame, ThreeJudgeMarksEditor *marks, std::function<Dance()> current);

    QComboBox *list(int place) const { return lists_[size_t(place - 1)]; }

    // Load_Judges: every judge of the competition in each list.
    void load(tr::Database &db, int competitionId, bool surnameFirst);
    // No judge shown (no dance shown); nothing stored.
    void clearSelection();
    // Show_Judge_Names: the assigned judges' names in the grid headings, and
    // each list showing its place's judge (none without one); nothing stored.
    void showNames();
    void setEnabled(bool on);
    // The judge at `index` of list `place` was chosen; the window connects
    // each list's change here, under its one guard, which tells a failed store.
    void chosen(int place, int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:

    std::array<QComboBox *, 3> lists_{};
    ThreeJudgeMarksEditor *marks_;
    std::function<Dance()> current_;
    bool filling_ = false;
};

} // namespace tr::scrut::threejudge
