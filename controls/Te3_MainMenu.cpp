/*
 * Reports its translation class and no translatable properties of its own.
 */
#include "Te3_MainMenu.h"

Te3_MainMenu::Te3_MainMenu(QObject *owner) : TMainMenu(owner) {}

bool Te3_MainMenu::IsTranslatableProp(const QString &) const
{
    return false;
}

QString Te3_MainMenu::GetTranslationClass() const
{
    return QStringLiteral("Te3MainMenu");
}
