#pragma once
// A small file system of its own for tests of writes that run out of room: a
// tmpfs mounted on a new temporary folder and unmounted at the end. Mounting
// needs root, which the tests have here and in CI; without it the fixture
// reports why and the test fails.

#include <QString>
#include <QTemporaryDir>

namespace trtest {

class SmallDisk {
public:
    // A file system of `bytes` (whole pages).
    explicit SmallDisk(qint64 bytes = 1 << 20);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return mounted_; }
    // Why it is not mounted, or why leaveFree failed.
    const QString &error() const { return error_; }
    // The mount point, ending in "/".
    QString path() const { return dir_.path() + QLatin1Char('/'); }

    // Fills the disk with one file outside every folder the tests use, so
    // that only `bytes` (a multiple of the page size) stay free.
    bool leaveFree(qint64 bytes);
    qint64 freeBytes() const;
    // Mounts it again read-only, as a write-protected stick is; no file on
    // it may be open for writing.
    bool makeReadOnly();

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString error_;
};

// An ext4 file system of its own (an image on a loop device) mounted with
// errors=remount-ro, as a data disk often is, and unmounted at the end.
// After failAsOnDiskError the system stops writing it as it does after a
// disk error: every write fails with EROFS, while the mount still reads as
// writable (access() says yes, statvfs has no read-only flag). Needs root
// and a free loop device.
class ErrorDisk {
public:
    explicit ErrorDisk(qint64 bytes = 8 << 20);
    ~ErrorDisk();
    ErrorDisk(const ErrorDisk &) = delete;
    ErrorDisk &operator=(const ErrorDisk &) = delete;

    bool mounted() const { return mounted_; }
    const QString &error() const { return error_; }
    QString path() const { return mountPoint_.path() + QLatin1Char('/'); }
    bool failAsOnDiskError();

private:
    QTemporaryDir image_;
    QTemporaryDir mountPoint_;
    QString device_;
    bool mounted_ = false;
    QString error_;
};

// Makes a file or a folder immutable (or not again): not even the superuser
// may rename, change or remove the file, or make, rename or remove anything
// in the folder. False when the file system refuses.
bool setImmutable(const QString &path, bool on);

} // namespace trtest
