#pragma once
// The engine's own case rule, as an older program or the sqlcipher tool
// compares texts.
#include "platform/Database.h"

namespace trtest {

// From now on `db` compares texts by the engine's own NOCASE, which folds
// the ASCII letters alone: what it writes orders the indexes of texts by
// that rule.
void takeEnginesOwnCaseRule(tr::Database &db);

} // namespace trtest
