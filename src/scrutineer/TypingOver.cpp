/*
 * Asks before typing over stored marks, using the stored cells and two flags that stored clears.
 */
#include "scrutineer/TypingOver.h"

namespace tr::scrut {

void TypingOver::stored(std::vector<QStringList> cells) {
    stored_ = std::move(cells);
    fromFirstRow_ = false;
    allowed_ = false;
}

bool TypingOver::asks(int row, int col, const QString &text) {
    if (allowed_ || row < 0 || row >= int(stored_.size()))
        return false;
    // Reaching row 0 arms the question for later edits on any row.
    if (row == 0)
        fromFirstRow_ = true;
    if (!fromFirstRow_)
        return false;
    const QString was = stored_[size_t(row)].value(col).trimmed();
    // "d" over "D" is the same mark.
    return !was.isEmpty() && was.compare(text.trimmed(), Qt::CaseInsensitive) != 0;
}

} // namespace tr::scrut
