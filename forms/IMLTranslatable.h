#pragma once

#include <QString>

class QMetaObject;
class QObject;

// Implemented by every control whose texts a translator may change and by
// the translatable form. The form's translation walk asks it, property by
// property, whether a published string property is translated.
class IMLTranslatable
{
public:
    virtual ~IMLTranslatable() = default;

    // True when the property named `PropName` is translated.
    virtual bool IsTranslatableProp(const QString &PropName) const = 0;

    // The class under which the component is translated (the class that
    // publishes its translated properties, e.g. "Te3Panel").
    virtual QString GetTranslationClass() const = 0;
};

// The one rule every implementer answers IsTranslatableProp with: the
// upper-cased name occurs as a substring of the implementer's list text
// ("CAPTION HINT"). A substring test, not a word test; the empty name never
// matches.
bool MLPropListContains(const char *listText, const QString &PropName);

// True when `component` implements IMLTranslatable and translates `PropName`;
// for a menu item (a class named "TMenuItem" or one derived from it) the
// "CAPTION HINT" rule applies; every other component translates nothing.
bool IsTranslatable(const QObject *component, const QString &PropName);

// Walks from `metaObject` through its ancestors and answers true at the first
// whose class name equals `ClassName` exactly (case-sensitive).
bool InheritsFromName(const QMetaObject *metaObject, const QString &ClassName);
