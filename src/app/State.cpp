/*
 * Defines the module-wide values declared in the header, each starting at zero, false or empty,
 * and the helpers that set or derive them. Make_Competition_Current writes the three competition
 * values together. Database_Path derives the database's path from Data_Folder, so it gives a full
 * path only once start-up has set that folder. Reset_State puts every value back to its starting
 * state.
 */
#include "app/State.h"

#include "db/Schema.h"

namespace tr::app {

qint16 Current_Competition_Id = 0;
QString Current_Competition_Name;
QString Current_Competition_Date;
QString Current_Group_Id;
qint16 Current_Dance_Id = 0;

QString Data_Folder;
QString Db_Password;
QString Html_Base_Folder;

bool Setting_Judges_Points = false;
bool Setting_Show_Address = false;
bool Setting_Auto_Save = false;
qint16 Setting_Check_Mode = 0;
bool Setting_Judges_Order = false;
QString Setting_Check_Dir;
QString Setting_Own_Check_Dir;
qint16 Setting_Locale = 0;

QString Last_Compare_Folder;

void Make_Competition_Current(int id, const QString &name, const QString &date) {
    // The int is narrowed to the variable's 16-bit type.
    Current_Competition_Id = qint16(id);
    Current_Competition_Name = name;
    Current_Competition_Date = date;
}

// Plain concatenation with no separator added: this relies on Data_Folder ending in "/", and an
// empty Data_Folder gives the bare file name.
QString Database_Path() { return Data_Folder + QLatin1String(db::kDatabaseFile); }

void Reset_State() {
    Current_Competition_Id = 0;
    Current_Competition_Name.clear();
    Current_Competition_Date.clear();
    // Unlike Make_Competition_Current, this also clears the current event and dance.
    Current_Group_Id.clear();
    Current_Dance_Id = 0;
    Setting_Judges_Points = false;
    Setting_Show_Address = false;
    Setting_Auto_Save = false;
    Setting_Check_Mode = 0;
    Setting_Judges_Order = false;
    Setting_Check_Dir.clear();
    Setting_Own_Check_Dir.clear();
    Setting_Locale = 0;
    Data_Folder.clear();
    Db_Password.clear();
    Html_Base_Folder.clear();
    Last_Compare_Folder.clear();
}

} // namespace tr::app
