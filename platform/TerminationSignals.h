#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal delivered by the event
// loop, so that a logout, a Ctrl+C in the terminal or the terminal's close
// ends the program through its ordinary shutdown (layout, settings,
// temporary folder) instead of killing it midway. The signal handler only writes one byte into a pipe; nothing
// else is safe there. One instance per process.
class TTerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TTerminationSignals(QObject *parent = nullptr);
    ~TTerminationSignals() override;

signals:
    // In the event loop, once per signal received.
    void Terminated(int signalNumber);

private:
    void readPipe();

    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
};
