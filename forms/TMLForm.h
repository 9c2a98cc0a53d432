#pragma once

#include "IMLTranslatable.h"
#include "TForm.h"

#include <QStringList>

#include <functional>

// The base of every translatable window. When the form has built its
// controls (endLoad), it walks them and its menus and replaces each translated
// text by its translation, then runs FormCreate. A window text's key is the
// dotted path of component names from the form down to the component,
// followed by the property name: FormMain.pnlMain.lblAppNumber.Caption,
// FormMain.mmnMenu.mniFile.mniOpen.Hint, FormMain.Caption.
class TMLForm : public TForm, public IMLTranslatable
{
    Q_OBJECT

public:
    explicit TMLForm(QWidget *owner = nullptr);

    bool IsTranslatableProp(const QString &PropName) const override;
    QString GetTranslationClass() const override;

    // Translates `component` and everything below it. `path` holds the names
    // above the component (nullptr: the component starts its own path). May
    // be called again for a form that exists: the texts shown then are the
    // defaults of the new lookups. An exception of the lookup or of a property
    // write leaves the path as it was and propagates.
    static void TranslateComponent(QObject *component, QStringList *path = nullptr);

    // How a window text is looked up: key and the text shown now in, the text
    // to show out. Without a lookup set, the translation engine is asked (and
    // nothing happens while translation is off). Tests set one to see the keys.
    using TWindowTextLookup = std::function<QString(const QString &key, const QString &text)>;
    static void SetWindowTextLookup(TWindowTextLookup lookup);

protected:
    // The old creation order: FormCreate runs before the translation walk, so
    // texts it sets are translated too.
    void SetOldCreateOrder(bool value) { m_oldCreateOrder = value; }

    void AfterLoad() override;

private:
    bool m_oldCreateOrder = false;
};
