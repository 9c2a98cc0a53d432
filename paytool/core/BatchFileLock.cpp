#include "BatchFileLock.h"

#include "EFOpenError.h"
#include "FileReplacement.h"
#include "MessageTexts.h"
#include "SystemErrorText.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void raiseOpenError(const QString &fileName, int error)
{
    throw EFOpenError(MessageTextArgs(QStringLiteral("Cannot open file \"%s\". %s"), {fileName, SystemErrorText(error)}));
}

[[noreturn]] void raiseWriteError(const QString &fileName, int error)
{
    throw Exception(MessageTextArgs(QStringLiteral("Cannot write file \"%s\". %s"), {fileName, SystemErrorText(error)}));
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

// Closes a descriptor at the end of a scope.
class TDescriptor
{
public:
    explicit TDescriptor(int fd) : m_fd(fd) {}
    ~TDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TDescriptor(const TDescriptor &) = delete;
    TDescriptor &operator=(const TDescriptor &) = delete;

    int Get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

TBatchFileLock::~TBatchFileLock()
{
    Release();
}

void TBatchFileLock::Acquire(const QString &fileName)
{
    Release();
    // The lock, and every later save under this name, is on the file a
    // symbolic link points to now.
    const QString target = TFileReplacement::WriteTarget(fileName);
    const int fd = openLocked(QFile::encodeName(target));
    if (fd < 0)
        raiseOpenError(fileName, errno);
    m_fd = fd;
    m_name = fileName;
    m_target = target;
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
    ReplaceFile(target, [&bytes](const TFileReplacement::TChunkSink &sink) { return sink(bytes.constData(), bytes.size()); },
                holdTarget);
}

void TBatchFileLock::ReplaceFile(const QString &target,
                                 const std::function<bool(const TFileReplacement::TChunkSink &sink)> &write,
                                 bool holdTarget)
{
    TFileReplacement replacement(IsHeld() && target == m_name ? m_target : target);
    const QString &path = replacement.Target();
    // Another copy's batch is never written over; our own stays held.
    const bool ownTarget = Holds(path);
    const bool othersTarget = !ownTarget && QFileInfo(path).isFile();
    const TDescriptor othersLock(othersTarget ? openLocked(QFile::encodeName(path)) : -1);
    const int lockError = errno;
    // Only a lock that another holds is named as one; a file we may not
    // write (its mode, an immutable file, a read-only file system) says why.
    if (othersTarget && othersLock.Get() < 0) {
        if (lockError == EWOULDBLOCK)
            throw EFOpenError(LockedFileMessage(target));
        raiseWriteError(target, lockError);
    }
    if (!replacement.Commit(write))
        raiseWriteError(target, replacement.Error());
    if (holdTarget || ownTarget) {
        Release();
        m_fd = replacement.TakeDescriptor();
        m_name = target;
        m_target = path;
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
