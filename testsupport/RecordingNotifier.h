#pragma once

#include "MessageNotifier.h"

#include <QList>

// Records every message logic code shows and answers with a preset button
// index. Installs itself for its lifetime.
class RecordingNotifier final : public TMessageNotifier
{
public:
    struct Shown {
        TMsgDlgType type;
        QString caption;
        QString text;
        QStringList buttons;
    };

    explicit RecordingNotifier(int answer = -1) : m_answer(answer) { SetMessageNotifier(this); }
    ~RecordingNotifier() override { SetMessageNotifier(nullptr); }

    int Show(TMsgDlgType type, const QString &caption, const QString &text,
             const QStringList &buttons) override
    {
        shown.append({type, caption, text, buttons});
        return m_answer;
    }

    void setAnswer(int answer) { m_answer = answer; }

    // The texts shown so far, in order.
    QStringList texts() const
    {
        QStringList all;
        for (const Shown &message : shown)
            all.append(message.text);
        return all;
    }

    QList<Shown> shown;

private:
    int m_answer;
};
