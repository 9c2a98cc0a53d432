/*
 * Holds one process-wide logger in a function-local static pointer and appends each accepted
 * message to a file as one line. Log filters by the threshold and raises on the fatal level.
 * WriteLine serialises threads with a mutex and other processes with a non-blocking flock held for
 * a single line. The file is opened, locked, written and closed again for every line, so no handle
 * outlives a call.
 */
#include "ApplicationLogger.h"

#include "Exceptions.h"

#include "Clock.h"
#include "KnownFolders.h"
#include "Paths.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

#include <sys/file.h>

namespace {

constexpr int FatalLevel = 10;

std::unique_ptr<TApplicationLogger> &globalLogger()
{
    // Starts empty, so ApplicationLogger returns nullptr until a start call fills it; assigning a
    // new logger destroys the previous one.
    static std::unique_ptr<TApplicationLogger> logger;
    return logger;
}

// The log file is opened for every line and held exclusively while the line
// is written; a copy that finds it held by another writer drops its line
// rather than wait.
class TExclusiveLogFile
{
public:
    explicit TExclusiveLogFile(const QString &fileName) : m_file(fileName) {}
    ~TExclusiveLogFile()
    {
        if (m_locked)
            ::flock(m_file.handle(), LOCK_UN);
    }

    bool open()
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        // LOCK_NB makes a lock held elsewhere fail at once instead of blocking; the destructor
        // unlocks only when this succeeded.
        m_locked = ::flock(m_file.handle(), LOCK_EX | LOCK_NB) == 0;
        return m_locked;
    }

    bool write(const QByteArray &bytes) { return m_file.write(bytes) == bytes.size() && m_file.flush(); }

private:
    QFile m_file;
    bool m_locked = false;
};

} // namespace

TApplicationLogger::TApplicationLogger(int mode)
    : m_fileName(mode == 0 ? ProgramLogFileName() : QString())
{
}

TApplicationLogger::TApplicationLogger(const QString &fileName) : m_fileName(fileName) {}

QString TApplicationLogger::ProgramLogFileName()
{
    const QFileInfo program(KnownFolders::programFilePath());
    // With no program file name there is no log file, and the empty name makes every write return
    // early.
    if (program.fileName().isEmpty())
        return QString();
    // completeBaseName drops only the last suffix: "tool.exe" gives "tool_ext.log".
    const QString logName = program.completeBaseName() + QStringLiteral("_ext.log");
    const QString configFolder = Paths::join(
        Paths::join(KnownFolders::commonAppData(), QStringLiteral("Brenvik Tool")), QStringLiteral("config"));
    return KnownFolders::besideProgram(logName, configFolder);
}

void TApplicationLogger::Log(int level, const QString &text)
{
    if (level <= m_threshold)
        WriteLine(level, text);
    // The raise does not depend on the threshold test above, so a fatal message throws whether or
    // not it was written.
    if (level == FatalLevel)
        throw Exception(text);
}

void TApplicationLogger::WriteLine(int level, const QString &text)
{
    try {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (m_fileName.isEmpty())
            return;
        const QString stamp = Clock::now().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss.zzz"));
        // Each line is the stamp, "L" with the level, the text, a space and CR LF.
        const QString line = QStringLiteral("%1 L%2 %3 \r\n").arg(stamp, QString::number(level), text);
        TExclusiveLogFile file(m_fileName);
        if (file.open())
            file.write(line.toUtf8());
    } catch (...) {
        // The log is a diagnostic aid: losing a line must never stop the program.
    }
}

TApplicationLogger *ApplicationLogger()
{
    return globalLogger().get();
}

void StartApplicationLogger()
{
    globalLogger() = std::make_unique<TApplicationLogger>(0);
}

void StopApplicationLogger()
{
    globalLogger().reset();
}

void StartApplicationLogger(std::unique_ptr<TApplicationLogger> logger)
{
    globalLogger() = std::move(logger);
}
