#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <string>

// One copy of a program as a child run of the test program: the child runs
// one test of it (`childTest`) with `variable` set to `value`, takes one
// command a line from its standard input and answers each on a line of its
// output that begins with "COPY " ("done" once carried out, or "failed
// <why>"); the test program's own lines are passed over. Several such copies
// on one user's settings are several copies of the program.
class TCommandedCopy
{
public:
    TCommandedCopy(const char *variable, const QString &value, const char *childTest);
    ~TCommandedCopy();

    TCommandedCopy(const TCommandedCopy &) = delete;
    TCommandedCopy &operator=(const TCommandedCopy &) = delete;

    // Sends `command` and waits for its answer, which it returns.
    QByteArray Run(const QByteArray &command);
    // The next answer, or "no answer: " and the child's errors after 30 s
    // without one.
    QByteArray Answer();
    // Sends "exit", which ends the copy as the program ends; whether it
    // answered and ended with exit code 0.
    bool Exit();

    // Writes an answer in the child run.
    static void Say(const std::string &text);

private:
    QProcess m_process;
};
