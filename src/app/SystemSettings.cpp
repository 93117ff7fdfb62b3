/*
 * Stores program settings. The database ones each go in by a one-column UPDATE of system_settings,
 * run inside its own committed transaction. This computer's own cross-check folder goes to the
 * user's settings file instead.
 */
#include "app/SystemSettings.h"

#include "platform/Settings.h"

namespace tr::app {

namespace {

// The UPDATEs carry no WHERE, so each touches every row; the table's single row keeps that to one
// value. If exec throws, tx leaves scope without commit being called.
void writeColumn(Database &db, const QString &sql, const QVariant &value) {
    Transaction tx(db);
    db.exec(sql, {value});
    tx.commit();
}

} // namespace

void Write_Setting_Flag(Database &db, SettingFlag flag, bool on) {
    QString sql;
    // The flag picks only the column name; the bound value is the same 0 or 1 for each.
    switch (flag) {
    case SettingFlag::JudgesPoints: sql = QStringLiteral("UPDATE system_settings SET judges_points = ?"); break;
    case SettingFlag::ShowAddress: sql = QStringLiteral("UPDATE system_settings SET show_address = ?"); break;
    case SettingFlag::AutoSave: sql = QStringLiteral("UPDATE system_settings SET auto_save = ?"); break;
    case SettingFlag::JudgesOrder: sql = QStringLiteral("UPDATE system_settings SET judges_order = ?"); break;
    }
    writeColumn(db, sql, on ? 1 : 0);
}

void Write_Check_Mode(Database &db, int mode) {
    writeColumn(db, QStringLiteral("UPDATE system_settings SET check_mode = ?"), mode);
}

void Write_Locale(Database &db, int locale) {
    writeColumn(db, QStringLiteral("UPDATE system_settings SET locale = ?"), locale);
}

void Write_Check_Dir(Database &db, const QString &folder) {
    writeColumn(db, QStringLiteral("UPDATE system_settings SET check_dir = ?"), folder);
}

QString Read_Own_Check_Dir() {
    const SettingsStore store;
    // The value read is turned to text; callers take an empty result as the data folder's
    // "Compare".
    return store.value(QLatin1String(kOwnCompareFolderKey)).toString();
}

void Write_Own_Check_Dir(const QString &folder) {
    SettingsStore store;
    store.setValue(QLatin1String(kOwnCompareFolderKey), folder);
    // The sync result is checked so a failed write surfaces as a Failure naming the file rather
    // than passing silently.
    if (store.syncPrivately() != QSettings::NoError)
        throw Failure(QStringLiteral("Unable to write the settings file ") + store.fileName());
}

} // namespace tr::app
