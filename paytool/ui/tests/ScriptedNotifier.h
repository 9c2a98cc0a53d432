#pragma once

#include "MessageNotifier.h"

#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include <deque>

// Answers the message boxes from a script ("&Yes", "&No", ... by caption;
// an empty caption closes the box) and records every box. Without an answer
// left a box is closed. With `modal`, each box turns the event loop while it
// is up, as a modal box does, and `nested` counts the boxes that opened
// while another was up.
class ScriptedNotifier final : public TMessageNotifier
{
public:
    ScriptedNotifier() { SetMessageNotifier(this); }
    ~ScriptedNotifier() override { SetMessageNotifier(nullptr); }

    int Show(TMsgDlgType, const QString &caption, const QString &text, const QStringList &buttons) override
    {
        captions.append(caption);
        texts.append(text);
        if (m_shown > 0)
            ++nested;
        if (modal) {
            ++m_shown;
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
            --m_shown;
        }
        if (answers.empty())
            return -1;
        const QString answer = answers.front();
        answers.pop_front();
        return int(buttons.indexOf(answer));
    }

    std::deque<QString> answers;
    QStringList captions;
    QStringList texts;
    bool modal = false;
    int nested = 0;

private:
    int m_shown = 0;
};
