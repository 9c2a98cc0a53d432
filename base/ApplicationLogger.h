#pragma once

#include <QString>

#include <memory>
#include <mutex>

// Appends one time-stamped line per message to the program's log file
// ("<program>_ext.log" beside the program). Each program owns exactly one
// instance, made by StartApplicationLogger and freed by StopApplicationLogger.
// Logging never fails to the caller: a line that cannot be written is lost.
class TApplicationLogger
{
public:
    // Mode 0 logs to the program's own log file; any other mode leaves the
    // file name empty, so that every write is silently lost.
    explicit TApplicationLogger(int mode);
    // Logs to `fileName` (tests, and callers with a file of their own).
    explicit TApplicationLogger(const QString &fileName);

    TApplicationLogger(const TApplicationLogger &) = delete;
    TApplicationLogger &operator=(const TApplicationLogger &) = delete;

    // Writes the line when `level` passes the threshold (level <= 1). Level 10
    // is fatal: it then raises Exception(text).
    void Log(int level, const QString &text);

    const QString &FileName() const { return m_fileName; }
    int Threshold() const { return m_threshold; }

    // The log file of the running program: its file name with "_ext.log" in
    // place of any extension, beside the program (or in the config folder
    // when the program folder was installed or cannot be written).
    static QString ProgramLogFileName();

private:
    void WriteLine(int level, const QString &text);

    const int m_threshold = 1;
    const QString m_fileName;
    std::mutex m_lock;
};

// The program's logger, or nullptr before start and after stop. Code that
// logs checks it first.
TApplicationLogger *ApplicationLogger();

// Unit start and end of the logger, called from the programs' start-up and
// shutdown sequences.
void StartApplicationLogger();
void StopApplicationLogger();

// Installs `logger` as the program's logger (tests log to files of their own).
void StartApplicationLogger(std::unique_ptr<TApplicationLogger> logger);
