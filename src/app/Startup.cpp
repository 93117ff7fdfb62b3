/*
 * Readies the database at start. It sets the folder and key state, recovers a stopped compaction,
 * opens the file, runs the caller's afterOpen hook, upgrades the schema, reads settings into the
 * Setting_* state, stamps the update time, closes the connection and compacts. Each stage turns
 * its exception into a StartupResult status and message and stops there; compaction runs only
 * after the connection is closed.
 */
#include "app/Startup.h"

#include "app/State.h"
#include "db/Compaction.h"
#include "db/Schema.h"
#include "db/Upgrade.h"
#include "platform/Folders.h"

#include <exception>

namespace tr::app {

QString Open_Failure_Message(const QString &dataFolder) {
    return QStringLiteral("Unable to open database ") + joinPath(dataFolder, QLatin1String(db::kDatabaseFile));
}

// Reads the first row only. A value counts as on only when it is numerically 1, so NULL and every
// other value are off.
void Read_Settings(Database &db) {
    const auto row = db.queryOne(QStringLiteral(
        "SELECT judges_points, check_mode, check_dir, show_address, auto_save, judges_order, locale "
        "FROM system_settings"));
    if (!row)
        throw DbError(QStringLiteral("The settings row of system_settings is missing"));
    auto isOne = [](const QVariant &v) { return !v.isNull() && v.toDouble() == 1.0; };
    const Row &r = *row;
    Setting_Judges_Points = isOne(r["judges_points"]);
    Setting_Show_Address = isOne(r["show_address"]);
    Setting_Auto_Save = isOne(r["auto_save"]);
    Setting_Judges_Order = isOne(r["judges_order"]);
    // Locale is 0 only for a stored numeric zero; NULL or any other value gives 1.
    Setting_Locale = (!r["locale"].isNull() && r["locale"].toDouble() == 0.0) ? 0 : 1;
    // A NULL or non-numeric mode means "no cross-check files".
    bool ok = false;
    // trimmed() lets " 2 " read as 2; when toInt fails, ok stays false and the mode falls to 0.
    const int mode = r["check_mode"].isNull() ? 0 : r["check_mode"].toString().trimmed().toInt(&ok);
    Setting_Check_Mode = qint16(ok ? mode : 0);
    Setting_Check_Dir = r["check_dir"].isNull() ? QString() : r["check_dir"].toString();
}

void Stamp_Last_Update(Database &db) {
    // The time comes from SQLite's clock in local time.
    db.exec(QStringLiteral("UPDATE database_info SET last_update = datetime('now','localtime')"));
}

StartupResult Prepare_Database(const QString &dataFolder, const QString &key, const std::function<void()> &afterOpen) {
    Setting_Judges_Points = false;
    // The state is set before any file is touched, so later steps see this folder and key even
    // when the open fails.
    Db_Password = key;
    Data_Folder = dataFolder;
    Compare_Base_Folder = Data_Folder;

    // A compaction that stopped between its two renames left the data under the
    // backup's and the copy's names: finish it so the open below finds it.
    try {
        db::Recover_Compaction(dataFolder, key);
    } catch (const std::exception &) {
        // The files stay as they are; the open below reports the missing database.
    }

    const QString path = joinPath(dataFolder, QLatin1String(db::kDatabaseFile));
    std::optional<Database> db;
    try {
        // Any open failure becomes OpenFailed with only the path; the exception's text is not
        // kept.
        db.emplace(Database::open(path, key));
    } catch (const std::exception &) {
        return {StartupStatus::OpenFailed, Open_Failure_Message(dataFolder)};
    }

    // Runs only after a successful open and before anything is written.
    if (afterOpen)
        afterOpen();

    try {
        // The upgrade runs first so the settings are read from the current schema.
        db::Upgrade_Schema(*db, db::Get_Db_Version(*db), dataFolder);
        Read_Settings(*db);
        Stamp_Last_Update(*db);
    } catch (const std::exception &e) {
        return {StartupStatus::Failed,
                QStringLiteral("The database %1 could not be prepared: %2").arg(path, QString::fromUtf8(e.what()))};
    }
    db->close();

    try {
        // Compaction takes the folder and key rather than this connection. Its failure is reported
        // as Failed even though the upgrade and stamp have already been written.
        db::Compact_Database(dataFolder, key);
    } catch (const std::exception &e) {
        return {StartupStatus::Failed,
                QStringLiteral("The database %1 could not be compacted: %2").arg(path, QString::fromUtf8(e.what()))};
    }
    // The default result: Ready, an empty message and keyRefused false.
    return {};
}

} // namespace tr::app
