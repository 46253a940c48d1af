/*
 * Turns the per-host intervals into waits, measured on one monotonic clock started at
 * construction. book reserves the next start in a host's slot and returns the delay. started
 * pushes that slot forward from the actual send, and holdOff pushes it past a pause the server
 * named. All three find the slot through slotOf and share m_nextStart.
 */
#include "scripthost/http/HostPacer.h"

#include <algorithm>

HostPacer::HostPacer()
{
    m_clock.start();
}

HostPacer &HostPacer::shared()
{
    static HostPacer pacer;
    return pacer;
}

QString HostPacer::slotOf(const QString &host, const Intervals &intervals, int *interval)
{
    const QString name = host.toLower();
    QString best;
    *interval = 0;
    for (auto it = intervals.cbegin(); it != intervals.cend(); ++it) {
        const QString key = it.key().toLower();
        // A key covers the host itself or any name ending in a dot plus the key, so
        // "musicbrainz.org" covers "ws.musicbrainz.org" but not "notmusicbrainz.org".
        const bool covers = name == key || name.endsWith(QLatin1Char('.') + key);
        if (covers && key.size() > best.size()) {
            best = key;
            *interval = std::max(0, it.value());
        }
    }
    return best.isEmpty() ? name : best;
}

qint64 HostPacer::book(const QString &host, const Intervals &intervals)
{
    int interval = 0;
    const QString slot = slotOf(host, intervals, &interval);
    const qint64 now = m_clock.elapsed();
    const qint64 start = std::max(now, m_nextStart.value(slot, 0));
    // With no interval and no pending booking nothing is stored. Example: interval 1000, now 400,
    // slot empty: start is 400, it returns 0 and books 1400.
    if (interval > 0 || start > now)
        m_nextStart.insert(slot, start + interval);
    return start - now;
}

void HostPacer::holdOff(const QString &host, const Intervals &intervals, qint64 milliseconds)
{
    int interval = 0;
    const QString slot = slotOf(host, intervals, &interval);
    const qint64 until = m_clock.elapsed() + milliseconds;
    m_nextStart.insert(slot, std::max(m_nextStart.value(slot, 0), until));
}

void HostPacer::started(const QString &host, const Intervals &intervals)
{
    int interval = 0;
    const QString slot = slotOf(host, intervals, &interval);
    if (interval > 0)
        m_nextStart.insert(slot, std::max(m_nextStart.value(slot, 0), m_clock.elapsed() + interval));
}
