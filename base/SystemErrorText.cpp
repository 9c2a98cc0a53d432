#include "SystemErrorText.h"

#include "MLTranslate.h"

#include <cerrno>
#include <cstring>

namespace {

// The C library's own English texts, which are the dictionary's keys.
const char *knownText(int error)
{
    switch (error) {
    case ENOENT:
        return "No such file or directory";
    case EACCES:
        return "Permission denied";
    case EPERM:
        return "Operation not permitted";
    case ENOTDIR:
        return "Not a directory";
    case EISDIR:
        return "Is a directory";
    case ENOSPC:
        return "No space left on device";
    case EDQUOT:
        return "Disk quota exceeded";
    case EROFS:
        return "Read-only file system";
    case EEXIST:
        return "File exists";
    case ENAMETOOLONG:
        return "File name too long";
    case ELOOP:
        return "Too many levels of symbolic links";
    // A lock another program holds and did not give up in time.
    case EWOULDBLOCK:
        return "Resource temporarily unavailable";
    default:
        return nullptr;
    }
}

} // namespace

QString SystemErrorText(int error)
{
    if (const char *text = knownText(error)) {
        const QString english = QString::fromLatin1(text);
        return MLTranslate(english, english);
    }
    return QString::fromLocal8Bit(std::strerror(error));
}
