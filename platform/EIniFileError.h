#pragma once

#include <QString>

#include <stdexcept>

// Raised by the ini layer when a settings file cannot be written, or when a
// section, key or value would not read back as written (a line break, a NUL
// character, a key holding "=" or starting with "[" or ";").
class EIniFileError : public std::runtime_error
{
public:
    // A refused name or value: `message` says which and why.
    explicit EIniFileError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }

    // A write of `fileName` that the system refused with `errorNumber`
    // (errno). The message is the English one; the programs show it in the
    // user's language from FileName and ErrorNumber.
    EIniFileError(const QString &fileName, int errorNumber);
    // A write of `fileName` given up because another copy of the program
    // held its lock for the whole wait (ErrorNumber EWOULDBLOCK).
    static EIniFileError LockHeldByAnotherCopy(const QString &fileName);

    const QString &Message() const { return m_message; }
    // Empty and 0 for a refused name or value.
    const QString &FileName() const { return m_fileName; }
    int ErrorNumber() const { return m_errorNumber; }
    bool LockHeld() const { return m_lockHeld; }

private:
    QString m_message;
    QString m_fileName;
    int m_errorNumber = 0;
    bool m_lockHeld = false;
};
