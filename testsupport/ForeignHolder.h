#pragma once

#include <QProcess>
#include <QString>

// Holds `file` with an exclusive flock in another process while alive, as
// another program (or a save still running) does; the process that holds the
// lock is the one that is killed at the end.
class ForeignHolder
{
public:
    explicit ForeignHolder(const QString &file);
    ~ForeignHolder();

    ForeignHolder(const ForeignHolder &) = delete;
    ForeignHolder &operator=(const ForeignHolder &) = delete;

private:
    QProcess m_process;
};
