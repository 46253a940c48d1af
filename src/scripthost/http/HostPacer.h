#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QString>

// Keeps requests to one host apart: services such as MusicBrainz block
// clients that ask more often than once a second. One pacer serves the whole
// process, so every transfer counts - each file, each script, Web, Net, the
// XML objects and the album-art download.
//
// Intervals are given per host name ("musicbrainz.org" = 1000 ms); a name
// also covers its sub-domains. The pacer only says how long to wait; the
// transfer waits on a timer, so nothing spins and a stop ends the wait.
class HostPacer
{
public:
    using Intervals = QMap<QString, int>; // host name -> milliseconds

    static HostPacer &shared();

    // Books the next moment a request to `host` may start and returns the
    // milliseconds from now until then (0: at once). Requests are booked in
    // the order they ask, each `interval` after the one before.
    qint64 book(const QString &host, const Intervals &intervals);

    // A request to `host` goes out now: the next one waits the interval from
    // now, also when this one went out later than booked (its turn came while
    // the thread was busy), so that the service never sees two closer.
    void started(const QString &host, const Intervals &intervals);

    // No request to `host` starts in the next `milliseconds` (the server
    // asked to be left alone for that long).
    void holdOff(const QString &host, const Intervals &intervals, qint64 milliseconds);

private:
    HostPacer();
    // The name the slot is kept under: the configured name covering `host`
    // (the longest one), else the host itself.
    static QString slotOf(const QString &host, const Intervals &intervals, int *interval);

    QElapsedTimer m_clock;
    QHash<QString, qint64> m_nextStart; // slot -> earliest start, on m_clock
};
