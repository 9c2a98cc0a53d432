/*
 * Translates a form's window texts. After loading, AfterLoad walks the form, its controls and its
 * menus depth first, keeping a dotted path of object names, and rewrites each translatable string
 * property with the text looked up under that path plus the property name. The lookup is the one
 * installed through SetWindowTextLookup, or else the translation engine from the main language
 * into the current one. With neither, the walk does nothing. A nested form starts a fresh path,
 * and PathEntry keeps the shared path balanced even when a lookup throws.
 */
#include "TMLForm.h"

#include "MLTranslate.h"
#include "StandardClassTable.h"
#include "TMenu.h"
#include "TMenuItem.h"

#include <QMetaProperty>

#include <algorithm>

namespace {

TMLForm::TWindowTextLookup &InstalledLookup()
{
    // One lookup shared by every form; an empty function means none is installed.
    static TMLForm::TWindowTextLookup lookup;
    return lookup;
}

bool TranslationOn()
{
    return InstalledLookup() || MLEngine();
}

// The one place a window text is looked up: from the key language into the
// display language, with the text shown now as the default.
QString LookUpWindowText(const QString &key, const QString &text)
{
    if (InstalledLookup())
        return InstalledLookup()(key, text);
    return MLTranslateWord(key, text, MLMainLanguage, MLCurrentLanguage);
}

// The published string properties, in name order, as the class library's
// reflection lists them.
QList<QMetaProperty> StringProperties(const QObject *component)
{
    QList<QMetaProperty> properties;
    const QMetaObject *meta = component->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (p.metaType() == QMetaType::fromType<QString>() && p.isReadable() && p.isWritable())
            properties.append(p);
    }
    // Case-insensitive name order gives a fixed write order, e.g. Caption before Hint.
    std::sort(properties.begin(), properties.end(), [](const QMetaProperty &a, const QMetaProperty &b) {
        return QString::compare(QString::fromLatin1(a.name()), QString::fromLatin1(b.name()),
                                Qt::CaseInsensitive)
               < 0;
    });
    return properties;
}

void TranslateProperties(QObject *component, const QStringList &path)
{
    // Path {FormMain, pnlMain, lblAppNumber} gives the prefix "FormMain.pnlMain.lblAppNumber.", so
    // the Caption key is that prefix plus "Caption".
    const QString prefix = path.join(QLatin1Char('.')) + QLatin1Char('.');
    for (const QMetaProperty &p : StringProperties(component)) {
        const QString name = QLatin1StringView(p.name());
        if (!IsTranslatable(component, name))
            continue;
        const QString text = p.read(component).toString();
        // The text shown now is passed as the default the lookup may return unchanged.
        p.write(component, LookUpWindowText(prefix + name, text));
    }
}

// Removes the component's name from the path however its walk ends.
class PathEntry
{
public:
    // Appending here and removing in the destructor restores the path on both normal return and
    // exception unwinding.
    PathEntry(QStringList &path, const QString &name) : m_path(path) { m_path.append(name); }
    ~PathEntry() { m_path.removeLast(); }
    PathEntry(const PathEntry &) = delete;
    PathEntry &operator=(const PathEntry &) = delete;

private:
    QStringList &m_path;
};

} // namespace

TMLForm::TMLForm(QWidget *owner) : TForm(owner)
{
    RegisterStandardClasses();
}

bool TMLForm::IsTranslatableProp(const QString &PropName) const
{
    return MLPropListContains("CAPTION HINT", PropName);
}

QString TMLForm::GetTranslationClass() const
{
    return QStringLiteral("TMLForm");
}

void TMLForm::SetWindowTextLookup(TWindowTextLookup lookup)
{
    InstalledLookup() = std::move(lookup);
}

void TMLForm::TranslateComponent(QObject *component, QStringList *path)
{
    if (!TranslationOn() || !component)
        return;
    QStringList ownPath;
    // Without a caller's path, a local list starts the path at this component's own name.
    QStringList &names = path ? *path : ownPath;
    const PathEntry entry(names, component->objectName());

    const bool isMenuItem = InheritsFromName(component->metaObject(), QStringLiteral("TMenuItem"));
    // Menu items are matched by class name and translated even when they are not IMLTranslatable.
    if (dynamic_cast<IMLTranslatable *>(component) || isMenuItem)
        TranslateProperties(component, names);

    if (auto *container = dynamic_cast<TWinControl *>(TControl::From(component))) {
        for (QWidget *child : container->Controls()) {
            // A nested form's keys start from its own name, not from the outer form's path.
            if (qobject_cast<TForm *>(child))
                TranslateComponent(child, nullptr);
            else
                TranslateComponent(child, &names);
        }
        if (qobject_cast<TForm *>(component)) {
            // A form's menus are not among its Controls, so they are found among its QObject
            // children and keep the form's path.
            for (QObject *owned : component->children()) {
                if (qobject_cast<TMenu *>(owned))
                    TranslateComponent(owned, &names);
            }
        }
    } else if (auto *menu = qobject_cast<TMenu *>(component)) {
        for (TMenuItem *item : menu->Items())
            TranslateComponent(item, &names);
    } else if (auto *item = qobject_cast<TMenuItem *>(component)) {
        for (TMenuItem *subItem : item->Items())
            TranslateComponent(subItem, &names);
    }
}

void TMLForm::AfterLoad()
{
    // Only one of the two FormCreate calls runs, chosen by m_oldCreateOrder.
    if (m_oldCreateOrder)
        FormCreate();
    TranslateComponent(this);
    if (!m_oldCreateOrder)
        FormCreate();
}
