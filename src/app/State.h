#pragma once
// Module-wide state: what passes between windows. Only windows and start-up
// touch it; logic functions take what they need as arguments.
//
// The current competition is a choice handed to the next window opened: a
// window takes it once, when it loads (ui::ChildWindow), and from then on
// works on that competition whatever is made current later. The current
// event and dance hand a choice on in the same way.

#include <QString>

namespace tr::app {

extern qint16 Current_Competition_Id;   // 0 = none chosen
extern QString Current_Competition_Name;
extern QString Current_Competition_Date;
extern QString Current_Group_Id;        // event code last chosen for scrutineering or reports
extern qint16 Current_Dance_Id;         // 0 = none (-99 in the premiership window)

// Makes competition `id` current for the windows opened from now on; 0 and
// empty texts for none.
void Make_Competition_Current(int id, const QString &name, const QString &date);

extern QString Data_Folder;             // ends in "/"
extern QString Db_Password;
extern QString Html_Base_Folder;        // where results pages go; empty = Data_Folder, kept for the run

extern bool Setting_Judges_Points;
extern bool Setting_Show_Address;
extern bool Setting_Auto_Save;
extern qint16 Setting_Check_Mode;       // 0 none, 1 write cross-check files
extern bool Setting_Judges_Order;       // surname first
// The pair of cross-check folders: this computer reads the other computer's
// files from Setting_Check_Dir and writes its own, for the other to read,
// into Setting_Own_Check_Dir (a choice of this computer kept in the user's
// settings file; empty = Data_Folder's "Compare").
extern QString Setting_Check_Dir;
extern QString Setting_Own_Check_Dir;
extern qint16 Setting_Locale;           // 0 UK, 1 International

// The folder a copy was last written into from the cross-check file
// window: the graded Create File offers it again (no other writer writes
// there) until this computer's folder is chosen again. Empty = none this
// run. Read and set only through crosscheck/forms/RunFolders.h.
extern QString Last_Compare_Folder;

// Full path of the competition database in Data_Folder.
QString Database_Path();

// Every value above back to the state of a new run, before start-up (tests
// use it between cases).
void Reset_State();

} // namespace tr::app
