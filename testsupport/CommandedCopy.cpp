/*
 * Runs the test program again as a child limited to one test, with one variable added, and talks
 * to it by lines: Run writes a command, and Answer skips output until a line starts with the mark,
 * which the child writes through Say; Exit asks the child to end and then waits for it.
 */
#include "CommandedCopy.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <iostream>

namespace {

// Answers start with this mark; every other output line is skipped.
const QByteArray AnswerMark = "COPY ";

} // namespace

TCommandedCopy::TCommandedCopy(const char *variable, const QString &value, const char *childTest)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(variable), value);
    m_process.setProcessEnvironment(environment);
    m_process.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=") + QString::fromLatin1(childTest)});
}

TCommandedCopy::~TCommandedCopy()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QByteArray TCommandedCopy::Run(const QByteArray &command)
{
    m_process.write(command + '\n');
    return Answer();
}

QByteArray TCommandedCopy::Answer()
{
    for (;;) {
        // Each new chunk of output gets its own 30 s, so the limit starts again whenever anything
        // arrives.
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000))
                return "no answer: " + m_process.readAllStandardError();
        }
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith(AnswerMark))
            return line.mid(AnswerMark.size());
    }
}

bool TCommandedCopy::Exit()
{
    const bool answered = Run("exit") == "done";
    return answered && m_process.waitForFinished(30000) && m_process.exitCode() == 0;
}

void TCommandedCopy::Say(const std::string &text)
{
    std::cout << AnswerMark.constData() << text << std::endl;
}
