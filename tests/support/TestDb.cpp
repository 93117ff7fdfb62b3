/*
 * Sets up test databases and reads them back as text. TempDb makes a new database in a per-test
 * temporary folder and closes it in TearDown. AppDb also resets the module-wide state and points
 * its data folder and password at that database. The free functions turn query rows and whole
 * databases into comparable lines, parse the failure log, and overwrite chosen pages of a database
 * file to act as a failing disk.
 */
#include "TestDb.h"

#include "app/State.h"
#include "db/Schema.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace trtest {

void TempDb::SetUp() {
    // A fatal failure in SetUp keeps the test body from running, so no test works without a
    // folder.
    ASSERT_TRUE(dir_.isValid());
    folder_ = dir_.path() + QLatin1Char('/');
    db_.emplace(makeDatabase(folder_));
}

// Closing here releases the database before the temporary folder, a member, is removed along with
// the fixture.
void TempDb::TearDown() { db_.reset(); }

void AppDb::SetUp() {
    TempDb::SetUp();
    tr::app::Reset_State();
    tr::app::Data_Folder = folder_;
    tr::app::Db_Password = QString::fromLatin1(kKey);
}

tr::Database TempDb::open() const { return tr::Database::open(dbPath(), QString::fromLatin1(kKey)); }

tr::Database makeDatabase(const QString &folder) {
    const QString path = tr::db::createNewDatabase(folder, QString::fromLatin1(kKey));
    tr::Database db = tr::Database::open(path, QString::fromLatin1(kKey));
    tr::db::Clear_Never_Started(db);
    return db;
}

QStringList queryRows(tr::Database &db, const QString &sql, const tr::Params &params,
                      const std::function<QString(const QVariant &)> &cell) {
    QStringList out;
    for (const tr::Row &r : db.query(sql, params)) {
        QStringList cells;
        for (const QVariant &v : r.values())
            cells << cell(v);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

std::string databaseText(tr::Database &db) {
    QStringList out;
    for (const tr::Row &t : db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                    "AND name NOT LIKE 'sqlite_%' ORDER BY name"))) {
        const QString table = t[0].toString();
        // Table names come from the schema itself, never from input.
        for (const QString &row : queryRows(db, QStringLiteral("SELECT * FROM \"%1\"").arg(table), {},
                                            [](const QVariant &v) { return v.isNull() ? QStringLiteral("<null>")
                                                                                      : v.toString(); }))
            out << table + QLatin1Char(':') + row;
    }
    // Sorting makes the text independent of table order and row order, so only the rows themselves
    // decide equality.
    out.sort();
    return out.join(QLatin1Char('\n')).toStdString();
}

QStringList failureLogEntries(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression time(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\| "));
    QStringList entries;
    // Entries are split on CRLF with blank lines dropped. A line indented by four spaces joins the
    // entry before it with the indent removed, unless no entry comes before it.
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("    ")) && !entries.isEmpty())
            entries.back() += QLatin1Char('\n') + line.mid(4);
        else
            entries << QString(line).remove(time);
    }
    return entries;
}

QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void damagePages(const QString &path, const QList<int> &pages) {
    qint64 pageSize = 0;
    {
        // The page size comes from a connection that closes at the end of this block, before the
        // file is written raw.
        tr::Database db = tr::Database::open(path, QString::fromLatin1(kKey));
        pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    for (int page : pages) {
        // Pages count from 1: with 4096-byte pages, page 3 starts at offset 8192.
        ASSERT_TRUE(f.seek((page - 1) * pageSize));
        QByteArray garbage(int(pageSize), '\0');
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 37 + page) & 0xff);
        ASSERT_EQ(f.write(garbage), pageSize);
    }
}

QList<int> schemaPages(tr::Database &db) {
    const int count = db.scalar(QStringLiteral("PRAGMA page_count")).toInt();
    QSet<int> roots;
    for (const tr::Row &r : db.query(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE rootpage > 0")))
        roots << r[0].toInt();
    QList<int> out;
    // Counting starts at 2 because page 1 holds the SQLite file header and the schema's root.
    for (int page = 2; page <= count; ++page)
        if (!roots.contains(page))
            out << page;
    return out;
}

int addCompetition(tr::Database &db, const QString &name, const QString &date) {
    db.exec(QStringLiteral("INSERT INTO competitions (competition_name, competition_date) VALUES (?, ?)"),
            {name, date});
    return int(db.lastInsertId());
}

} // namespace trtest
