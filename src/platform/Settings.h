#pragma once
#include <QSettings>
#include <QString>

namespace tr {

// The per-user settings store ("Birlwick" / "Tallyreel").
// The database password lives there (section "Database", key "Password") so
// that it is not a constant of the code paths that open the file; it is never
// logged or shown.
QString databasePassword();
inline constexpr const char *kDefaultDatabasePassword = "qx7vlwt3ke";
inline constexpr const char *kDatabasePasswordKey = "Database/Password";

// The settings file's full path.
QString settingsFileName();

// The settings store, for writing. The file holds passwords (the database's,
// the online service's), so it is kept readable by its user alone: every
// write of this object leaves the file (and a folder it makes) closed to
// everyone else, also a file that was open to others before, and the new
// text is never in a file that others can read, not even for a moment.
class SettingsStore : public QSettings {
public:
    SettingsStore();
    ~SettingsStore() override;

    // Writes what has changed now; the file's state, as QSettings::status().
    Status syncPrivately();

protected:
    // The store writes by itself once the event loop runs: privately too.
    bool event(QEvent *event) override;
};

} // namespace tr
