#include "TrickleGuard.h"

TTrickleGuard::TTrickleGuard(int windowMs, qint64 minBytes)
    : m_windowMs(windowMs)
    , m_minBytes(minBytes)
{
}

void TTrickleGuard::Start(qint64 count)
{
    m_clock.start();
    m_samples.clear();
    m_samples.emplace_back(0, count);
}

bool TTrickleGuard::Starved(qint64 count)
{
    const qint64 now = m_clock.elapsed();
    m_samples.emplace_back(now, count);
    const qint64 windowStart = now - m_windowMs;
    if (windowStart < 0)
        return false;
    // Keep the newest sample at or before the window's start as its base.
    while (m_samples.size() > 1 && m_samples[1].first <= windowStart)
        m_samples.pop_front();
    return count - m_samples.front().second < m_minBytes;
}
