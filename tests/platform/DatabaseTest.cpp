#include "TestDb.h"

#include "platform/FailureLog.h"
#include "platform/NumberFormat.h"

#include <QFile>
#include <QProcess>

using namespace trtest;
using tr::Database;
using tr::DbError;

class DatabaseWrapper : public TempDb {};

TEST_F(DatabaseWrapper, OpensOnlyWithTheRightKey) {
    db_.reset();
    EXPECT_NO_THROW(Database::open(dbPath(), kKey));
    try {
        Database::open(dbPath(), "not-the-key");
        FAIL() << "a wrong key opened the database";
    } catch (const DbError &e) {
        // The path is the log's: the text a window may show leaves it out.
        EXPECT_TRUE(e.cause().contains(dbPath())) << e.cause().toStdString();
        EXPECT_FALSE(e.message().contains(dbPath())) << e.what();
        EXPECT_FALSE(e.message().contains("not-the-key"));
        EXPECT_FALSE(e.cause().contains("not-the-key"));
    }
}

TEST_F(DatabaseWrapper, BadFilesFailClearlyAndAreLeftAlone) {
    db_.reset();
    // Missing: never created.
    const QString missing = folder() + "none.mdb";
    EXPECT_THROW(Database::open(missing, kKey), DbError);
    EXPECT_FALSE(QFile::exists(missing));
    // Not a database.
    const QString junk = folder() + "junk.mdb";
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'z'));
    }
    EXPECT_THROW(Database::open(junk, kKey), DbError);
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(4096, 'z'));
}

