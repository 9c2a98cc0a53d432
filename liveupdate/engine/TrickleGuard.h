#pragma once

#include <QElapsedTimer>

#include <deque>
#include <utility>

// Tells a transfer that moves too little apart from one that moves slowly but
// steadily: it is starved once fewer than `minBytes` arrived within the last
// `windowMs`. A timer that restarted on every chunk would let a server keep a
// transfer alive for ever with one byte now and then.
class TTrickleGuard
{
public:
    TTrickleGuard(int windowMs, qint64 minBytes);

    // Starts the first window with `count` bytes received so far.
    void Start(qint64 count);
    // Records `count` now; true when the last full window brought fewer than
    // the minimum (never before one whole window has passed).
    bool Starved(qint64 count);

private:
    int m_windowMs;
    qint64 m_minBytes;
    QElapsedTimer m_clock;
    std::deque<std::pair<qint64, qint64>> m_samples; // (milliseconds, count), oldest first
};
