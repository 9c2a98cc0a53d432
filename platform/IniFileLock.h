#pragma once

#include <QString>

// The lock under which a settings file is read and changed: an exclusive
// flock on a lock file beside it ("." + the file's name + ".lock", in the
// folder of the file a link names). Two copies of a program that write one
// settings file at once then each re-read the file the other has just
// replaced, and neither drops the other's keys. The lock file stays; only a
// live holder's lock counts.
class TIniFileLock
{
public:
    // How long a write waits for another copy's write to end.
    static constexpr int DefaultWaitMs = 10000;

    // Waits at most `waitMs` for the lock. Raises EIniFileError when the
    // wait runs out or something unusable stands at the lock's name (naming
    // the lock file), or when the folder takes no lock file (naming
    // `fileName`).
    explicit TIniFileLock(const QString &fileName, int waitMs = DefaultWaitMs);
    ~TIniFileLock();

    TIniFileLock(const TIniFileLock &) = delete;
    TIniFileLock &operator=(const TIniFileLock &) = delete;

    // The lock file of `fileName`.
    static QString LockFileName(const QString &fileName);

private:
    int m_fd = -1;
};
