#include "EIniFileError.h"

#include <cstring>

EIniFileError::EIniFileError(const QString &fileName, int errorNumber)
    : EIniFileError(QStringLiteral("Cannot write file \"%1\". %2")
                        .arg(fileName, QString::fromLocal8Bit(std::strerror(errorNumber))))
{
    m_fileName = fileName;
    m_errorNumber = errorNumber;
}
