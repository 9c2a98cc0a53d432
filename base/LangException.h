#pragma once

#include <QString>

#include <stdexcept>

// The translation engine's error: a plain exception with a message.
class ELangException : public std::runtime_error
{
public:
    explicit ELangException(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }

    QString message() const { return m_message; }

private:
    QString m_message;
};
