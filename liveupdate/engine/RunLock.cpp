/*
 * Takes the one-instance lock in three steps: open the lock file without following links, check
 * that it is a regular file, then try a non-blocking exclusive flock. While the lock is held the
 * descriptor stays open in m_fd, and the destructor closes it.
 */
#include "RunLock.h"

#include "SystemErrorText.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

TRunLock::~TRunLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

TRunLock::TResult TRunLock::Take(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    // O_NONBLOCK keeps the open from waiting when a FIFO or similar stands at the name; the type
    // check below then rejects it.
    int fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    // A symbolic link at the name (dangling or not) is not our lock file.
    if (fd < 0 && errno == ELOOP && ::unlink(path.constData()) == 0)
        fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_error = SystemErrorText(errno);
        return TResult::Failed;
    }
    struct stat status {};
    // If fstat itself fails, the zeroed status is not a directory, so the reason given is EINVAL.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        m_error = SystemErrorText(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
        ::close(fd);
        return TResult::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        // EWOULDBLOCK means another process holds the flock, so Held is answered and m_error is
        // left untouched.
        if (error == EWOULDBLOCK)
            return TResult::Held;
        m_error = SystemErrorText(error);
        return TResult::Failed;
    }
    m_fd = fd;
    return TResult::Taken;
}
