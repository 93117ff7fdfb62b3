#pragma once
// A progress display that counts how it was driven and notes whether any of
// its calls came while a transaction of the database was open: the pause
// must never hold a transaction open, nor split one.

#include "platform/Database.h"
#include "scrutineer/Progress.h"

#include <sqlcipher/sqlite3.h>

namespace trtest {

struct TransactionWatch : tr::scrut::Progress {
    explicit TransactionWatch(tr::Database &database) : db(database) {}
    void start(int) override {
        ++starts;
        note();
    }
    void step(int) override { note(); }
    void finish() override {
        ++finishes;
        note();
    }
    void note() { inTransaction = inTransaction || sqlite3_get_autocommit(db.handle()) == 0; }

    tr::Database &db;
    int starts = 0;
    int finishes = 0;
    bool inTransaction = false;
};

} // namespace trtest
