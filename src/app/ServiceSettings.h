#pragma once

#include <QMap>
#include <QString>

// The settings of the web services that the Settings dialog of page 2
// edits: the AcoustID application key, how long one lookup script may work
// on a file, the transfer limits, the least time between two requests to a
// host, and the size of the album art the scripts ask for.
struct ServiceSettings
{
    QString acoustIdKey;
    int scriptTimeLimitSeconds = 60;
    int transferTimeoutSeconds = 30;
    int maxResponseMB = 50;
    QMap<QString, int> minimumIntervals;   // host -> milliseconds
    QString coverSize = QStringLiteral("500");

    // The sizes a script may be asked for: pixels, or the picture as stored.
    static inline const QStringList coverSizes{QStringLiteral("250"), QStringLiteral("500"),
                                               QStringLiteral("1200"), QStringLiteral("original")};

    // One "host = milliseconds" line per host.
    static QString intervalsText(const QMap<QString, int> &intervals);
    // The lines read back; blank lines are skipped. On a line that is not
    // "host = milliseconds" (a whole number from 0 up) `error` names it and
    // the result is empty.
    static QMap<QString, int> parseIntervals(const QString &text, QString *error);

    bool operator==(const ServiceSettings &) const = default;
};
