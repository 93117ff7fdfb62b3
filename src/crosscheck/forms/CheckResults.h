#pragma once
// What the check buttons of the scrutineering windows run: compares the
// current event with the other computer's cross-check file and shows the
// outcome. "Comp" (graded) shows the first difference in the differences
// report; "Champ" (premierships and championships) puts it into
// Compare_Local_Text and Compare_Remote_Text and says "!!! NO MATCH !!!".

#include <QString>

class QWidget;

namespace tr::crosscheck {

enum class CheckOutcome { Match, Differ, NoPeerFile, Failed };

// Reads the file from Setting_Check_Dir (relative to Compare_Base_Folder)
// and this computer's placings of Current_Competition_Id and
// Current_Group_Id through a connection of its own.
CheckOutcome Check_Results(const QString &eventText, const QString &kind, QWidget *parent);

} // namespace tr::crosscheck
