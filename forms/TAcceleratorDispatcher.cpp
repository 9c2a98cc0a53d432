#include "TAcceleratorDispatcher.h"

#include "EventGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>

TAcceleratorDispatcher &TAcceleratorDispatcher::Instance()
{
    static TAcceleratorDispatcher *dispatcher = new TAcceleratorDispatcher; // lives with the program
    return *dispatcher;
}

TAcceleratorDispatcher::TAcceleratorDispatcher()
{
    qApp->installEventFilter(this);
}

void TAcceleratorDispatcher::Set(QWidget *owner, int key, std::function<void()> onPressed)
{
    Remove(owner);
    if (key != 0)
        m_entries.push_back({owner, key, std::move(onPressed)});
}

void TAcceleratorDispatcher::Remove(const QWidget *owner)
{
    std::erase_if(m_entries, [owner](const Entry &e) { return !e.owner || e.owner == owner; });
}

bool TAcceleratorDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (Dispatch(key))
        return true;
    // A character typed with Alt is a command, never text, as in the
    // system's own edits: one that no accelerator answered goes on to the
    // edit's window, but the edit does not see it (an editable combo box
    // hands its keys to its edit itself).
    const auto *combo = qobject_cast<QComboBox *>(watched);
    if ((qobject_cast<QLineEdit *>(watched) || (combo && combo->isEditable())) && TypedWithAlt(*key)) {
        key->ignore();
        return true;
    }
    return false;
}

bool TAcceleratorDispatcher::TypedWithAlt(const QKeyEvent &event)
{
    return (event.modifiers() & Qt::AltModifier) && !event.text().isEmpty() && event.text().front().isPrint();
}

bool TAcceleratorDispatcher::Dispatch(const QKeyEvent *event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier || m_entries.empty())
        return false;
    QWidget *window = QApplication::activeWindow();
    if (!window)
        return false;
    const auto answers = [&](const QWidget *w) -> const Entry * {
        for (const Entry &e : m_entries) {
            if (e.owner == w && e.key == event->key() && w->isVisible() && w->isEnabled())
                return &e;
        }
        return nullptr;
    };
    // Walk the window's focus chain once round, starting after the focus.
    QWidget *start = window->focusWidget() ? window->focusWidget() : window;
    QWidget *w = start;
    do {
        w = w->nextInFocusChain();
        if (w->window() != window)
            continue;
        if (const Entry *entry = answers(w)) {
            const std::function<void()> pressed = entry->onPressed; // may change the list
            CallEvent(pressed);
            return true;
        }
    } while (w != start);
    return false;
}
