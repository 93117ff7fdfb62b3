// tallyreel-newdb [FOLDER]: creates an empty competition database, as an
// installer would. Never touches an existing file.
#include "db/Schema.h"
#include "platform/Folders.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    // Accepts no argument or exactly one folder. A single argument starting with '-' is treated as
    // an option rather than a folder, and is rejected with exit code 2.
    if (args.size() > 2 || (args.size() == 2 && args[1].startsWith(QLatin1Char('-')))) {
        err << "usage: tallyreel-newdb [FOLDER]\n";
        return 2;
    }
    try {
        // Without a folder argument, the folder comes from tr::dataFolder(true).
        const QString folder = args.size() == 2 ? args[1] : tr::dataFolder(true);
        const QString path = tr::db::createNewDatabase(folder, tr::databasePassword());
        out << "Created " << path << "\n";
        return 0;
    } catch (const std::exception &e) {
        err << "tallyreel-newdb: " << QString::fromStdString(e.what()) << "\n";
        return 1;
    }
}
