#include "db/Schema.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString path = tr::dataFolder(true) + QLatin1String(tr::db::kDatabaseFile);
    try {
        tr::Database db = tr::Database::open(path, tr::databasePassword());
        out << "Database version " << db.scalar(QStringLiteral("SELECT db_version FROM database_info")).toString()
            << "\n";
    } catch (const tr::DbError &) {
        QTextStream(stderr) << "Unable to open database " << path << "\n";
        return 1;
    }
    return 0;
}
