/*
 * Computes the new-file mode from the umask and applies it with chmod.
 */
#include "NewFileMode.h"

#include <QFile>

#include <sys/stat.h>

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // For example, umask 022 gives 0644.
    return 0666 & ~mask;
}

bool GiveNewFileMode(const QString &fileName)
{
    return ::chmod(QFile::encodeName(fileName).constData(), NewFileMode()) == 0;
}
