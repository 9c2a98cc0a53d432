/*
 * Decides whether a component's string property is translated. A component that implements
 * IMLTranslatable answers for itself. Otherwise a fixed list applies when the class or one of its
 * ancestors is named TMenuItem, found by walking Qt's meta-object chain.
 */
#include "IMLTranslatable.h"

#include <QLatin1StringView>
#include <QMetaObject>
#include <QObject>

bool MLPropListContains(const char *listText, const QString &PropName)
{
    if (PropName.isEmpty())
        return false;
    // For example, "hint" becomes "HINT" and is found in "CAPTION HINT", while "ION" also matches
    // as a substring.
    return QLatin1StringView(listText).contains(PropName.toUpper());
}

bool IsTranslatable(const QObject *component, const QString &PropName)
{
    if (const auto *translatable = dynamic_cast<const IMLTranslatable *>(component))
        return translatable->IsTranslatableProp(PropName);
    if (component && InheritsFromName(component->metaObject(), QStringLiteral("TMenuItem")))
        return MLPropListContains("CAPTION HINT", PropName);
    return false;
}

bool InheritsFromName(const QMetaObject *metaObject, const QString &ClassName)
{
    for (const QMetaObject *m = metaObject; m; m = m->superClass()) {
        if (QLatin1StringView(m->className()) == ClassName)
            return true;
    }
    return false;
}
