#include "WindowActivation.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Waits for the activation of a window, then runs its action once, after
// Qt has given the focus back to the window's focus widget.
class TActivationWaiter final : public QObject
{
public:
    TActivationWaiter(QWidget *target, std::function<void()> action)
        : QObject(target), m_action(std::move(action))
    {
        target->window()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, parent(), m_action);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

} // namespace

void WhenWindowActive(QWidget *w, const std::function<void()> &action)
{
    if (w->window()->isActiveWindow())
        action();
    else
        new TActivationWaiter(w, action);
}
