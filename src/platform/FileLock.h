#pragma once
// An exclusive lock on a file, held for as long as the object lives. The
// operating system holds it (flock), so it ends with the process however that
// ends; what the file says (who took it) never decides whether it is held.

#include <QByteArray>
#include <QString>

struct stat;

namespace tr {

// Why the file `st` describes, found under `name`, is not a plain file of that
// one name to write into, or empty when it is. Another kind (a link, a
// folder, a device, a pipe) would be written through to whatever it stands
// for; a second name would make another file's contents ours to overwrite.
QString Refusal_Of_Own_File(const struct stat &st, const QByteArray &name);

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
    // leaves the file empty, and the lock holds all the same. Anything under
    // the name but a plain file of that one name (a symbolic or hard link, a
    // folder, a device, a pipe) is refused untouched: Failed.
    Outcome tryLock(const QByteArray &owner);

    const QString &path() const { return path_; }
    // After Failed: the system's error number, and why in words (the
    // system's, or what kind of file was refused).
    int error() const { return error_; }
    QString errorString() const;

private:
    QString path_;
    int fd_ = -1;
    int error_ = 0;
    QString refusal_;
};

} // namespace tr
