#include "platform/Database.h"

#include "platform/Failure.h"
#include "platform/FailureLog.h"
#include "platform/Folders.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace tr {

DbError::DbError(const QString &message, int code)
    : Failure(message, code ? QStringLiteral("engine code %1").arg(code) : QString()), code_(code) {}

DbError::DbError(const QString &message, int code, const QString &detail)
    : Failure(message, code ? QStringLiteral("%1, engine code %2").arg(detail, QString::number(code)) : detail), code_(code) {}

bool DbError::diskFull() const { return (code_ & 0xff) == SQLITE_FULL; }

bool DbError::damaged() const { return (code_ & 0xff) == SQLITE_CORRUPT; }

namespace {

// What stopped the write that failed with `rc` on `db`, when the engine or
// the system named it.
WriteStop engineWriteStop(sqlite3 *db, int rc) {
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return WriteStop::DiskFull;
    case SQLITE_READONLY:
        // The file could only be opened for reading; a connection told to
        // stop its writes fails the same way and is no one's to mend.
        return db && sqlite3_db_readonly(db, "main") == 1 ? WriteStop::ReadOnly : WriteStop::None;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: { // the journal beside the database could not be made
        if (!db)
            return WriteStop::None;
        if (const WriteStop stop = writeStopOf(sqlite3_system_errno(db)); stop != WriteStop::None)
            return stop;
        // A journal that can't be made is tried again for reading, and that
        // try's error (no such file) is the one kept: a real write beside the
        // database tells the cause. access() would not: a disk the system
        // stopped writing after an error may still say it can be written.
        const char *file = sqlite3_db_filename(db, "main");
        if (!file || !*file)
            return WriteStop::None;
        return writeStopOf(writeAttemptError(QFileInfo(QFile::decodeName(file)).absolutePath()));
    }
    default:
        return WriteStop::None;
    }
}

DbError engineError(const QString &message, int rc, WriteStop stop, const QString &path,
                    const QString &detail = QString()) {
    DbError e = detail.isEmpty() ? DbError(message, rc) : DbError(message, rc, detail);
    e.setWriteStop(stop, path);
    return e;
}

} // namespace

// ---------------------------------------------------------------- Row

Row::Row(std::shared_ptr<const QStringList> names, std::vector<QVariant> values)
    : names_(std::move(names)), values_(std::move(values)) {}

const QVariant &Row::at(int i) const {
    if (i < 0 || i >= int(values_.size()))
        throw DbError(QStringLiteral("Column index %1 out of range").arg(i));
    return values_[size_t(i)];
}

bool Row::has(const QString &name) const {
    return names_ && names_->contains(name, Qt::CaseInsensitive);
}

const QVariant &Row::operator[](const QString &name) const {
    if (names_) {
        for (int i = 0; i < names_->size(); ++i)
            if (names_->at(i).compare(name, Qt::CaseInsensitive) == 0)
                return values_[size_t(i)];
    }
    throw DbError(QStringLiteral("No column named %1").arg(name));
}

// ---------------------------------------------------------------- Statement

Statement::Statement(Database &db, const QString &sql) : db_(&db), sql_(sql) {
    if (!db.isOpen())
        throw DbError(QStringLiteral("The database is not open"));
    const QByteArray utf8 = sql.toUtf8();
    if (const int rc = sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &stmt_, nullptr);
        rc != SQLITE_OK) {
        QString err = db.lastError();
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw engineError(err, rc, engineWriteStop(db.handle(), rc), db.path());
    }
    if (!stmt_)
        throw DbError(QStringLiteral("Empty statement"));
}

Statement::Statement(Statement &&other) noexcept
    : db_(other.db_), stmt_(other.stmt_), sql_(std::move(other.sql_)), names_(std::move(other.names_)) {
    other.stmt_ = nullptr;
}

Statement::~Statement() {
    if (stmt_)
        sqlite3_finalize(stmt_);
}

Statement &Statement::bind(int index, const QVariant &value) {
    const int i = index + 1;
    int rc;
    if (value.isNull() || !value.isValid()) {
        rc = sqlite3_bind_null(stmt_, i);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(stmt_, i, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            rc = sqlite3_bind_int64(stmt_, i, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, i, value.toDouble());
            break;
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt_, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        throw DbError(db_->lastError());
    return *this;
}

Statement &Statement::bindAll(const Params &params) {
    if (int(params.size()) != sqlite3_bind_parameter_count(stmt_))
        throw DbError(QStringLiteral("Statement expects %1 values, %2 given")
                          .arg(sqlite3_bind_parameter_count(stmt_)).arg(params.size()));
    for (size_t i = 0; i < params.size(); ++i)
        bind(int(i), params[i]);
    return *this;
}

bool Statement::next() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString err = db_->lastError();
    const int code = sqlite3_errcode(db_->handle());
    const WriteStop stop = engineWriteStop(db_->handle(), code); // before the reset clears it
    sqlite3_reset(stmt_);
    throw engineError(err, code, stop, db_->path());
}

void Statement::run() {
    while (next()) {
    }
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

QString Statement::columnName(int i) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, i));
}

