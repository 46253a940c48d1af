/*
 * Looks up headers case-insensitively, giving the first match or empty, and rebuilds a raw header
 * block from the status, reason and stored header pairs.
 */
#include "scripthost/http/HttpResponse.h"

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QByteArray HttpResponse::headerLines() const
{
    QByteArray lines;
    for (const auto &[key, value] : headers)
        lines += key + ": " + value + "\r\n";
    return lines;
}

QByteArray HttpResponse::rawHeaders() const
{
    // Status 0 is the default left when no final answer was read, so no status line is made.
    if (status == 0)
        return {};
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n" + headerLines() + "\r\n";
}
