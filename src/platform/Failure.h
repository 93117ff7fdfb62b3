#pragma once
// The base of the program's own exceptions. what() is the text a user may
// read, exactly as each class has always given it (windows show it, tests
// compare it); cause() is the technical detail behind it (an engine code, a
// full path), which goes to the failure log and never into a message box.
//
// A failure whose write the system stopped for a reason the user can act on
// (a full disk, a folder that can't be written) says so: writeStop() and the
// file. Whoever shows it adds one sentence after the window's own message
// (writeStopNote); what() stays as it was.

#include <QString>

#include <cerrno>
#include <exception>
#include <stdexcept>
#include <string>

namespace tr {

enum class WriteStop {
    None,
    DiskFull, // no room left on the disk (or in the user's share of it)
    ReadOnly, // the disk, the folder or the file may not be written
};

// What a system error number of a failed write means to the user.
inline WriteStop writeStopOf(int systemError) {
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
        return WriteStop::DiskFull;
    case EROFS:
    case EACCES:
    case EPERM:
        return WriteStop::ReadOnly;
    default:
        return WriteStop::None;
    }
}

// The system's words for an error number (strerror's), safe on any thread.
QString systemErrorText(int err);

class Failure : public std::runtime_error {
public:
    explicit Failure(const QString &text, const QString &cause = QString())
        : std::runtime_error(text.toStdString()), cause_(cause) {}
    // The forms std::runtime_error takes, so classes that inherited its
    // constructors keep them.
    explicit Failure(const std::string &text) : std::runtime_error(text) {}
    explicit Failure(const char *text) : std::runtime_error(text) {}

    // what() as text (UTF-8).
    QString text() const { return QString::fromUtf8(what()); }
    // Empty when the text says it all.
    const QString &cause() const { return cause_; }

    WriteStop writeStop() const { return writeStop_; }
    // The file whose write was stopped; empty when none was.
    const QString &stoppedFile() const { return stoppedFile_; }
    void setWriteStop(WriteStop stop, const QString &file) {
        writeStop_ = stop;
        stoppedFile_ = stop == WriteStop::None ? QString() : file;
    }
    // Takes what stopped `other`'s write: for a failure told in other words.
    void keepWriteStop(const std::exception &other) {
        if (const auto *f = dynamic_cast<const Failure *>(&other))
            setWriteStop(f->writeStop(), f->stoppedFile());
    }

private:
    QString cause_;
    WriteStop writeStop_ = WriteStop::None;
    QString stoppedFile_;
};

// The sentence that tells the user what stopped `e`'s write, to add after a
// message; empty when nothing the user can act on did.
QString writeStopNote(const std::exception &e);

} // namespace tr
