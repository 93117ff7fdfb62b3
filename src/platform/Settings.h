#pragma once
#include "platform/Failure.h"

#include <QSettings>
#include <QString>

namespace tr {

// A settings file that is there but can't be used; the text names the file
// and why.
class SettingsError : public Failure {
public:
    using Failure::Failure;
};

// The per-user settings store ("Birlwick" / "Tallyreel").
// The database password lives there (section "Database", key "Password") so
// that it is not a constant of the code paths that open the file; it is never
// logged or shown. The default serves only when the store holds none: a file
// that can't be read is no file without one, so checkSettingsFiles' error
// is thrown instead.
QString databasePassword();
inline constexpr const char *kDefaultDatabasePassword = "qx7vlwt3ke";
inline constexpr const char *kDatabasePasswordKey = "Database/Password";

// Throws SettingsError when a file the store reads (the user's settings
// file, and the system-wide ones it falls back on) is there but can't be
// read: not a regular file (a folder, a named pipe, a device, which are
// never opened, so nothing waits on them), unreadable, or not a settings
// file's text. Missing files hold nothing and are no fault. Run before
// anything else reads the store.
void checkSettingsFiles();

// The settings file's full path, found without reading it.
QString settingsFileName();

// Every file the store reads (the user's own first, then the system-wide
// ones it falls back on) that is there.
QStringList settingsFilesFound();

// The file the store reads `key`'s value from (the first of its files that
// holds it), for messages that name where a value came from; empty when no
// file holds it.
QString settingsFileHolding(const QString &key);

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
