#pragma once

#include "MessageNotifier.h"

// Puts the messages that lower layers show in English (the captions "Error"
// and "Warning", the masked edit's warning, the message of a failed event)
// into the display language where the dictionary has them, and passes every
// message on to the presenter that was in force. A text or caption the
// dictionary lacks stays as it is, unmarked; texts the program already
// translated are not found as keys and pass unchanged.
//
// Installs itself for its lifetime, over the presenter in force then.
class TTranslatedMessages final : public TMessageNotifier
{
public:
    TTranslatedMessages();
    ~TTranslatedMessages() override;
    TTranslatedMessages(const TTranslatedMessages &) = delete;
    TTranslatedMessages &operator=(const TTranslatedMessages &) = delete;

    int Show(TMsgDlgType type, const QString &caption, const QString &text, const QStringList &buttons) override;

private:
    TMessageNotifier &m_next;
};