TEST_F(DatabaseWrapper, ReadOnlyFileRefusesWritesAndKeepsItsRows) {
    db_.reset();
    QFile::setPermissions(dbPath(), QFileDevice::ReadOwner);
    // Root ignores file modes: make the file immutable instead, where the file system allows it.
    bool immutable = false;
    if (QFile(dbPath()).open(QIODevice::WriteOnly | QIODevice::Append)) {
        immutable = QProcess::execute("chattr", {"+i", dbPath()}) == 0;
        if (!immutable) {
            QFile::setPermissions(dbPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            GTEST_SKIP() << "no way to make the file read-only here";
        }
    }
    const QByteArray before = [&] {
        QFile f(dbPath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    try {
        Database ro = Database::open(dbPath(), kKey);
        try {
            ro.exec("INSERT INTO dances (dance) VALUES ('X')");
            ADD_FAILURE() << "a write to a read-only file succeeded";
        } catch (const DbError &e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    } catch (const DbError &e) {
        // Refusing to open is as good as refusing the write, if it says why.
        EXPECT_TRUE(e.message().contains(dbPath()));
    }
    if (immutable)
        QProcess::execute("chattr", {"-i", dbPath()});
    QFile::setPermissions(dbPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile f(dbPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(open().scalar("SELECT count(*) FROM dances").toInt(), 17);
}

// A connection told to stop writing refuses every kind of write and still
// reads; another connection to the same file writes as before.
TEST_F(DatabaseWrapper, StoppedWritesFailButReadsAndOtherConnectionsGoOn) {
    db().stopWrites();
    for (const char *write : {"INSERT INTO dances (dance) VALUES ('X')", "UPDATE dances SET dance = 'Y'",
                              "DELETE FROM dances", "CREATE TABLE more (a)"}) {
        SCOPED_TRACE(write);
        EXPECT_THROW(db().exec(write), DbError);
    }
    EXPECT_EQ(db().scalar("SELECT count(*) FROM dances").toInt(), 17);
    Database other = open();
    other.exec("INSERT INTO dances (dance) VALUES ('Łucja & Ó Súilleabháin')");
    EXPECT_EQ(db().scalar("SELECT count(*) FROM dances").toInt(), 18);
}

TEST_F(DatabaseWrapper, ValuesAreBoundNotSpliced) {
    const QString name = "O'Neill'); DROP TABLE dances; --";
    db().exec("INSERT INTO judges (competition_id, forename, surname) VALUES (?, ?, ?)", {1, "Mary", name});
    EXPECT_EQ(db().scalar("SELECT surname FROM judges WHERE judge_id = ?", {db().lastInsertId()}).toString(), name);
    EXPECT_TRUE(db().tableExists("dances"));
    EXPECT_THROW(db().exec("SELECT ?", {}), DbError); // a missing value is an error, not a NULL
}

TEST_F(DatabaseWrapper, TypedReadsAndNulls) {
    db().exec("INSERT INTO competitors (competition_id, competitor_id, forename, surname, age, fee) "
              "VALUES (1, 5, 'A', 'B', NULL, 12.5)");
    auto r = db().queryOne("SELECT age, fee, competitor_id, forename FROM competitors");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isNull("AGE"));
    EXPECT_DOUBLE_EQ((*r)["fee"].toDouble(), 12.5);
    EXPECT_EQ((*r)["competitor_id"].toInt(), 5);
    EXPECT_EQ((*r)[3].toString(), "A");
    EXPECT_TRUE(db().scalar("SELECT competitor_id FROM competitors WHERE 1 = 0").isNull());
    EXPECT_FALSE(db().queryOne("SELECT 1 FROM competitors WHERE 1 = 0"));
}

TEST_F(DatabaseWrapper, TransactionsRollBackUnlessCommitted) {
    {
        tr::Transaction tx(db());
        db().exec("INSERT INTO dances (dance) VALUES ('Gone')");
    }
    EXPECT_EQ(db().scalar("SELECT count(*) FROM dances").toInt(), 17);
    {
        tr::Transaction outer(db());
        db().exec("INSERT INTO dances (dance) VALUES ('Kept')");
        {
            tr::Transaction inner(db());
            db().exec("INSERT INTO dances (dance) VALUES ('Inner gone')");
        }
        outer.commit();
    }
    EXPECT_EQ(db().scalar("SELECT count(*) FROM dances").toInt(), 18);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM dances WHERE dance = 'kept'").toInt(), 1);
}

// A read transaction's end, whatever happened inside it, leaves the
// connection outside any transaction, undoes a write that slipped in, and
// says so in the failure log.
class ReadTransactionEnd : public TempDb {
protected:
    void SetUp() override {
        TempDb::SetUp();
        tr::installFailureLog(folder(), {});
    }
    void TearDown() override {
        tr::installFailureLog(QString(), {});
        TempDb::TearDown();
    }
};

TEST_F(ReadTransactionEnd, LeavesTheConnectionFreeAndLogsWhatWentWrong) {
    const struct {
        const char *name;
        const char *inside; // run on the connection inside its read transaction
        const char *logged; // a part of the failure log's one entry; none: no entry
    } cases[] = {
        {"a quiet end", "SELECT 1", nullptr},
        // Another connection's reads keep the write from being committed.
        {"a write slipped in", "INSERT INTO dances (dance) VALUES ('Slipped in')", "was undone"},
        {"ended early inside", "COMMIT", "no transaction is active"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(tr::failureLogPath());
        Database other = open();
        // The other connection's hold is met at once, not waited out.
        db().scalar("PRAGMA busy_timeout = 0");
        {
            tr::ReadTransaction otherReads(other);
            EXPECT_EQ(other.scalar("SELECT count(*) FROM dances").toInt(), 17);
            tr::ReadTransaction reads(db());
            EXPECT_EQ(db().scalar("SELECT count(*) FROM dances").toInt(), 17);
            db().execScript(c.inside);
        }
        const QStringList log = failureLogEntries(tr::failureLogPath());
        ASSERT_EQ(log.size(), c.logged ? 1 : 0) << log.join('\n').toStdString();
        if (c.logged) {
            EXPECT_TRUE(log[0].startsWith("End a read transaction | ")) << log[0].toStdString();
            EXPECT_TRUE(log[0].contains(c.logged)) << log[0].toStdString();
        }
        // The connection begins, writes and commits as before.
        {
            tr::Transaction tx(db());
            db().exec("INSERT INTO dances (dance) VALUES ('Kept')");
            tx.commit();
        }
        EXPECT_EQ(other.scalar("SELECT count(*) FROM dances WHERE dance LIKE 'Slipped%'").toInt(), 0);
        EXPECT_EQ(other.exec("DELETE FROM dances WHERE dance = 'Kept'"), 1);
    }
}

TEST_F(DatabaseWrapper, TableAndColumnProbes) {
    EXPECT_TRUE(db().tableExists("Age_Groups"));
    EXPECT_FALSE(db().tableExists("nothing"));
    EXPECT_TRUE(db().columnExists("age_groups", "INC_T_FLING"));
    EXPECT_FALSE(db().columnExists("age_groups", "teacher"));
    EXPECT_FALSE(db().columnExists("nothing\"; DROP TABLE dances; --", "x"));
}

// The C++ key two texts share is the database's own verdict on them, in its
// text columns (NOCASE), its LIKE and its indexes: the case of every letter
// is ignored, and nothing else is.
TEST_F(DatabaseWrapper, TheCaseKeyMatchesTheDatabasesOwnComparison) {
    db().execScript(QStringLiteral("CREATE TABLE t (a TEXT COLLATE NOCASE, b TEXT COLLATE NOCASE); "
                                   "CREATE TABLE k (v TEXT COLLATE NOCASE); CREATE INDEX ix_k ON k (v)"));
    const struct {
        const char *a, *b;
        bool same;
    } pairs[] = {
        {"Under 12", "UNDER 12", true},
        {"\u0141ucja Wi\u015bniewska", "\u0141UCJA WI\u015aNIEWSKA", true},
        {"\u0141ucja", "\u0142ucja", true},
        {"M\u00fcller", "M\u00dcLLER", true},
        {"Lef\u00e8vre", "LEF\u00c8VRE", true},
        {"\u1e9e", "\u00df", true},
        {"Stra\u00dfe", "STRASSE", false},
        {"M\u00fcller", "Muller", false},
        {"[x]", "{X}", false},
        {"", "", true},
    };
    for (const auto &p : pairs) {
        const QString left = QString::fromUtf8(p.a), right = QString::fromUtf8(p.b);
        SCOPED_TRACE(std::string(p.a) + " / " + p.b);
        db().exec(QStringLiteral("DELETE FROM t"));
        db().exec(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {left, right});
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT a = b FROM t")).toBool(), p.same);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT a LIKE b FROM t")).toBool(), p.same);
        EXPECT_EQ(tr::noCaseKey(left) == tr::noCaseKey(right), p.same);
        // Found through an index, among names in both cases.
        db().exec(QStringLiteral("INSERT INTO k VALUES (?)"), {left});
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM k INDEXED BY ix_k WHERE v = ?"), {right}).toInt(),
                  p.same ? 1 : 0);
    }
    // LIKE's patterns and its escape keep their meaning.
    const struct {
        const char *text, *pattern;
        bool matches;
    } likes[] = {{"\u0141ucja", "\u0142uc%", true}, {"\u0141ucja", "_UCJA", true}, {"\u0141ucja", "%j_", true},
                 {"50% off", "50\\%%", true},      {"50 off", "50\\%%", false},  {"A_B", "a\\_b", true},
                 {"AxB", "a\\_b", false}};
    for (const auto &l : likes)
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT ? LIKE ? ESCAPE '\\'"),
                              {QString::fromUtf8(l.text), QString::fromUtf8(l.pattern)})
                      .toBool(),
                  l.matches)
            << l.text << " LIKE " << l.pattern;
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT NULL LIKE 'a'")).isNull());
    EXPECT_THROW(db().scalar(QStringLiteral("SELECT 'a' LIKE 'a' ESCAPE 'xy'")), tr::DbError);
    // Ordered by the keys: the case of no letter changes a name's place.
    db().exec(QStringLiteral("DELETE FROM k"));
    for (const char *v : {"\u00e9mile", "Zoe", "\u00c9MILE", "adam", "ADAMS", "\u0141ucja", "lucja"})
        db().exec(QStringLiteral("INSERT INTO k VALUES (?)"), {QString::fromUtf8(v)});
    QStringList order;
    for (const tr::Row &r : db().query(QStringLiteral("SELECT v FROM k ORDER BY v, rowid")))
        order << r[0].toString();
    EXPECT_EQ(order, QStringList({"adam", "ADAMS", "lucja", "Zoe", QString::fromUtf8("\u00e9mile"),
                                  QString::fromUtf8("\u00c9MILE"), QString::fromUtf8("\u0141ucja")}));
}

TEST(NumberFormat, WholeAndFractional) {
    struct Case { double in; const char *out; };
    const Case cases[] = {{3.0, "3"}, {0.0, "0"}, {-1.0, "-1"}, {2.5, "2.5"}, {137.0, "137"},
                          {0.1 + 0.2, "0.3"}, {1234567.25, "1234567.25"}, {-0.75, "-0.75"}};
    for (const Case &c : cases)
        EXPECT_EQ(tr::formatNumber(c.in), c.out) << c.in;
    EXPECT_EQ(tr::formatValue(QVariant()), "");
    EXPECT_EQ(tr::formatValue(QVariant(91.0)), "91");
    EXPECT_EQ(tr::formatValue(QVariant(QString("3 ="))), "3 =");
}
