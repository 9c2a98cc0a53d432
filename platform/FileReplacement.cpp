#include "FileReplacement.h"

#include "NewFileMode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString TemporaryMarker = QStringLiteral(".brenvik-save-");
// As many links as the system itself follows before it gives up (ELOOP).
constexpr int MaxLinkDepth = 40;

bool writeAll(int fd, const char *bytes, qsizetype length)
{
    qsizetype done = 0;
    while (done < length) {
        const ssize_t written = ::write(fd, bytes + done, size_t(length - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// A flock on the folder itself orders the making of temporaries against
// their removal: a writer holds it shared from creating its temporary until
// that is flocked, a cleaner exclusive while it removes. Without it another
// copy could find a temporary in the moment between its creation and its
// flock and take it for one left by a kill.
class TFolderLock
{
public:
    TFolderLock(const QString &folder, int operation)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd >= 0 && !lock(operation)) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~TFolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TFolderLock(const TFolderLock &) = delete;
    TFolderLock &operator=(const TFolderLock &) = delete;

    bool Held() const { return m_fd >= 0; }

private:
    bool lock(int operation) const
    {
        for (;;) {
            if (::flock(m_fd, operation) == 0)
                return true;
            if (errno != EINTR)
                return false;
        }
    }

    int m_fd;
};

void removeStaleTemporaries(const QString &folder)
{
    // While another copy is making its temporary, the folder is left as it
    // is: the next write cleans it.
    const TFolderLock cleaning(folder, LOCK_EX | LOCK_NB);
    if (!cleaning.Held())
        return;
    const QStringList names = QDir(folder).entryList({QStringLiteral(".*") + TemporaryMarker + QStringLiteral("??????")},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        // Read-only is enough for the lock test, and a temporary left between
        // its fchmod and its rename over a read-only target is read-only.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

} // namespace

QString TFileReplacement::WriteTarget(const QString &fileName)
{
    QString current = fileName;
    for (int depth = 0; depth < MaxLinkDepth; ++depth) {
        const QByteArray path = QFile::encodeName(current);
        struct stat status {};
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return current;
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(path.constData(), buffer, sizeof buffer);
        if (length <= 0 || size_t(length) >= sizeof buffer)
            return current;
        const QString link = QFile::decodeName(QByteArray(buffer, length));
        current = QDir::isAbsolutePath(link) ? link : QFileInfo(current).path() + QLatin1Char('/') + link;
    }
    // A loop of links: the write then fails as the system refuses the name.
    return fileName;
}

TFileReplacement::TFileReplacement(const QString &fileName)
    : m_target(WriteTarget(fileName))
{
}

TFileReplacement::~TFileReplacement()
{
    if (m_tempFd >= 0)
        ::close(m_tempFd);
    if (!m_committed && !m_tempPath.isEmpty())
        ::unlink(m_tempPath.constData());
}

bool TFileReplacement::Fail(int error)
{
    m_errorNumber = error;
    m_error = QString::fromLocal8Bit(std::strerror(error));
    return false;
}

bool TFileReplacement::Commit(const QByteArray &bytes)
{
    return Commit([&bytes](const TChunkSink &sink) { return sink(bytes.constData(), bytes.size()); });
}

bool TFileReplacement::Commit(const std::function<bool(const TChunkSink &sink)> &write)
{
    const QByteArray targetPath = QFile::encodeName(m_target);
    struct stat existing {};
    const bool exists = ::stat(targetPath.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return Fail(EISDIR);
    // Renaming over a file ignores its mode: a file that we may not write
    // (its mode, an immutable file, a read-only file system) is refused as
    // writing into it would be.
    if (exists && ::faccessat(AT_FDCWD, targetPath.constData(), W_OK, AT_EACCESS) != 0)
        return Fail(errno);

    const QFileInfo info(m_target);
    removeStaleTemporaries(info.absolutePath());
    QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                                           + TemporaryMarker + QStringLiteral("XXXXXX"));
    {
        const TFolderLock making(info.absolutePath(), LOCK_SH);
        m_tempFd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (m_tempFd < 0)
            return Fail(errno);
        m_tempPath = pattern;
        if (::flock(m_tempFd, LOCK_EX | LOCK_NB) != 0)
            return Fail(errno);
    }

    int writeError = 0;
    const TChunkSink sink = [this, &writeError](const char *bytes, qsizetype length) {
        if (!writeError && !writeAll(m_tempFd, bytes, length))
            writeError = errno ? errno : EIO;
        return writeError == 0;
    };
    const bool written = write(sink);
    if (writeError)
        return Fail(writeError);
    if (!written)
        return false;
    const mode_t mode = exists ? existing.st_mode & 07777 : NewFileMode();
    if (::fsync(m_tempFd) != 0 || ::fchmod(m_tempFd, mode) != 0
        || ::rename(m_tempPath.constData(), targetPath.constData()) != 0)
        return Fail(errno);
    m_committed = true;
    return true;
}

int TFileReplacement::TakeDescriptor()
{
    if (!m_committed)
        return -1;
    const int fd = m_tempFd;
    m_tempFd = -1;
    return fd;
}