QVariant Statement::value(int i) const {
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, i));
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt_, i)),
                                   sqlite3_column_bytes(stmt_, i)));
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt_, i)),
                                          sqlite3_column_bytes(stmt_, i)));
    }
}

Row Statement::row() const {
    const int n = columnCount();
    if (!names_) {
        QStringList names;
        for (int i = 0; i < n; ++i)
            names << columnName(i);
        names_ = std::make_shared<const QStringList>(names);
    }
    std::vector<QVariant> values;
    values.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        values.push_back(value(i));
    return Row(names_, std::move(values));
}

// ---------------------------------------------------------------- Database

Database::Database(sqlite3 *db, QString path) : db_(db), path_(std::move(path)) {}

Database::Database(Database &&other) noexcept
    : db_(other.db_), path_(std::move(other.path_)), txDepth_(other.txDepth_) {
    other.db_ = nullptr;
}

Database &Database::operator=(Database &&other) noexcept {
    if (this != &other) {
        close();
        db_ = other.db_;
        path_ = std::move(other.path_);
        txDepth_ = other.txDepth_;
        other.db_ = nullptr;
    }
    return *this;
}

Database::~Database() { close(); }

void Database::close() {
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

namespace {

int asciiLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// The collation NOCASE, in place of the engine's own (ASCII letters alone),
// so the schema's COLLATE NOCASE, joins, GROUP BY, ORDER BY and indexes keep
// their words and take the one rule: two texts in the order of their keys
// (noCaseKey). ASCII texts keep the engine's order, so an index of them an
// older program wrote stays in order; others may not (db::Settle_Case_Rule).
int noCaseCollation(void *, int n1, const void *p1, int n2, const void *p2) {
    const auto *a = static_cast<const unsigned char *>(p1);
    const auto *b = static_cast<const unsigned char *>(p2);
    const int n = std::min(n1, n2);
    // Byte by byte while both are ASCII, whose keys are their small letters:
    // most texts end here without a fold.
    int i = 0;
    for (; i < n && a[i] < 0x80 && b[i] < 0x80; ++i)
        if (const int d = asciiLower(a[i]) - asciiLower(b[i]))
            return d;
    if (i == n)
        return n1 - n2; // a key's fold is never empty, so the shorter is first
    // The same up to here, and every byte before is ASCII: the rest starts a
    // character on each side.
    const auto rest = [i](const unsigned char *s, int size) {
        return noCaseKey(QString::fromUtf8(reinterpret_cast<const char *>(s + i), size - i));
    };
    return rest(a, n1).compare(rest(b, n2));
}

QString textOf(sqlite3_value *v) {
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v)); // before its length
    return QString::fromUtf8(text, sqlite3_value_bytes(v));
}

// like(pattern, text[, escape]), for "text LIKE pattern [ESCAPE escape]":
// the engine's own pattern rules ("%", "_", the escape) over both texts'
// keys, so a search finds "Łucja" for "łuc%".
void noCaseLike(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    char32_t escape = 0;
    if (argc == 3) {
        const QList<uint> e = noCaseKey(textOf(argv[2])).toUcs4();
        if (e.size() != 1)
            return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        escape = e.front();
    }
    const QByteArray pattern = noCaseKey(textOf(argv[0])).toUtf8();
    const QByteArray text = noCaseKey(textOf(argv[1])).toUtf8();
    sqlite3_result_int(ctx, sqlite3_strlike(pattern.constData(), text.constData(), escape) == 0);
}

// The one case rule on a new connection, before its first statement.
bool takeCaseRule(sqlite3 *db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, noCaseCollation, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "like", 2, flags, nullptr, noCaseLike, nullptr, nullptr, nullptr) ==
               SQLITE_OK &&
           sqlite3_create_function_v2(db, "like", 3, flags, nullptr, noCaseLike, nullptr, nullptr, nullptr) ==
               SQLITE_OK;
}

} // namespace

static sqlite3 *openKeyed(const QString &path, const QString &key, int flags) {
    sqlite3 *db = nullptr;
    const QByteArray file = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(file.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString err = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close_v2(db);
        throw DbError(err, 0, path);
    }
    const QByteArray k = key.toUtf8();
    if (sqlite3_key(db, k.constData(), int(k.size())) != SQLITE_OK || !takeCaseRule(db)) {
        const QString err = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        throw DbError(err, 0, path);
    }
    sqlite3_busy_timeout(db, 5000);
    return db;
}

Database Database::open(const QString &path, const QString &key) {
    return openWith(path, key, SQLITE_OPEN_READWRITE);
}

Database Database::openForReading(const QString &path, const QString &key) {
    return openWith(path, key, SQLITE_OPEN_READONLY);
}

Database Database::openWith(const QString &path, const QString &key, int flags) {
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("no such database file"), 0, path);
    Database db(openKeyed(path, key, flags), path);
    // The key is only checked when a page is read: prove it now.
    try {
        db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const DbError &e) {
        throw engineError(e.message(), e.code(), e.writeStop(), e.stoppedFile(), path);
    }
    return db;
}

