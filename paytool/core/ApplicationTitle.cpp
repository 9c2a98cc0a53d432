/*
 * Supplies the application's caption and shows plain message boxes under it with one OK button.
 */
#include "ApplicationTitle.h"

#include "MessageNotifier.h"

QString ApplicationTitle()
{
    return QStringLiteral("Ostrand Online Brenvik Tool");
}

void ShowPlainMessage(const QString &text)
{
    MessageNotifier().Show(TMsgDlgType::mtCustom, ApplicationTitle(), text, {QStringLiteral("&OK")});
}
