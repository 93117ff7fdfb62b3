#pragma once
// Typing over the marks a dance holds is asked about before it goes into
// the marks grid: a secretary who types a sheet's marks without first
// choosing its dance would otherwise put them all over the dance shown.
// The question comes once the typing has reached the grid's first row, on
// the first edit that changes a stored mark; typing into empty cells, or
// correcting a mark further down, asks nothing. Yes lets the typing go on
// until the marks are stored or shown again; No drops that one edit. When a
// key closed the edit (Enter, Tab, an arrow) and more keys were typed on
// while the question was up, those went nowhere: the edit is dropped on Yes
// too and the cursor stays on its cell, so the typing goes on from the row
// it asked about.

#include <QString>
#include <QStringList>

#include <vector>

namespace tr::scrut {

class TypingOver {
public:
    // The grid shows the stored marks (a dance shown, or its marks just
    // stored): its data rows' cells, column 0 first. Asks afresh.
    void stored(std::vector<QStringList> cells);
    // An accepted edit about to go into data row `row` (0-based), column
    // `col`: true when the user is to be asked first.
    bool asks(int row, int col, const QString &text);
    // The user's answer: Yes lets the typing go on over the stored marks.
    void answered(bool typeOver) { allowed_ = typeOver; }

private:
    std::vector<QStringList> stored_;
    bool fromFirstRow_ = false;
    bool allowed_ = false;
};

} // namespace tr::scrut
