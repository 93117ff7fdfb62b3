/*
 * Builds and drives the three judge combo boxes of a three-judge window. The constructor creates
 * them under the frame, load fills each with the competition's judges, and chosen stores a user's
 * pick through Assign_Judge for whatever dance current_ returns at that moment, then puts the name
 * in the marks grid's heading. Every index change made by code (load, clearSelection, showNames)
 * runs with filling_ raised, so chosen ignores the change signals it causes and nothing is stored.
 * Return or Enter in any list moves the keys to the grid's first mark cell.
 */
#include "scrutineer/threejudge/forms/ThreeJudgeLists.h"

#include "scrutineer/premiership/JudgeAssignment.h"
#include "scrutineer/threejudge/forms/ThreeJudgeMarksEditor.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace tr::scrut::threejudge {

using namespace tr::scrut::premiership;

ThreeJudgeLists::ThreeJudgeLists(QWidget *frame, ThreeJudgeMarksEditor *marks, std::function<Dance()> current)
    : QObject(frame), marks_(marks), current_(std::move(current)) {
    for (int k = 1; k <= 3; ++k) {
        auto *box = new QComboBox(frame);
        box->setObjectName(QStringLiteral("LstJudge%1").arg(k));
        box->setToolTip(QStringLiteral("Select Judge %1").arg(k));
        lists_[size_t(k - 1)] = box;
        // The filter sees each list's keys before the combo box does; eventFilter takes Return and
        // Enter from them.
        box->installEventFilter(this);
    }
}

void ThreeJudgeLists::load(tr::Database &db, int competitionId, bool surnameFirst) {
    const auto judges = Judge_List(db, competitionId, surnameFirst);
    filling_ = true;
    for (QComboBox *box : lists_) {
        box->clear();
        for (const JudgeEntry &j : judges)
            box->addItem(j.text, j.judgeId);
        // Index -1 shows no judge; because filling_ is set, the change signal this emits returns
        // at once in chosen.
        box->setCurrentIndex(-1);
    }
    filling_ = false;
}

void ThreeJudgeLists::clearSelection() {
    filling_ = true;
    for (QComboBox *box : lists_)
        box->setCurrentIndex(-1);
    filling_ = false;
}

void ThreeJudgeLists::setEnabled(bool on) {
    for (QComboBox *box : lists_)
        box->setEnabled(on);
}

void ThreeJudgeLists::chosen(int place, int index) {
    if (filling_)
        return;
    // Any user change, even one to no judge, hides the number search box before the index is
    // looked at.
    marks_->hideSearch();
    if (index < 0)
        return;
    const Dance d = current_();
    // With no database, or for an event the window only shows, nothing is stored and the heading
    // keeps its text.
    if (!d.db || !d.stores)
        return;
    const QString name = Assign_Judge(*d.db, d.competitionId, d.eventCode, d.danceId, place,
                                      list(place)->itemData(index).toInt());
    marks_->setJudgeHeading(place, name);
}

void ThreeJudgeLists::showNames() {
    const Dance d = current_();
    if (!d.db)
        return;
    const auto judges = Assigned_Judges(*d.db, d.competitionId, d.eventCode, d.danceId);
    for (int k = 1; k <= 3; ++k)
        if (!judges[size_t(k - 1)].name.isEmpty())
            marks_->setJudgeHeading(k, judges[size_t(k - 1)].name);
    // Each list shows the judge its place holds, as the heading does; none
    // for a place without one. Showing stores nothing.
    filling_ = true;
    for (int k = 1; k <= 3; ++k)
        list(k)->setCurrentIndex(list(k)->findData(judges[size_t(k - 1)].judgeId));
    filling_ = false;
}

bool ThreeJudgeLists::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) &&
            std::find(lists_.begin(), lists_.end(), watched) != lists_.end()) {
            marks_->gotoFirstMark();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tr::scrut::threejudge
