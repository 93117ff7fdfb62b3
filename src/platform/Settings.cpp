#include "platform/Settings.h"

#include <QSettings>

namespace tr {

QString databasePassword() {
    QSettings s(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel"));
    return s.value(QStringLiteral("Database/Password"), QString::fromLatin1(kDefaultDatabasePassword)).toString();
}

} // namespace tr
