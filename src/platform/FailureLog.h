#pragma once
// The failure log: what went wrong behind a message, for whoever looks into
// it afterwards. Each entry is one failure: when, the operation, the
// competition and event when known, and the exception's text and cause.
// Entries go to Tallyreel.log in the data folder (UTF-8, CR LF) and to the
// logging category "tallyreel.failure" (stderr, unless the rules mute it).
//
// The log must never cost the user anything: writing it never throws, and a
// full disk, a read-only folder or no folder at all only leaves the entry out.
// It never holds a password: every registered secret is written as "***".

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <exception>

namespace tr {

Q_DECLARE_LOGGING_CATEGORY(lcFailure)

inline constexpr const char *kFailureLogFile = "Tallyreel.log";
// Before a write would take the log past this size, it becomes
// Tallyreel.log.1 (the older one is dropped) and a new log starts.
inline constexpr qint64 kFailureLogLimit = 1024 * 1024;

// Where a failure happened, as the window that met it knows it.
struct FailureContext {
    QString operation;     // what the user was doing: "Save marks"
    int competitionId = 0; // 0: none known
    QString event;         // the event's code; empty: none known
};

// Points the log at `folder` (the data folder; empty: no file, the category
// only) and sets the texts that never reach it, replacing any set before.
// Nothing is written until the first failure.
void installFailureLog(const QString &folder, const QStringList &secrets) noexcept;

// The log file's path; empty when no folder is set.
QString failureLogPath();

// Writes one entry: the exception's type, its what() and, for a tr::Failure,
// its cause.
void logFailure(const FailureContext &where, const std::exception &e) noexcept;
// The same with the cause as text ("unknown exception" for a catch (...)).
void logFailure(const FailureContext &where, const QString &cause) noexcept;

} // namespace tr
