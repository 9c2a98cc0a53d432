/*
 * The message is chosen from what the error holds. With no system error number the error's own
 * message is shown, a held lock gets the retry text, and otherwise the system's reason follows the
 * file name.
 */
#include "IniFileErrorText.h"

#include "EIniFileError.h"
#include "MessageTexts.h"
#include "SystemErrorText.h"

QString IniFileErrorText(const EIniFileError &error)
{
    if (error.ErrorNumber() == 0)
        return error.Message();
    if (error.LockHeld())
        return MessageTextWith(QStringLiteral("Another copy of the program is writing the settings file \"%s\". "
                                              "The settings were not saved; choose OK to try again."),
                               error.FileName());
    return MessageTextArgs(QStringLiteral("Cannot write file \"%s\". %s"),
                           {error.FileName(), SystemErrorText(error.ErrorNumber())});
}
