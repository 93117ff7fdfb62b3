#pragma once
// Every file the program writes goes through CheckedFile. The new content is
// written into a temporary file beside the target and takes the target's
// place only once every byte is written, synced and closed; a failed write,
// sync, close or rename leaves the earlier file as it was, removes the
// temporary file and says why. Writes go straight to the system (no buffer),
// so a full disk can't hide in a flush that comes after the last check.
// A write stopped midway (the program killed, a power cut) leaves its
// temporary file: the next write of the same target, and the start for the
// data folder's own folders, remove it. A writer holds a lock on its
// temporary file while it lives, so only files nobody holds are removed.

#include "platform/Failure.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace tr {

class FileWriteError : public Failure {
public:
    FileWriteError(const QString &path, const QString &reason);
    const QString &path() const { return path_; }
    // Why, in the system's words ("No space left on device").
    const QString &reason() const { return reason_; }
    // "Unable to write <path>: <reason>", the path shortened for a message.
    QString message() const { return QString::fromStdString(what()); }

private:
    QString path_;
    QString reason_;
};

class CheckedFile {
public:
    // Pages of a web site can be written again at any time and are not synced;
    // everything else is on disk before it replaces the earlier file.
    enum class Sync { ToDisk, NotToDisk };
    // What the program keeps holds personal data: a new file is the user's
    // alone (0600), and one it replaces loses any permission of the group
    // and of others. Pages meant for publishing take the usual modes, and
    // one replaced keeps the earlier file's.
    enum class Access { Private, Published };

    explicit CheckedFile(const QString &path, Sync sync = Sync::ToDisk, Access access = Access::Private);
    // A file not committed is discarded.
    ~CheckedFile();
    CheckedFile(const CheckedFile &) = delete;
    CheckedFile &operator=(const CheckedFile &) = delete;

    // Creates the temporary file. False when it can't be, or when the target's
    // name is longer than its file system allows.
    bool open();
    // Writes all of it; false on the first failure, after which every further
    // call fails too.
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // Puts the new file in the target's place. False when anything failed on
    // the way; the earlier file is then untouched and the temporary one gone.
    bool commit();
    // Drops what was written; the earlier file stays.
    void discard();

    const QString &path() const { return path_; }
    // The cause of the first failure; empty while there is none.
    const QString &reason() const { return reason_; }
    FileWriteError error() const;

private:
    bool fail(const QString &reason);
    bool failWith(int err);

    QString path_;
    Sync sync_;
    Access access_;
    QByteArray target_;    // the file replaced: the path, or what a link there points to
    QByteArray folder_;    // the target's folder
    QByteArray temporary_; // empty until created
    int fd_ = -1;
    QString reason_;
    WriteStop stop_ = WriteStop::None; // what the system said stopped the first failure
};

// Writes `bytes` as the whole new content of `path` through CheckedFile.
// Throws FileWriteError; the earlier file then stays as it was.
void writeWholeFile(const QString &path, const QByteArray &bytes,
                    CheckedFile::Sync sync = CheckedFile::Sync::ToDisk,
                    CheckedFile::Access access = CheckedFile::Access::Private);

// Removes the temporary files that writes stopped midway left in `folder`
// (".<name>.tmp" and six letters or digits) and no live writer holds; with
// `subfolders`, in every folder below it too. Never fails: a file that can't
// be removed stays.
void removeStaleTemporaryFiles(const QString &folder, bool subfolders = false);

// A name beside `target` for a file made whole before it takes the
// target's name, of the kind removeStaleTemporaryFiles clears: a run
// stopped before the rename leaves nothing under the target's name. Short
// names only (no cut to the file system's limit); nothing is made.
QString temporaryNameBeside(const QString &target);

// A path fit for a message: a file name of more than 80 characters keeps its
// start and its end around "...".
QString displayPath(const QString &path);

} // namespace tr
