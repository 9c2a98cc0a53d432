#include "ProgramEnd.h"

#include <QCoreApplication>
#include <QTimer>

namespace ProgramEnd {

void RunEndedDuring(const std::function<void()> &work, const std::function<bool()> &ready)
{
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ready()) {
            poll.stop();
            QCoreApplication::exit(0);
        }
    });
    QTimer::singleShot(0, [&] {
        poll.start();
        work();
        poll.stop();
        QCoreApplication::exit(0);
    });
    // exec clears the end for the loops that come after it.
    QCoreApplication::exec();
}

} // namespace ProgramEnd
