#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

// One request as the script objects describe it.
struct HttpRequest
{
    QUrl url;
    QByteArray method = "GET";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Seconds for the whole transfer; 0 takes the client's setting.
    int timeoutSeconds = 0;
};
