#pragma once
// Writing the program settings: each change goes to the single row of
// system_settings at once. Callers copy the value into the module-wide
// state once the write has succeeded.

#include "platform/Database.h"

#include <QString>

namespace tr::app {

enum class SettingFlag { JudgesPoints, ShowAddress, AutoSave, JudgesOrder };

// Stores 1 for on, 0 for off.
void Write_Setting_Flag(Database &db, SettingFlag flag, bool on);
// check_mode: 0 none, 1 write cross-check files.
void Write_Check_Mode(Database &db, int mode);
// locale: 0 UK, 1 International.
void Write_Locale(Database &db, int locale);
// check_dir: the folder of the other computer's cross-check files, at most
// kCheckDirMaxLength characters (the column's CHECK refuses a longer one).
inline constexpr int kCheckDirMaxLength = 100;
void Write_Check_Dir(Database &db, const QString &folder);

// This computer's cross-check folder: a choice of this computer, not of the
// competition, so it lives in the user's settings file (section Settings,
// key OwnCompareFolder), not in the database. Empty: the data folder's
// "Compare". Its pair in the database, check_dir, is the other computer's.
inline constexpr const char *kOwnCompareFolderKey = "Settings/OwnCompareFolder";
QString Read_Own_Check_Dir();
// Throws tr::Failure naming the settings file when it can't be written.
void Write_Own_Check_Dir(const QString &folder);

} // namespace tr::app
