#include "IniFileErrorText.h"

#include "EIniFileError.h"
#include "MessageTexts.h"
#include "SystemErrorText.h"

QString IniFileErrorText(const EIniFileError &error)
{
    if (error.ErrorNumber() == 0)
        return error.Message();
    return MessageTextArgs(QStringLiteral("Cannot write file \"%s\". %s"),
                           {error.FileName(), SystemErrorText(error.ErrorNumber())});
}
