#pragma once
// Thin RAII wrapper over the SQLCipher C API. Every value is bound as a
// parameter; text never becomes SQL. Errors carry the engine's message.

#include "platform/Failure.h"

#include <QString>
#include <QVariant>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tr {

class DbError : public Failure {
public:
    // `code`: the engine's result code, when it gave one.
    explicit DbError(const QString &message, int code = 0);
    // `detail` (the file's path, say) goes to the log with the code, never
    // into the text a window shows.
    DbError(const QString &message, int code, const QString &detail);
    QString message() const { return QString::fromStdString(what()); }
    // The engine could not write for want of room on the disk.
    bool diskFull() const;
    // A page of the file failed its check: the file is damaged.
    bool damaged() const;
    int code() const { return code_; }

private:
    int code_ = 0;
};

using Params = std::vector<QVariant>;

// One result row: values by position, and by column name without regard to case.
class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const QStringList> names, std::vector<QVariant> values);

    int size() const { return int(values_.size()); }
    const QVariant &at(int i) const;
    const QVariant &operator[](int i) const { return at(i); }
    const QVariant &operator[](const QString &name) const;
    bool has(const QString &name) const;
    bool isNull(int i) const { return at(i).isNull(); }
    bool isNull(const QString &name) const { return (*this)[name].isNull(); }
    const QStringList &names() const { return *names_; }
    const std::vector<QVariant> &values() const { return values_; }

private:
    std::shared_ptr<const QStringList> names_;
    std::vector<QVariant> values_;
};

class Database;

// A prepared statement. Values are bound by position (1-based in SQL, 0-based here).
class Statement {
public:
    Statement(Database &db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement(Statement &&other) noexcept;

    Statement &bind(int index, const QVariant &value);
    Statement &bindAll(const Params &params);
    // Steps once: true while a row is available.
    bool next();
    // Runs a statement that returns no rows.
    void run();
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    QVariant value(int i) const;
    Row row() const;

private:
    Database *db_;
    sqlite3_stmt *stmt_ = nullptr;
    QString sql_;
    mutable std::shared_ptr<const QStringList> names_;
};

class Database {
public:
    // Opens an existing database file and proves the key with a probe read.
    // Never creates a file. Throws DbError when the file is missing, is not a
    // database, or the key is wrong.
    static Database open(const QString &path, const QString &key);
    // The same, opened only for reading: nothing is ever written to the file,
    // not even a hot journal's rollback (which fails the open instead).
    static Database openForReading(const QString &path, const QString &key);
    // Creates a new, empty database file keyed with `key`, readable and
    // writable by the user alone. Refuses an existing file.
    static Database create(const QString &path, const QString &key);

    Database(Database &&other) noexcept;
    Database &operator=(Database &&other) noexcept;
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;
    ~Database();

    void close();
    bool isOpen() const { return db_ != nullptr; }
    const QString &path() const { return path_; }

    Statement prepare(const QString &sql);
    // Runs one statement with bound values; returns the number of rows changed.
    int exec(const QString &sql, const Params &params = {});
    // Runs several statements without values (DDL scripts only).
    void execScript(const QString &sql);
    std::vector<Row> query(const QString &sql, const Params &params = {});
    // First row, or nothing.
    std::optional<Row> queryOne(const QString &sql, const Params &params = {});
    // First column of the first row; a null QVariant when there is no row.
    QVariant scalar(const QString &sql, const Params &params = {});

    qint64 lastInsertId() const;
    int changes() const;

    // True when the engine opened the file read-only (it can't be written).
    bool isReadOnly() const;
    // From now on this connection only reads: every write through it fails
    // with a DbError. Other connections to the file write as before.
    void stopWrites();

    bool tableExists(const QString &table);
    bool columnExists(const QString &table, const QString &column);
    QStringList columns(const QString &table);

    // Raw handle for the few engine calls the wrapper has no words for.
    sqlite3 *handle() const { return db_; }
    QString lastError() const;

private:
    Database(sqlite3 *db, QString path);
    static Database openWith(const QString &path, const QString &key, int flags);
    sqlite3 *db_ = nullptr;
    QString path_;
    int txDepth_ = 0;
    friend class Transaction;
    friend class ReadTransaction;
};

// Commits on commit(); rolls back when it goes out of scope uncommitted.
// Nested transactions become savepoints, so a helper that opens its own
// transaction can run inside a caller's.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &db_;
    QString savepoint_;
    bool done_ = false;
};

// One consistent view of the database for a run of reads, taking no write
// lock, so it also serves a file that can't be written (a read-only disk).
// Ends when it goes out of scope, always by rolling back, so the connection
// is left outside any transaction; a write made inside it is undone, and
// that and a failure to end are written to the failure log. Inside a
// transaction it is part of it.
class ReadTransaction {
public:
    explicit ReadTransaction(Database &db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    Database &db_;
    bool began_ = false;
    int changesAtStart_ = 0;
};

// The one case rule: two texts are one when they differ only in the case of
// any letter ("Lefèvre" is "LEFÈVRE", "łucja" "ŁUCJA"; "ß" not "SS"): Unicode's
// simple case folding, as Qt::CaseInsensitive. Every connection's collation
// NOCASE and LIKE compare by this key too, so C++ and SQL agree (Database.cpp).
QString noCaseKey(const QString &text);

} // namespace tr
