#pragma once
// The result cross-check: this computer's stored placings of an event against
// the file the other computer wrote for it, line by line up to the first
// difference. This computer's lines come from the writer's own line builder
// (crosscheck/CompareFile.h), so equal results give equal text.

#include "crosscheck/CompareFile.h"
#include "platform/Database.h"
#include "platform/Report.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>

namespace tr::crosscheck {

// The other computer's lines: the file's text split at each line end (CR LF,
// or LF alone). A file ending in a line end gives an empty last piece; the
// last piece never takes part in the walk.
QStringList Split_Compare_Text(const QString &text);

// A real cross-check file is under 50 KB: a file larger than this is not one
// and is refused before it is read.
inline constexpr qint64 kMaxPeerCompareBytes = 4 * 1024 * 1024;

// The dance names of this computer, keyed by the text of their id.
using DanceNames = std::map<QString, QString>;

// Reads the other computer's file and splits it as Split_Compare_Text does,
// checking each line that takes part in the walk on the way: a line kind of
// 1 (a dance placing, 4 fields) or 2 (a judge's placing, 5 fields), no
// control character but TAB, and a dance this computer has. A file whose
// last line has no line end was cut short (a copy interrupted) and is
// refused as incomplete rather than read as a shorter list. Throws
// tr::Failure naming the file, the line and what was expected.
QStringList Read_Peer_Compare_File(const QString &path, const DanceNames &dances);

// The walk over both lists, each without its last entry.
struct CompareWalk {
    enum class Outcome { Match, Differ, LocalLonger, RemoteLonger };
    Outcome outcome = Outcome::Match;
    int local = -1;  // index of this computer's line reported, or -1
    int remote = -1; // index of the other computer's line reported, or -1
};
CompareWalk Walk_Compare_Lines(const QStringList &local, const QStringList &remote);

// One side of a reported difference.
struct CompareSide {
    QString dance;   // the dance's name
    QString number;  // competitor number
    QString placing;
    QString judge;   // judges' row only
};

struct CompareResult {
    // OwnFolder: the folder read is one this computer writes into, so
    // nothing was compared. Nothing read either when the folder is not there
    // (NoPeerFolder), this account may not enter it (PeerFolderUnreadable),
    // or it holds no file of the name (NoPeerFile).
    enum class Outcome { Match, Differ, NoPeerFile, NoPeerFolder, PeerFolderUnreadable, OwnFolder };
    Outcome outcome = Outcome::Match;
    CompareWalk walk;
    bool judgesRow = false; // the difference fills the judges' row, else the dance-result row
    CompareSide local, remote;
    QString peerFile;       // the file read (or looked for)
    QDateTime peerWritten;  // when the file read was last written
};

// "Remote file written " and the file's date and time in the system's
// general form, so an old file left from before shows.
QString Peer_Written_Text(const CompareResult &result);

// Where the other computer's file of `eventText` is looked for: `checkDir`
// (Setting_Folder_Path: relative to `baseFolder` unless absolute), the
// event text made safe for a file name, ".cmp". Throws tr::Failure for a name that can't be one.
QString Peer_Compare_File(const QString &baseFolder, const QString &checkDir, const QString &eventText);

// Compares and describes the first difference. When `peerFile` lies in
// one of `ownFolders` (tr::sameFolder), the folders this computer writes its
// own files into, nothing is read: the outcome is OwnFolder. A difference
// names its dance as `shownNames` has it (the names the asking window shows, keyed by the text
// of the dance's id), else as this computer's dances do. Any
// failure (a file too large, cut short or unreadable, a line
// Read_Peer_Compare_File refuses, a difference between a judge's placing
// here and a dance placing there) throws with its cause; nothing is written.
CompareResult Compare_Results(Database &db, int competitionId, const QString &groupId, const QString &peerFile,
                              CheckKind kind, const QStringList &ownFolders, const DanceNames &shownNames = {});

// The differences report ------------------------------------------------

tr::report::Layout Differences_Report_Layout();

struct DifferencesInputs {
    int competitionId = 0;
    QString competitionName;
    QString eventText;
    QString machineName;
};
void Fill_Differences_Report(Database &db, tr::report::Report &report, const CompareResult &result,
                             const DifferencesInputs &in);

// The five-line texts the three-judge windows show: caption, then "Dance: ",
// "Judge: ", "No: " and "Place: " with their values.
QString Compare_Side_Text(const QString &caption, const CompareSide &side);

} // namespace tr::crosscheck
