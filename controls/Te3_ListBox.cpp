/*
 * Implements the list box on top of QListWidget. Color is the palette's Base role, written for all
 * three colour groups so it holds whether or not the widget is active. The constructor records the
 * window colour in m_restoreColor, and enabling always returns to it, while disabling switches to
 * DisabledColor except during loading. The selection mode follows from two flags together.
 */
#include "Te3_ListBox.h"

#include <cmath>

Te3_ListBox::Te3_ListBox(QWidget *parent)
    : QListWidget(ClientOf(parent)), TControl(this, parent, true)
{
    SetColor(clWindow());
    m_restoreColor = Color();
    // A tab stop by default; TabStop switches between StrongFocus and NoFocus.
    setFocusPolicy(Qt::StrongFocus);
    resize(121, 97);
}

bool Te3_ListBox::IsTranslatableProp(const QString &PropName) const
{
    return MLPropListContains("HINT", PropName);
}

QString Te3_ListBox::GetTranslationClass() const
{
    return QStringLiteral("Te3ListBox");
}

QStringList Te3_ListBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items.append(item(i)->text());
    return items;
}

void Te3_ListBox::SetItems(const QStringList &items)
{
    clear();
    addItems(items);
}

void Te3_ListBox::SetSorted(bool value)
{
    setSortingEnabled(value);
    // Turning sorting on also sorts the items already present; turning it off leaves their order
    // as it is.
    if (value)
        sortItems();
}

void Te3_ListBox::SetMultiSelect(bool value)
{
    m_multiSelect = value;
    UpdateSelectionMode();
}

void Te3_ListBox::SetExtendedSelect(bool value)
{
    m_extendedSelect = value;
    UpdateSelectionMode();
}

void Te3_ListBox::SetColumns(int value)
{
    // Items run down the columns, as in a multi-column list box.
    m_columns = value;
    setFlow(QListView::TopToBottom);
    // The count itself is only stored. Any positive value switches on top-to-bottom wrapping, so
    // items fill a column to the viewport height and continue in the next one.
    setWrapping(value > 0);
}

TColor Te3_ListBox::Color() const
{
    return palette().color(QPalette::Base);
}

void Te3_ListBox::SetColor(const TColor &value)
{
    QPalette p = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, value);
    setPalette(p);
}

void Te3_ListBox::SetDisabledColor(const TColor &value)
{
    m_disabledColor = value;
    // A new disabled colour shows at once while the control is disabled.
    if (!Enabled())
        SetColor(value);
}

void Te3_ListBox::SetEnabled(bool value)
{
    // Enabling restores the construction colour even during loading. Disabling during loading
    // leaves the colour unchanged.
    if (value)
        SetColor(m_restoreColor);
    else if (!IsLoading())
        SetColor(m_disabledColor);
    TControl::SetEnabled(value);
}

void Te3_ListBox::UpdateSelectionMode()
{
    // Without MultiSelect only one item can be selected. With it, ExtendedSelect on gives
    // Shift/Ctrl range selection, and off makes each click toggle an item.
    if (!m_multiSelect)
        setSelectionMode(QAbstractItemView::SingleSelection);
    else
        setSelectionMode(m_extendedSelect ? QAbstractItemView::ExtendedSelection
                                          : QAbstractItemView::MultiSelection);
}

void Te3_ListBox::showEvent(QShowEvent *event)
{
    // Recomputed on every show, since the scale factor depends on the screen the widget is on.
    KeepFrameVisible();
    QListWidget::showEvent(event);
}

void Te3_ListBox::KeepFrameVisible()
{
    const qreal ratio = devicePixelRatioF();
    // Example: a scale of 1.5 gives a 1-pixel bottom margin; 1.0 or 2.0 gives none.
    setViewportMargins(0, 0, 0, ratio == std::floor(ratio) ? 0 : 1);
}
