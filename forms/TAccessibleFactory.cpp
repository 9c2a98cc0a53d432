#include "TAccessibleFactory.h"

#include "TAccessibleGrid.h"
#include "TAccessibleText.h"
#include "TWinControl.h"

#include <QAccessible>
#include <QHash>
#include <QWidget>

namespace {

// Every control class of the set by its kind. A class derived from one of
// these has its base's kind unless it has a line of its own. A new control
// class adds its line here.
const QHash<QString, TAccessibleKind> &KindTable()
{
    using K = TAccessibleKind;
    static const QHash<QString, TAccessibleKind> table = {
        {QStringLiteral("TForm"), K::Form},
        {QStringLiteral("TMessageForm"), K::Alert},
        {QStringLiteral("Te3_SpeedButton"), K::Button},
        {QStringLiteral("Te3_CheckBox"), K::CheckBox},
        {QStringLiteral("Te3_RadioButton"), K::RadioButton},
        {QStringLiteral("Te3_Label"), K::Label},
        {QStringLiteral("TAlignEdit"), K::Edit},
        {QStringLiteral("Te3_Memo"), K::Memo},
        {QStringLiteral("Te3CustomComboBox"), K::ComboBox},
        {QStringLiteral("Te3_ListBox"), K::ListBox},
        {QStringLiteral("TDrawGrid"), K::Grid},
        {QStringLiteral("Te3_Panel"), K::Panel},
        {QStringLiteral("Te3_ScrollBox"), K::Panel},
        {QStringLiteral("Te3CustomPageControl"), K::Panel},
        {QStringLiteral("Te3TabSheet"), K::Page},
        {QStringLiteral("Te3_GroupBox"), K::Group},
        {QStringLiteral("Te3_Image"), K::Image},
        {QStringLiteral("Te3_Bevel"), K::Separator},
        {QStringLiteral("Te3_Gauge"), K::ProgressBar},
        {QStringLiteral("TSplitter"), K::Splitter},
        {QStringLiteral("TStatusBar"), K::StatusBar},
    };
    return table;
}

QAccessibleInterface *CreateInterface(QWidget *widget, TAccessibleKind kind)
{
    switch (kind) {
    case TAccessibleKind::Edit: return new TAccessibleLineEdit(widget);
    case TAccessibleKind::Memo: return new TAccessibleMemo(widget);
    case TAccessibleKind::ComboBox: return new TAccessibleComboBox(widget);
    case TAccessibleKind::Grid: return new TAccessibleDrawGrid(widget);
    case TAccessibleKind::ListBox: return new TAccessibleListBox(widget);
    default: return new TAccessibleControl(widget, kind);
    }
}

// The plain widget a window control keeps its children on (its client
// area): a container of ours too, so that it leaves hidden children out.
bool IsClientArea(QWidget *widget)
{
    auto *owner = dynamic_cast<TWinControl *>(TControl::From(widget->parentWidget()));
    return owner && owner->ClientWidget() == widget;
}

// Qt asks with the object's class name first, then with each base class's.
QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("QWidget") && IsClientArea(widget))
        return new TAccessibleControl(widget, TAccessibleKind::ClientArea);
    const auto found = KindTable().constFind(className);
    if (found == KindTable().cend())
        return nullptr;
    return CreateInterface(widget, *found);
}

} // namespace

void InstallAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

std::optional<TAccessibleKind> AccessibleKindOf(const QObject *object)
{
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        const auto found = KindTable().constFind(QString::fromLatin1(meta->className()));
        if (found != KindTable().cend())
            return *found;
    }
    return std::nullopt;
}
