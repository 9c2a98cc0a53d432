/*
 * Binds one command to menu items and controls. Each setter stores its value and writes it into
 * every client that still exists. Binding a client writes all of the values into it once, and
 * later changes reach it through the setters. A client's click or trigger runs Execute, which runs
 * Update first and then OnExecute only while the action is enabled. The shortcut is one QShortcut
 * on the window that owns the action list.
 */
#include "TAction.h"

#include "TActionList.h"
#include "TControl.h"
#include "TMenuItem.h"

#include <QMetaProperty>
#include <QShortcut>
#include <QWidget>

namespace {

// Writes `value` into the published property `name` of `object`, when it has
// one of that type.
template <class T>
void WritePublished(QObject *object, const char *name, const T &value)
{
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfProperty(name);
    // A property of any other type is left alone instead of being converted.
    if (index >= 0 && meta->property(index).metaType() == QMetaType::fromType<T>())
        meta->property(index).write(object, QVariant::fromValue(value));
}

} // namespace

// The list is null when the parent is not a TActionList; such an action gets no shortcut.
TAction::TAction(QObject *parent) : QObject(parent), m_list(qobject_cast<TActionList *>(parent)) {}

TAction::~TAction() = default;

void TAction::SetCaption(const QString &value)
{
    m_caption = value;
    ForEachClient([this](const Client &c) { ApplyCaption(c); });
}

void TAction::SetHint(const QString &value)
{
    m_hint = value;
    ForEachClient([this](const Client &c) { ApplyHint(c); });
}

void TAction::SetEnabled(bool value)
{
    m_enabled = value;
    // A disabled action also stops its shortcut from firing.
    if (m_shortcut)
        m_shortcut->setEnabled(value);
    ForEachClient([this](const Client &c) { ApplyEnabled(c); });
}

void TAction::SetChecked(bool value)
{
    m_checked = value;
    ForEachClient([this](const Client &c) { ApplyChecked(c); });
}

void TAction::SetVisible(bool value)
{
    m_visible = value;
    ForEachClient([this](const Client &c) { ApplyVisible(c); });
}

void TAction::SetShortCut(const QKeySequence &value)
{
    m_shortCut = value;
    if (!m_shortcut) {
        // The QShortcut is made once, on the first call that finds a window, and later calls only
        // change its key. With no window, the key is only stored.
        auto *window = m_list ? qobject_cast<QWidget *>(m_list->parent()) : nullptr;
        if (!window)
            return;
        m_shortcut = new QShortcut(window);
        m_shortcut->setContext(Qt::WindowShortcut);
        m_shortcut->setEnabled(m_enabled);
        connect(m_shortcut, &QShortcut::activated, this, [this] { Execute(); });
    }
    m_shortcut->setKey(value);
    ForEachClient([this](const Client &c) { ApplyShortCut(c); });
}

bool TAction::Update()
{
    if (!OnUpdate)
        return false;
    OnUpdate();
    return true;
}

bool TAction::Execute()
{
    // Update runs first so that OnUpdate can disable the action before the check below.
    Update();
    if (!m_enabled || !OnExecute)
        return false;
    OnExecute();
    return true;
}

void TAction::AddMenuItem(TMenuItem *item)
{
    m_clients.push_back({item, item, nullptr});
    ApplyAll(m_clients.back());
    // The item may be destroyed while Execute runs, so it is guarded before being written to
    // afterwards.
    const QPointer<TMenuItem> guarded = item;
    connect(item, &QAction::triggered, this, [this, guarded] {
        Execute();
        // Qt toggles a checkable item itself; the action says what it shows.
        if (guarded)
            guarded->setChecked(m_checked);
    });
}

void TAction::AddControl(TControl *control, TNotifyEvent &onClick)
{
    m_clients.push_back({control->Widget(), nullptr, control});
    ApplyAll(m_clients.back());
    const QPointer<TAction> self = this;
    // The control's click event can outlive the action; the guard makes a click after the action
    // is destroyed do nothing.
    onClick = [self] {
        if (self)
            self->Execute();
    };
}

void TAction::ApplyAll(const Client &client) const
{
    ApplyCaption(client);
    ApplyHint(client);
    ApplyEnabled(client);
    ApplyChecked(client);
    ApplyVisible(client);
    ApplyShortCut(client);
}

void TAction::ApplyCaption(const Client &client) const
{
    if (client.item)
        client.item->SetCaption(m_caption);
    else
        WritePublished(client.object.data(), "Caption", m_caption);
}

void TAction::ApplyHint(const Client &client) const
{
    if (client.item)
        client.item->SetHint(m_hint);
    else
        client.control->SetHint(m_hint);
}

void TAction::ApplyEnabled(const Client &client) const
{
    if (client.item)
        client.item->setEnabled(m_enabled);
    else
        client.control->SetEnabled(m_enabled);
}

void TAction::ApplyChecked(const Client &client) const
{
    if (client.item) {
        // The item is checkable only while the action is checked.
        client.item->setCheckable(m_checked);
        client.item->setChecked(m_checked);
    } else {
        WritePublished(client.object.data(), "Checked", m_checked);
    }
}

void TAction::ApplyVisible(const Client &client) const
{
    if (client.item)
        client.item->setVisible(m_visible);
    else
        client.control->SetVisible(m_visible);
}

void TAction::ApplyShortCut(const Client &client) const
{
    if (!client.item)
        return;
    // The menu shows the shortcut; the action's own shortcut runs it, so the
    // item's copy must never fire (two shortcuts for one key cancel out).
    client.item->setShortcutContext(Qt::WidgetShortcut);
    client.item->setShortcut(m_shortCut);
}

template <class Apply>
void TAction::ForEachClient(Apply apply)
{
    // Clients whose object has been destroyed are dropped before any of them is written to.
    std::erase_if(m_clients, [](const Client &c) { return c.object.isNull(); });
    for (const Client &client : m_clients)
        apply(client);
}
