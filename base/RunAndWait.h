#pragma once

#include <QString>
#include <QStringList>

// The exit code with which the update client ends when it refuses to run
// (another client runs, or its run lock cannot be had) after saying why: a
// caller that would start it again does not, so the reason is said once.
constexpr int ClientRefusedExitCode = 3;

// Starts `program` with `arguments` (no shell in between) and waits until it
// ends. The child inherits no descriptor of ours beyond the standard output
// and error. While it runs, the program's windows are painted (a window of
// the child closed over them leaves no picture of itself behind) but take
// no input and no close of the window manager: the program waits. When the
// program cannot be started, shows "Cannot start application " followed by
// the program and its arguments. Answers the child's exit code; -1 when it
// did not start or did not end normally.
//
// The program ending meanwhile (QCoreApplication::exit or quit end every
// event loop, this wait's too) is no success either: the child still running
// is asked to end (SIGTERM, then SIGKILL after a few seconds), the answer is
// -1 and `cancelled`, when given, is set, so that the caller goes no further.
int RunAndWait(const QString &program, const QStringList &arguments, bool *cancelled = nullptr);
