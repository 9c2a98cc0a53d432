#pragma once

#include <QString>

#include <sys/types.h>

// The mode the system gives a file a program creates: 0666 less the process's
// umask. A file first written under a temporary name of its own (created with
// mode 0600) gets it before it takes its real name, like every other file the
// programs write.
mode_t NewFileMode();

// Gives `fileName` that mode; false when it cannot.
bool GiveNewFileMode(const QString &fileName);
