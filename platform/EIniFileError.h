#pragma once

#include <QString>

#include <stdexcept>

// Raised by the ini layer when a settings file cannot be written, or when a
// section, key or value would not read back as written (a line break, a NUL
// character, a key holding "=" or starting with "[" or ";").
class EIniFileError : public std::runtime_error
{
public:
    explicit EIniFileError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }

    const QString &Message() const { return m_message; }

private:
    QString m_message;
};
