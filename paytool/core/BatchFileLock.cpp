#include "BatchFileLock.h"

#include "EFOpenError.h"
#include "MessageTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void raiseOpenError(const QString &fileName, int error)
{
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, systemError(error)));
}

// Opens `fileName` read-write and locks it exclusively; -1 with errno set
// (EWOULDBLOCK when another holds it).
int openLocked(const QByteArray &fileName)
{
    const int fd = ::open(fileName.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return ::fsync(fd) == 0;
}

// Our temporary files: "." + the target's name + this marker + six
// characters. Each is flocked from its creation until it is renamed or
// removed, so one that nobody holds was left by a copy that was killed.
const QString TemporaryMarker = QStringLiteral(".brenvik-save-");

void removeStaleTemporaries(const QString &folder)
{
    const QStringList names = QDir(folder).entryList({QStringLiteral(".*") + TemporaryMarker + QStringLiteral("??????")},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

// Removes the temporary file and closes what is open, unless released.
class TPendingReplacement
{
public:
    ~TPendingReplacement()
    {
        if (tempFd >= 0)
            ::close(tempFd);
        if (!tempPath.isEmpty())
            ::unlink(tempPath.constData());
        if (targetFd >= 0)
            ::close(targetFd);
    }

    QByteArray tempPath;
    int tempFd = -1;
    int targetFd = -1;
};

} // namespace

TBatchFileLock::~TBatchFileLock()
{
    Release();
}

void TBatchFileLock::Acquire(const QString &fileName)
{
    Release();
    const int fd = openLocked(QFile::encodeName(fileName));
    if (fd < 0)
        raiseOpenError(fileName, errno);
    m_fd = fd;
}

void TBatchFileLock::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool TBatchFileLock::Holds(const QString &path) const
{
    struct stat held {};
    struct stat named {};
    return m_fd >= 0 && ::fstat(m_fd, &held) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0
           && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void TBatchFileLock::ReplaceFile(const QString &target, const QByteArray &bytes, bool holdTarget)
{
    const QByteArray targetPath = QFile::encodeName(target);
    const QFileInfo info(target);
    TPendingReplacement pending;

    struct stat existing {};
    const bool exists = ::stat(targetPath.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(target, systemError(EISDIR)));
    // Another copy's batch is never written over; our own stays held.
    const bool ownTarget = exists && Holds(target);
    if (exists && !ownTarget) {
        pending.targetFd = openLocked(targetPath);
        if (pending.targetFd < 0)
            throw EFOpenError(LockedFileMessage(target));
    }

    removeStaleTemporaries(info.absolutePath());
    QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                                           + TemporaryMarker + QStringLiteral("XXXXXX"));
    pending.tempFd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (pending.tempFd < 0)
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(target, systemError(errno)));
    pending.tempPath = pattern;
    if (::flock(pending.tempFd, LOCK_EX | LOCK_NB) != 0)
        throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(target, systemError(errno)));

    mode_t mode = existing.st_mode & 07777;
    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (!writeAll(pending.tempFd, bytes) || ::fchmod(pending.tempFd, mode) != 0
        || ::rename(pending.tempPath.constData(), targetPath.constData()) != 0)
        throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(target, systemError(errno)));
    pending.tempPath.clear();

    if (holdTarget || ownTarget) {
        Release();
        m_fd = pending.tempFd;
        pending.tempFd = -1;
    }
}

QString LockedFileMessage(const QString &fileName)
{
    return MessageTextWith(QStringLiteral("File \"%s\" is locked for editing by another user."), fileName);
}

void WriteUserFile(const QString &fileName, const QByteArray &bytes)
{
    TBatchFileLock().ReplaceFile(fileName, bytes, false);
}
