#pragma once
// Where a failure happened, as the log wants it: the operation and the current
// competition, for windows that have no event of their own.

#include "app/State.h"
#include "platform/FailureLog.h"

namespace tr::app {

inline FailureContext Current_Failure_Context(const char *operation) {
    return {QLatin1String(operation), Current_Competition_Id, QString()};
}

} // namespace tr::app
