#pragma once

#include <QString>
#include <QStringList>

// Starts `program` with `arguments` (no shell in between) and blocks, without
// handling events, until it ends. The child inherits no descriptor of ours
// beyond the standard output and error. When the program cannot be started,
// shows "Cannot start application " followed by the program and its
// arguments. Answers whether the child started and ended normally; its exit
// code is not passed on.
bool RunAndWait(const QString &program, const QStringList &arguments);
