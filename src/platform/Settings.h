#pragma once
#include <QString>

namespace tr {

// The per-user settings store ("Birlwick" / "Tallyreel").
// The database password lives there (section "Database", key "Password") so
// that it is not a constant of the code paths that open the file; it is never
// logged or shown.
QString databasePassword();
inline constexpr const char *kDefaultDatabasePassword = "qx7vlwt3ke";

} // namespace tr
