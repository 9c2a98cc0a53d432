#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

// Runs `work` whenever `watched` receives an event of `type` (after which
// the event goes on to it as before): an OnEnter a control lacks, a layout
// that follows a panel's size, a window state change a test records. Owned
// by `watched`.
class TEventWatch final : public QObject
{
public:
    TEventWatch(QObject *watched, QEvent::Type type, std::function<void()> work)
        : QObject(watched), m_type(type), m_work(std::move(work))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            m_work();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_work;
};
