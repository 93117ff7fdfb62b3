#pragma once
// The premiership and championship window tests' common fixture: a
// competition with events, dancers and their three judges' marks, and the
// window's event list and marks grid driven as the user would.

#include "SetupFixtures.h"

#include "crosscheck/CompareFile.h"
#include "platform/NumberFormat.h"
#include "scrutineer/threejudge/forms/ThreeJudgeMarksEditor.h"
#include "ui/forms/GridEditor.h"
#include "UserInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QTableWidget>

namespace trtest {

template <class W> class ThreeJudgeWindowFixture : public WindowFixture<W> {
protected:
    // Opens `competition`, its compare files in the test folder; events are
    // of `category` unless told.
    void openEvents(const QString &competition, const QString &category) {
        comp = this->openCompetition(competition, false);
        tr::app::Data_Folder = this->folder();
        category_ = category;
    }

    void event(const QString &code, const QString &age, const QString &title, int order,
               const QString &category = QString()) {
        this->db().exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, "
                                       "category, championship_title, orderby, no_overall_prizes) "
                                       "VALUES (?, ?, ?, ?, ?, ?, 6)"),
                        {comp, age, code, category.isEmpty() ? category_ : category, title, order});
    }
    // Dancers `from` to `to` entered in `code`; with marks, each has the same
    // three marks in dances 1 to 4.
    void dancers(const QString &code, int from, int to, bool withMarks = true) {
        for (int n = from; n <= to; ++n) {
            this->db().exec(QStringLiteral("INSERT OR IGNORE INTO competitors (competition_id, competitor_id, "
                                           "forename, surname, registered) VALUES (?, ?, 'Ann', ?, 1)"),
                            {comp, n, QStringLiteral("No%1").arg(n)});
            this->db().exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                                           "VALUES (?, ?, ?)"),
                            {comp, n, code});
            if (withMarks)
                for (int d = 1; d <= 4; ++d)
                    marksRow(code, d, n, 100 - n);
        }
    }
    void marksRow(const QString &code, int dance, int competitor, const QVariant &m) {
        this->db().exec(QStringLiteral("INSERT INTO judges_results (competition_id, group_id, dance_id, "
                                       "competitor_id, points_awarded1, points_awarded2, points_awarded3) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                        {comp, code, dance, competitor, m, m, m});
    }
    QStringList query(const QString &sql, const tr::Params &p = {}) {
        return queryRows(this->db(), sql, p, [](const QVariant &v) { return tr::formatValue(v); });
    }
    void choose(int row) { trtest::clickRow(this->template control<QListWidget>("LstGroup"), row); }
    QTableWidget *grid() { return this->window_->marks()->grid(); }
    tr::ui::GridEditor *ge() { return this->window_->marks()->editor(); }
    // One key to the widget that has it, as the user would press it.
    void key(QWidget *w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString()) {
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods, text);
        QApplication::sendEvent(w, &release);
    }
    void key(QWidget *w, int k, const QString &text) { key(w, k, Qt::NoModifier, text); }
    // Types a mark into a cell as the user would, ending with Enter.
    void typeMark(int row, int col, const QString &text) {
        grid()->setFocus();
        ge()->setCurrent(row, col);
        QWidget *target = grid();
        for (QChar c : text) {
            key(target, c.toUpper().unicode(), QString(c));
            target = this->window_->marks()->txtEdit();
        }
        key(target, Qt::Key_Return, QStringLiteral("\r"));
    }
    W &openShown() {
        auto &w = this->openWindow();
        w.show();
        w.activateWindow();
        return w;
    }

    // Opens the window as the secretary does and tabs through it: the event
    // list takes the focus but chooses nothing, so no event loads, nothing is
    // asked and no row is written.
    void expectOpeningAndTabbingChooseNothing() {
        const std::string stored = trtest::databaseText(this->db());
        const QString current = tr::app::Current_Group_Id;
        auto &w = openShown();
        auto *list = this->template control<QListWidget>("LstGroup");
        ASSERT_TRUE(trtest::tabThrough(&w).contains(list));
        EXPECT_EQ(list->currentRow(), -1);
        EXPECT_TRUE(list->selectedItems().isEmpty());
        EXPECT_EQ(tr::app::Current_Group_Id, current);
        EXPECT_FALSE(this->control("Cmd_Scrut")->isEnabled());
        EXPECT_TRUE(this->messages_.shown().empty());
        EXPECT_EQ(trtest::databaseText(this->db()), stored);
    }
    // With a mark typed into the event of row 0 (of two), the list takes the
    // focus without a question and keeps that event highlighted; Down then
    // chooses the second event, asking first.
    void expectFocusKeepsUnsavedMarks(const QString &secondCode) {
        auto *list = this->template control<QListWidget>("LstGroup");
        choose(0);
        typeMark(1, 4, QStringLiteral("50"));
        ASSERT_TRUE(this->window_->changed());
        this->messages_.clear();
        grid()->setFocus();
        list->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(list->hasFocus());
        EXPECT_TRUE(this->messages_.shown().empty());
        EXPECT_EQ(list->selectedItems().size(), 1);
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_TRUE(this->window_->changed());

        this->messages_.answer(tr::gui::Answer::No);
        trtest::pressKey(list, Qt::Key_Down);
        ASSERT_EQ(this->messages_.shown().size(), 1u);
        EXPECT_EQ(this->messages_.shown()[0].text, QStringLiteral("Do you want to save your changes? "));
        EXPECT_EQ(tr::app::Current_Group_Id, secondCode);
        EXPECT_EQ(list->selectedItems().value(0), list->item(1));
    }
    int comp = 0;

private:
    QString category_;
};

} // namespace trtest
