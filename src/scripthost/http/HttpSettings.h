#pragma once

#include <QMap>
#include <QString>

// Limits every transfer of the script objects and of the album-art download
// keeps. The window fills this from the settings store; these are the
// defaults a fresh installation uses.
struct HttpSettings
{
    // Seconds one whole transfer may take, from the request to the last byte.
    int timeoutSeconds = 30;
    // Bytes one response body may have once decompressed; past this the
    // transfer is aborted with an error.
    qint64 maxResponseBytes = 50 * 1024 * 1024;
    // Redirects followed for one request before it fails.
    int maxRedirects = 10;
    // Least milliseconds between the starts of two requests to a host (the
    // name also covers its sub-domains), kept across every transfer of the
    // process. The defaults are the limits the services document for the
    // shipped lookup scripts: MusicBrainz blocks clients that ask more than
    // once a second, Deezer allows 50 requests in 5 seconds, the iTunes
    // Search API about 20 a minute (past it every answer is a 403), AcoustID
    // three a second.
    QMap<QString, int> minimumIntervals = {{QStringLiteral("musicbrainz.org"), 1000},
                                           {QStringLiteral("api.deezer.com"), 100},
                                           {QStringLiteral("itunes.apple.com"), 3000},
                                           {QStringLiteral("api.acoustid.org"), 334}};
};
