#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The general error of both programs: carries the message shown to the user.
// Windows catch it at the handler that started an action and show Message.
class Exception : public std::exception
{
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString &Message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The silent abort: ends the current operation without any message.
class EAbort : public Exception
{
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

// A system resource refused a request (a list that takes no more entries).
class EOutOfResources : public Exception
{
public:
    explicit EOutOfResources(QString message) : Exception(std::move(message)) {}
};
