#include "EnginesCaseRule.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

namespace trtest {

void takeEnginesOwnCaseRule(tr::Database &db) {
    // The engine's comparison: the shorter length's bytes, ASCII folded, then the lengths.
    const auto engines = [](void *, int n1, const void *p1, int n2, const void *p2) {
        const int r = sqlite3_strnicmp(static_cast<const char *>(p1), static_cast<const char *>(p2), std::min(n1, n2));
        return r ? r : n1 - n2;
    };
    ASSERT_EQ(sqlite3_create_collation_v2(db.handle(), "NOCASE", SQLITE_UTF8, nullptr, engines, nullptr), SQLITE_OK);
}

} // namespace trtest
