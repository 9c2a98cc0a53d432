/*
 * Forwards the three termination signals to the event loop through a self-pipe. The constructor
 * opens a non-blocking pipe, publishes its write end in a global the handler reads, and watches
 * the read end with a socket notifier before installing the handler. The destructor restores the
 * default actions before clearing the global and closing the pipe.
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

const int handledSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's write end for the handler; -1 when no instance listens.
volatile sig_atomic_t writeEnd = -1;

void onSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (writeEnd >= 0)
        [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

void setHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : handledSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

TTerminationSignals::TTerminationSignals(QObject *parent) : QObject(parent)
{
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("The termination signals cannot be watched: no pipe.");
    writeEnd = m_pipe[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TTerminationSignals::readPipe);
    setHandler(onSignal);
}

TTerminationSignals::~TTerminationSignals()
{
    setHandler(SIG_DFL);
    writeEnd = -1;
    m_notifier.reset();
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void TTerminationSignals::readPipe()
{
    unsigned char byte = 0;
    // Drains every pending byte, since one activation may follow several signals; the non-blocking
    // read stops the loop once the pipe is empty.
    while (::read(m_pipe[0], &byte, 1) == 1)
        emit Terminated(byte);
}
