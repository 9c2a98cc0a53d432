/*
 * Keeps the program's arguments and variant in function-local statics. MLSetProgramArguments and
 * MLSetVariant overwrite them, and the getters return copies.
 */
#include "MLProgram.h"

#include "AvailableLanguageList.h"

namespace {

QStringList &arguments()
{
    static QStringList list;
    return list;
}

TMLVariant &variant()
{
    static TMLVariant value = TMLVariant::PaymentTool;
    return value;
}

} // namespace

void MLSetProgramArguments(const QStringList &list)
{
    arguments() = list;
}

QStringList MLProgramArguments()
{
    return arguments();
}

bool MLHasSwitch(const QString &switchText)
{
    // Only whole arguments match: "/debug" matches "/DEBUG" but not "/debug=1".
    return arguments().contains(switchText, Qt::CaseInsensitive);
}

void MLSetVariant(TMLVariant value)
{
    variant() = value;
    // MLResetLanguageList is called after every change of variant, even when the value stays the
    // same.
    MLResetLanguageList();
}

TMLVariant MLVariant()
{
    return variant();
}
