#include "IniFileLock.h"

#include "EIniFileError.h"
#include "FileReplacement.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int PollMs = 5;
TIniFileLock::IWait *installedWait = nullptr;

// The wait for another copy's lock, shown through the installed IWait from
// its first poll to its end.
class TShownWait
{
public:
    TShownWait() = default;
    ~TShownWait()
    {
        if (m_wait)
            m_wait->End();
    }
    TShownWait(const TShownWait &) = delete;
    TShownWait &operator=(const TShownWait &) = delete;

    void Tick()
    {
        if (!m_wait && installedWait) {
            m_wait = installedWait;
            m_wait->Begin();
        }
        if (m_wait)
            m_wait->Tick();
    }

private:
    TIniFileLock::IWait *m_wait = nullptr;
};

// A replaced lock name can be replaced again by another copy meanwhile.
constexpr int OpenAttempts = 3;

// Removes what stands at the lock's name and no copy can hold: a symbolic
// link (dangling, or to a file, which stays as it is), an empty folder or
// another file that is not a regular one. False, with errno, when it cannot
// go (a folder with something in it is not ours to empty).
bool removeUnusable(const QByteArray &path)
{
    struct stat existing {};
    if (::lstat(path.constData(), &existing) != 0)
        return errno == ENOENT;
    if (S_ISREG(existing.st_mode))
        return true;
    if (S_ISDIR(existing.st_mode)) {
        if (::rmdir(path.constData()) == 0 || errno == ENOENT)
            return true;
        errno = errno == ENOTEMPTY || errno == EEXIST ? EISDIR : errno;
        return false;
    }
    return ::unlink(path.constData()) == 0 || errno == ENOENT;
}

// The lock file, opened for the flock: created when missing, put in place of
// something that no copy can hold. -1, with errno, when that fails.
int openLockFile(const QByteArray &path)
{
    for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
        // No link is followed, and nothing waits for a peer (a FIFO).
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd >= 0) {
            struct stat status {};
            if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
                return fd;
            ::close(fd);
        } else if (errno != ELOOP && errno != EISDIR && errno != ENXIO) {
            return -1;
        }
        if (!removeUnusable(path))
            return -1;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

QString TIniFileLock::LockFileName(const QString &fileName)
{
    const QFileInfo target(TFileReplacement::WriteTarget(fileName));
    return target.path() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".lock");
}

TIniFileLock::TIniFileLock(const QString &fileName, int waitMs)
{
    const QString lockFile = LockFileName(fileName);
    const QByteArray lockPath = QFile::encodeName(lockFile);
    // A link planted at the lock's name locks nothing: it is replaced.
    m_fd = openLockFile(lockPath);
    if (m_fd < 0) {
        const int error = errno;
        // Something unusable at the lock's name is named; a folder that
        // takes no file at all is the settings file's own refusal.
        struct stat existing {};
        const bool occupied = ::lstat(lockPath.constData(), &existing) == 0;
        throw EIniFileError(occupied ? lockFile : fileName, error);
    }
    QElapsedTimer waited;
    waited.start();
    TShownWait shown;
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK && waited.elapsed() >= waitMs) {
            ::close(m_fd);
            throw EIniFileError::LockHeldByAnotherCopy(fileName);
        }
        if (error != EWOULDBLOCK && error != EINTR) {
            ::close(m_fd);
            throw EIniFileError(lockFile, error);
        }
        shown.Tick();
        QThread::msleep(PollMs);
    }
}

void TIniFileLock::SetWait(IWait *wait)
{
    installedWait = wait;
}

TIniFileLock::~TIniFileLock()
{
    // Closing the descriptor releases the lock.
    ::close(m_fd);
}
