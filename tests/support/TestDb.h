#pragma once
// Fixtures: a temporary folder and a new competition database inside it.
#include "platform/Database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace trtest {

inline const char *kKey = "qx7vlwt3ke";

// A fresh folder (ending in "/") with a version 4.6 Tallyreel.mdb in it
// (makeDatabase's).
class TempDb : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString folder() const { return folder_; }
    QString dbPath() const { return folder_ + QStringLiteral("Tallyreel.mdb"); }
    tr::Database open() const;

    QTemporaryDir dir_;
    QString folder_;
    std::optional<tr::Database> db_;
    tr::Database &db() { return *db_; }
};

// A TempDb the windows work on: the module-wide state of a new run, pointed
// at this database.
class AppDb : public TempDb {
protected:
    void SetUp() override;
};

// Creates a new 4.6 database in `folder` and opens it, as the program
// leaves it once it has started on it (tallyreel-newdb's mark cleared).
tr::Database makeDatabase(const QString &folder);

// Every row of a query as one text: its cells rendered by `cell`, joined by "|".
QStringList queryRows(tr::Database &db, const QString &sql, const tr::Params &params,
                      const std::function<QString(const QVariant &)> &cell);

// Every row of every table, one a line, each as its table's name and its
// cells: two calls compare equal exactly when nothing was written in between,
// and a failed comparison shows the rows that differ.
std::string databaseText(tr::Database &db);

// A file's bytes; "<missing>" when it can't be read, so that a comparison
// with the expected bytes fails visibly.
QByteArray fileBytes(const QString &path);

// The entries of the failure log file `path`, each as written but for its
// time: "<operation> | ... | <cause>", the cause's own line breaks as "\n".
// Empty when there is no log.
QStringList failureLogEntries(const QString &path);

// Overwrites whole pages (numbered from 1) of a closed database file with
// garbage, as a failing disk does; each then fails its check when read.
void damagePages(const QString &path, const QList<int> &pages);

// Every page but the first and the first pages of the tables and indexes:
// in a new database, mostly the list of tables' own further pages.
QList<int> schemaPages(tr::Database &db);

// Inserts a competition and returns its id.
int addCompetition(tr::Database &db, const QString &name = QStringLiteral("Test Games"),
                   const QString &date = QStringLiteral("01/06/2026"));

} // namespace trtest
