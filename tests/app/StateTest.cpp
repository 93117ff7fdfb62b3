/*
 * Gives every module-wide value in tr::app something other than its start value, calls
 * Reset_State, then checks each value by name, so a failure says which one was left behind. The
 * competition's id, name and date are set together through Make_Competition_Current; the rest are
 * assigned directly.
 */
#include "app/State.h"

#include <gtest/gtest.h>

using namespace tr::app;

// Every module-wide value, changed, goes back to a new run's: a value left
// over from one test would reach the next.
TEST(State, ResetPutsEveryValueBack) {
    Make_Competition_Current(7, QStringLiteral("Cowal"), QStringLiteral("28 Aug"));
    Current_Group_Id = QStringLiteral("U12");
    Current_Dance_Id = 3;
    Data_Folder = QStringLiteral("/tmp/data/");
    Db_Password = QStringLiteral("secret");
    Html_Base_Folder = QStringLiteral("/tmp/html");
    // Every flag is set true, so the reset has to bring each one back to false.
    Setting_Judges_Points = Setting_Show_Address = Setting_Auto_Save = Setting_Judges_Order = true;
    Setting_Check_Mode = 1;
    Setting_Check_Dir = QStringLiteral("/tmp/check");
    Setting_Own_Check_Dir = QStringLiteral("/tmp/own");
    Setting_Locale = 1;
    Last_Compare_Folder = QStringLiteral("/tmp/last");

    Reset_State();

    // Each name is paired with its result, so the loop reports any value that was not reset by its
    // own name instead of by a bare boolean.
    const struct {
        const char *name;
        bool reset;
    } values[] = {
        {"Current_Competition_Id", Current_Competition_Id == 0},
        {"Current_Competition_Name", Current_Competition_Name.isEmpty()},
        {"Current_Competition_Date", Current_Competition_Date.isEmpty()},
        {"Current_Group_Id", Current_Group_Id.isEmpty()},
        {"Current_Dance_Id", Current_Dance_Id == 0},
        {"Data_Folder", Data_Folder.isEmpty()},
        {"Db_Password", Db_Password.isEmpty()},
        {"Html_Base_Folder", Html_Base_Folder.isEmpty()},
        {"Setting_Judges_Points", !Setting_Judges_Points},
        {"Setting_Show_Address", !Setting_Show_Address},
        {"Setting_Auto_Save", !Setting_Auto_Save},
        {"Setting_Check_Mode", Setting_Check_Mode == 0},
        {"Setting_Judges_Order", !Setting_Judges_Order},
        {"Setting_Check_Dir", Setting_Check_Dir.isEmpty()},
        {"Setting_Own_Check_Dir", Setting_Own_Check_Dir.isEmpty()},
        {"Setting_Locale", Setting_Locale == 0},
        {"Last_Compare_Folder", Last_Compare_Folder.isEmpty()},
    };
    for (const auto &v : values)
        EXPECT_TRUE(v.reset) << v.name;
}
