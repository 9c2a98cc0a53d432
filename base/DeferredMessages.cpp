/*
 * Installs itself as the message notifier on construction and queues every message shown to it.
 * Replay or destruction puts the previous notifier back; Replay then forwards the queue in order,
 * while destruction drops it.
 */
#include "DeferredMessages.h"

TDeferredMessages::TDeferredMessages() : m_previous(&MessageNotifier())
{
    SetMessageNotifier(this);
}

TDeferredMessages::~TDeferredMessages()
{
    Restore();
}

int TDeferredMessages::Show(TMsgDlgType type, const QString &caption, const QString &text,
                            const QStringList &buttons)
{
    m_kept.push_back({type, caption, text, buttons});
    return -1;
}

void TDeferredMessages::Replay()
{
    Restore();
    std::vector<TKept> kept;
    // Emptying m_kept first means a second Replay shows nothing again.
    kept.swap(m_kept);
    for (const TKept &message : kept)
        m_previous->Show(message.type, message.caption, message.text, message.buttons);
}

void TDeferredMessages::Restore()
{
    if (!m_installed)
        return;
    SetMessageNotifier(m_previous);
    m_installed = false;
}
