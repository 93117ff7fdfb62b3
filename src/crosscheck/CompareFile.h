#pragma once
// The cross-check file: an event's placings as TAB-separated lines for the
// other computer. The lines are built in one place so that the comparison
// rebuilds exactly what the writer wrote.
//
// This header holds the file: its lines, its name in a folder
// (Compare_File_In, Compare_File_Path) and its one writer, each given the
// folders it works in. Which folders those are (how a setting names one, the
// folder every writer writes into, the graded Create File's copy folder, the
// folders a check refuses) is CompareFolders.h's.

#include "platform/Database.h"
#include "platform/Failure.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace tr::crosscheck {

// Whose placings a cross-check file holds and a check compares: a graded
// event's, or the three-judge lines of a premiership or championship.
enum class CheckKind { Graded = 1, ThreeJudge = 2 };

// The lines of one event, without line ends. Three-judge: every judge's
// placing ("2", dancer, placing, dance, judge slot), then the placed dancers
// of each dance ("1", dancer, placing and tie, dance). Graded: "1", dancer,
// placing, dance.
QStringList Compare_File_Lines(Database &db, CheckKind kind, int competitionId, const QString &groupId);

// `folder`/`name`.cmp, the name made fit for a file name by the rule every
// file name follows (so both computers name an event's file alike) and
// unable to lead out of the folder; a name with nothing left is refused
// (tr::Failure). Serves the files written and the peer's file read.
QString Compare_File_In(const QString &folder, const QString &name);

// `baseFolder`/Compare/`name`.cmp, as above.
QString Compare_File_Path(const QString &baseFolder, const QString &name);

// Thrown when an event's cross-check file would have the name of another
// event's file; what() names both events.
class CompareFileClash : public Failure {
public:
    using Failure::Failure;
};

// Thrown when this computer's cross-check folder is not there (a shared
// folder not mounted), is no folder or can't be looked at; what() names it
// and says which (ownFolderProblem).
class CompareFolderMissing : public Failure {
public:
    using Failure::Failure;
};

// The text an event is listed by, which names its cross-check file: a
// championship's or premiership's name, a blank and its title; any other
// event's name.
QString Compare_Event_Text(const QString &category, const QVariant &name, const QVariant &title);

// Refuses (CompareFileClash) the file of the event `groupId`, named by
// `name`, when another event of the competition has a file of the same name
// (the case of letters aside: the folder may be shared with a system that
// ignores it) and comes before it by code: that event keeps the file, so
// neither computer writes or reads one event's placings as the other's.
void Check_Compare_File_Owner(Database &db, int competitionId, const QString &groupId, const QString &name);

// Writes `lines` (Windows-1252, CR LF after each) to Compare_File_Path,
// creating the "Compare" folder and replacing an earlier file whole. Where
// the file really lands decides its modes: in the data folder (`baseFolder`)
// the user's alone; through a "Compare" that is a link or a mount point, the
// usual modes (the umask's, or the earlier file's). Returns the path written.
QString Write_Compare_Lines(const QString &baseFolder, const QString &name, const QStringList &lines);

// Writes `lines` the same way to `folder`/`name`.cmp, a folder the user chose
// (it must exist). The name is made safe as above; the modes follow where
// the file lands, as above, `dataFolder` being the data folder. Returns the
// path written.
QString Write_Compare_Lines_To(const QString &folder, const QString &name, const QStringList &lines,
                               const QString &dataFolder);

// The one writer of an event's file: opens its own connection to
// `baseFolder`'s database (the data folder), refuses a file another event
// owns (Check_Compare_File_Owner), builds the lines and closes the
// connection. The file goes into `ownFolder`, the folder this computer writes
// into (Write_Compare_Lines_To; it must exist: CompareFolderMissing names it),
// or when that is empty or the data folder's "Compare" (tr::sameFolder)
// into that folder, made when missing (Write_Compare_Lines). Failures
// throw (DbError, tr::Failure).
QString Write_Compare_File(CheckKind kind, const QString &name, const QString &baseFolder, const QString &key,
                           int competitionId, const QString &groupId, const QString &ownFolder = QString());

} // namespace tr::crosscheck
