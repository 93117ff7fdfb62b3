#pragma once
// An exclusive lock on a file, held for as long as the object lives. The
// operating system holds it (flock), so it ends with the process however that
// ends; what the file says (who took it) never decides whether it is held.

#include <QByteArray>
#include <QString>

namespace tr {

class FileLock {
public:
    enum class Outcome {
        Locked,
        HeldElsewhere, // another open of the file holds it, in this process or another
        Failed,        // see error()
    };

    explicit FileLock(QString path);
    // Removes the file, then lets the lock go.
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Creates the file when it is missing and takes the lock. Once it has the
    // lock, puts `owner` in the file as far as the disk allows: a full disk
    // leaves the file empty, and the lock holds all the same.
    Outcome tryLock(const QByteArray &owner);

    const QString &path() const { return path_; }
    // After Failed: the system's error number and its words.
    int error() const { return error_; }
    QString errorString() const;

private:
    QString path_;
    int fd_ = -1;
    int error_ = 0;
};

} // namespace tr
