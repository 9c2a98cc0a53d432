#pragma once

#include "MessageNotifier.h"

#include <QString>
#include <QStringList>

#include <vector>

// While alive, keeps the messages that logic code shows instead of showing
// them, for work whose outcome decides whether they are shown at all (a file
// read before its validity is known). Every message is answered -1 (closed),
// so it serves only messages whose answer does not matter.
class TDeferredMessages final : public TMessageNotifier
{
public:
    TDeferredMessages();
    ~TDeferredMessages() override;

    TDeferredMessages(const TDeferredMessages &) = delete;
    TDeferredMessages &operator=(const TDeferredMessages &) = delete;

    int Show(TMsgDlgType type, const QString &caption, const QString &text, const QStringList &buttons) override;

    // Puts the notifier in force before back and shows it the kept messages
    // in their order. Without a call they are dropped.
    void Replay();

private:
    struct TKept {
        TMsgDlgType type;
        QString caption;
        QString text;
        QStringList buttons;
    };

    void Restore();

    TMessageNotifier *m_previous;
    bool m_installed = true;
    std::vector<TKept> m_kept;
};
