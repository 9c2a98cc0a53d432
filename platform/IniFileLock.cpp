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
    // No link is followed: a link planted at the lock's name locks nothing.
    m_fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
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
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if ((error != EWOULDBLOCK && error != EINTR) || waited.elapsed() >= waitMs) {
            ::close(m_fd);
            throw EIniFileError(lockFile, error);
        }
        QThread::msleep(PollMs);
    }
}

TIniFileLock::~TIniFileLock()
{
    // Closing the descriptor releases the lock.
    ::close(m_fd);
}
