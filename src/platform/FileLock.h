#pragma once

#include <QString>

// An exclusive advisory lock (flock) on a lock file beside a shared file, held for the life of the
// object: processes that read, change and rewrite the same file take turns instead of losing each
// other's changes. The lock file is created when missing and left in place.
class FileLock {
public:
    explicit FileLock(const QString &path); // waits until the lock is had
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool locked() const { return m_descriptor >= 0; } // false: the lock file could not be opened

private:
    int m_descriptor = -1;
};
