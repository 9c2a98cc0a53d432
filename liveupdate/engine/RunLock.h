#pragma once

#include <QString>

// The update client's one-instance lock: an exclusive flock on a lock file,
// which the kernel drops when the process ends, however it ends. So only a
// running client holds it: a file that a killed client, another program or
// the user left at that name never blocks a start. The file is opened read
// only, never written, and never through a symbolic link (a link standing
// at the name is removed and a file made in its place).
class TRunLock
{
public:
    enum class TResult {
        Taken,
        // Another running client holds the lock.
        Held,
        // The lock file cannot be opened or locked; ErrorString says why.
        Failed,
    };

    TRunLock() = default;
    ~TRunLock();

    TRunLock(const TRunLock &) = delete;
    TRunLock &operator=(const TRunLock &) = delete;

    TResult Take(const QString &fileName);
    bool IsHeld() const { return m_fd >= 0; }
    // The system's reason after Failed, in the user's language.
    const QString &ErrorString() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};
