/*
 * Builds the two kinds of file-write error, setting the file name and error number once the
 * message is made.
 */
#include "EIniFileError.h"

#include <cerrno>
#include <cstring>

EIniFileError::EIniFileError(const QString &fileName, int errorNumber)
    : EIniFileError(QStringLiteral("Cannot write file \"%1\". %2")
                        .arg(fileName, QString::fromLocal8Bit(std::strerror(errorNumber))))
{
    // The delegated constructor leaves these at their defaults, so they are set here.
    m_fileName = fileName;
    m_errorNumber = errorNumber;
}

EIniFileError EIniFileError::LockHeldByAnotherCopy(const QString &fileName)
{
    EIniFileError error(QStringLiteral("Another copy of the program is writing the settings file \"%1\". "
                                       "The settings were not saved; choose OK to try again.")
                            .arg(fileName));
    error.m_fileName = fileName;
    // The lock wait reports EWOULDBLOCK, and LockHeld marks it.
    error.m_errorNumber = EWOULDBLOCK;
    error.m_lockHeld = true;
    return error;
}
