#pragma once

#include <QString>
#include <QStringList>

// What the translation layer needs to know about the running program: its
// command-line arguments (handed over by main) and which of the two programs
// it is. The two programs share one translation library; the update client's
// variant knows the languages up to Turkish (number 32) only.

enum class TMLVariant {
    PaymentTool,
    UpdateClient,
};

// The program's arguments without the program name, as main received them.
void MLSetProgramArguments(const QStringList &arguments);
QStringList MLProgramArguments();

// True when some argument equals `switchText` without regard to case.
bool MLHasSwitch(const QString &switchText);

// Set once by each program's start-up, before the first translation call;
// the payment tool's variant is the default.
void MLSetVariant(TMLVariant variant);
TMLVariant MLVariant();
