#pragma once

#include <QString>

// The lock under which a settings file is read and changed: an exclusive
// flock on a lock file beside it ("." + the file's name + ".lock", in the
// folder of the file a link names). Two copies of a program that write one
// settings file at once then each re-read the file the other has just
// replaced, and neither drops the other's keys. The lock file stays; only a
// live holder's lock counts. What no copy can hold at the lock's name (a
// symbolic link, which is never followed, an empty folder, a FIFO) is
// replaced by a fresh lock file.
class TIniFileLock
{
public:
    // How long a write waits for another copy's write to end.
    static constexpr int DefaultWaitMs = 10000;

    // Waits at most `waitMs` for the lock. Raises EIniFileError when the
    // wait runs out (LockHeld, naming `fileName`), when something that
    // cannot be replaced stands at the lock's name (a folder with content;
    // naming the lock file), or when the folder takes no lock file (naming
    // `fileName`).
    explicit TIniFileLock(const QString &fileName, int waitMs = DefaultWaitMs);
    ~TIniFileLock();

    TIniFileLock(const TIniFileLock &) = delete;
    TIniFileLock &operator=(const TIniFileLock &) = delete;

    // The lock file of `fileName`.
    static QString LockFileName(const QString &fileName);

    // What a program does while a write waits for another copy's lock (it
    // shows the wait as other long work): Begin once the lock is found held,
    // Tick every few milliseconds, End when the wait is over, taken or not.
    class IWait
    {
    public:
        virtual ~IWait() = default;
        virtual void Begin() = 0;
        virtual void Tick() = 0;
        virtual void End() = 0;
    };
    // Installs `wait` (not owned; nullptr: the wait shows nothing).
    static void SetWait(IWait *wait);

private:
    int m_fd = -1;
};
