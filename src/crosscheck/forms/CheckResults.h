#pragma once
// What the check buttons of the scrutineering windows run: compares the
// window's event with the other computer's cross-check file and shows the
// outcome. "Comp" (graded) shows the first difference in the differences
// report; "Champ" (premierships and championships) puts it into
// Compare_Local_Text and Compare_Remote_Text and says "!!! NO MATCH !!!".

#include <QString>

class QWidget;

namespace tr::crosscheck {

enum class CheckOutcome { Match, Differ, NoPeerFile, Failed };

// The event a check compares: the calling window's competition and event,
// and the event's text, which names the other computer's file.
struct CheckedEvent {
    int competitionId = 0;
    QString competitionName;
    QString eventCode;
    QString eventText;
};

// Reads the file from Setting_Check_Dir (relative to Compare_Base_Folder)
// and this computer's placings of the event through a connection of its own.
CheckOutcome Check_Results(const CheckedEvent &event, const QString &kind, QWidget *parent);

} // namespace tr::crosscheck