Database Database::create(const QString &path, const QString &key) {
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("the database file already exists"), 0, path);
    // Made here first, the user's alone: the engine would make it readable
    // by everyone, and its journals take its modes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw DbError(systemErrorText(errno), 0, path);
    ::close(fd);
    try {
        Database db(openKeyed(path, key, SQLITE_OPEN_READWRITE), path);
        db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        return db;
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}

QString Database::lastError() const {
    return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("The database is not open");
}

Statement Database::prepare(const QString &sql) { return Statement(*this, sql); }

int Database::exec(const QString &sql, const Params &params) {
    Statement st(*this, sql);
    st.bindAll(params);
    st.run();
    return sqlite3_changes(db_);
}

void Database::execScript(const QString &sql) {
    char *err = nullptr;
    if (const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err); rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : lastError();
        sqlite3_free(err);
        throw engineError(msg, rc, engineWriteStop(db_, rc), path_);
    }
}

std::vector<Row> Database::query(const QString &sql, const Params &params) {
    Statement st(*this, sql);
    st.bindAll(params);
    std::vector<Row> rows;
    while (st.next())
        rows.push_back(st.row());
    return rows;
}

std::optional<Row> Database::queryOne(const QString &sql, const Params &params) {
    Statement st(*this, sql);
    st.bindAll(params);
    if (st.next())
        return st.row();
    return std::nullopt;
}

QVariant Database::scalar(const QString &sql, const Params &params) {
    Statement st(*this, sql);
    st.bindAll(params);
    if (st.next())
        return st.value(0);
    return QVariant();
}

qint64 Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int Database::changes() const { return sqlite3_changes(db_); }

bool Database::isReadOnly() const { return db_ && sqlite3_db_readonly(db_, "main") == 1; }

void Database::stopWrites() { execScript(QStringLiteral("PRAGMA query_only = ON")); }

bool Database::tableExists(const QString &table) {
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
                  {table}).toInt() > 0;
}

QStringList Database::columns(const QString &table) {
    // PRAGMA takes no bound values: only a name we have checked exists goes in.
    QStringList out;
    if (!tableExists(table))
        return out;
    QString quoted = table;
    quoted.replace('"', QStringLiteral("\"\""));
    for (const Row &r : query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted)))
        out << r["name"].toString();
    return out;
}

bool Database::columnExists(const QString &table, const QString &column) {
    return columns(table).contains(column, Qt::CaseInsensitive);
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database &db) : db_(db) {
    if (db_.txDepth_ == 0) {
        db_.execScript(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        savepoint_ = QStringLiteral("sp%1").arg(db_.txDepth_);
        db_.execScript(QStringLiteral("SAVEPOINT %1").arg(savepoint_));
    }
    ++db_.txDepth_;
}

Transaction::~Transaction() {
    if (done_)
        return;
    --db_.txDepth_;
    try {
        if (savepoint_.isEmpty())
            db_.execScript(QStringLiteral("ROLLBACK"));
        else
            db_.execScript(QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(savepoint_));
    } catch (...) {
        // Rolling back after a failed statement can find no transaction left; nothing to undo.
    }
}

void Transaction::commit() {
    if (done_)
        return;
    if (savepoint_.isEmpty())
        db_.execScript(QStringLiteral("COMMIT"));
    else
        db_.execScript(QStringLiteral("RELEASE %1").arg(savepoint_));
    done_ = true;
    --db_.txDepth_;
}

ReadTransaction::ReadTransaction(Database &db) : db_(db) {
    // A deferred transaction locks nothing until its first read, and reads
    // only take the shared lock, held to its end.
    if (db_.txDepth_ == 0) {
        db_.execScript(QStringLiteral("BEGIN DEFERRED"));
        began_ = true;
        ++db_.txDepth_;
        changesAtStart_ = sqlite3_total_changes(db_.db_);
    }
}

ReadTransaction::~ReadTransaction() {
    if (!began_)
        return;
    --db_.txDepth_;
    // Ending with ROLLBACK, not COMMIT: a COMMIT that fails (a write slipped
    // in and another connection holds the file) would leave the connection
    // inside the transaction, and the next BEGIN would fail far from here.
    const FailureContext where{QStringLiteral("End a read transaction"), 0, QString()};
    if (sqlite3_total_changes(db_.db_) != changesAtStart_)
        logFailure(where, QStringLiteral("A write made inside a read transaction of %1 was undone.")
                              .arg(db_.path_));
    try {
        db_.execScript(QStringLiteral("ROLLBACK"));
    } catch (const std::exception &e) {
        // Something inside ended the transaction early, so the reads did not
        // all see one state of the file.
        logFailure(where, e);
    }
}

// Simple folding, one character for one: "ẞ" is "ß", "K" (the Kelvin sign)
// "k", but "ß" stays itself rather than "ss".
QString noCaseKey(const QString &text) { return text.toCaseFolded(); }

} // namespace tr
