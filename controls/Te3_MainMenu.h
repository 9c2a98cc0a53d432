#pragma once

#include "IMLTranslatable.h"
#include "TMenu.h"

// The main menu of a window. It translates none of its own properties; its
// items are translated as menu items.
class Te3_MainMenu : public TMainMenu, public IMLTranslatable
{
    Q_OBJECT

public:
    explicit Te3_MainMenu(QObject *owner);

    bool IsTranslatableProp(const QString &PropName) const override;
    QString GetTranslationClass() const override;
};
