/*
 * Maps shell open result codes to message-text keys, translates the key through MessageText and
 * shows the result in a plain message box; unmapped codes show nothing.
 */
#include "ShellError.h"

#include "ApplicationTitle.h"
#include "MessageTexts.h"

namespace {

// The message text key of a Windows shell open error code; "" for none.
QString shellErrorKey(int code)
{
    // The key is the English text itself, which MessageText looks up. Codes 11, 28, 29, 30 and 32
    // all share one generic "could not be opened" message.
    switch (code) {
    case 0:
        return QStringLiteral("The operating system is out of memory or resources.");
    case 2:
        return QStringLiteral("The specified file was not found.");
    case 3:
        return QStringLiteral("The specified path was not found.");
    case 5:
        return QStringLiteral("The operating system denied access to the specified file.");
    case 8:
        return QStringLiteral("There was not enough memory to complete the operation.");
    case 11:
    case 28:
    case 29:
    case 30:
    case 32:
        return QStringLiteral("The specified file could not be opened.");
    case 26:
        return QStringLiteral("A sharing violation occurred.");
    case 27:
        return QStringLiteral("The filename association is incomplete or invalid.");
    case 31:
        return QStringLiteral("There is no application associated with the given filename extension.");
    default:
        return {};
    }
}

} // namespace

void ShowShellError(int code)
{
    const QString key = shellErrorKey(code);
    if (!key.isEmpty())
        ShowPlainMessage(MessageText(key));
}
