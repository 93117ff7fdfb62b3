#pragma once
// What the check buttons of the scrutineering windows run: compares the
// window's event with the other computer's cross-check file and shows the
// outcome. A graded check shows the first difference in the differences
// report; a three-judge check (premierships and championships) says
// "!!! NO MATCH !!!" and hands the difference back to the window that asked,
// which alone shows it.

#include "crosscheck/CompareResults.h"

#include <QString>

class QWidget;

namespace tr::crosscheck {

// OwnFolder: the check folder is one this computer writes its own files
// into; nothing was compared. NoPeerFile: nothing read (no folder, a folder
// this account may not enter, or no file of the name; the message says which).
enum class CheckOutcome { Match, Differ, NoPeerFile, OwnFolder, Failed };

// What one check found. The two texts describe a three-judge difference as
// this computer and the other one see it; they are empty for any other
// outcome, and for a graded check, whose difference is on its sheet.
struct CheckFound {
    CheckOutcome outcome = CheckOutcome::Failed;
    QString localText;
    QString remoteText;
};

// The event a check compares: the calling window's competition and event,
// and the event's text, which names the other computer's file.
struct CheckedEvent {
    int competitionId = 0;
    QString competitionName;
    QString eventCode;
    QString eventText;
    // The names the window shows its dances by (an event's own names),
    // keyed by the text of the dance's id; the check's texts use them.
    DanceNames danceNames;
};

// Reads the file from Setting_Check_Dir (relative to Data_Folder)
// and this computer's placings of the event through a connection of its own;
// refuses to when that folder is one this computer writes into
// (foldersWrittenInto).
// Nothing is kept between checks: each caller gets its own result.
CheckFound checkResults(const CheckedEvent &event, CheckKind kind, QWidget *parent);

} // namespace tr::crosscheck
