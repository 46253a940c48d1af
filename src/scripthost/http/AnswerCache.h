#pragma once

#include "scripthost/http/HttpRequest.h"
#include "scripthost/http/HttpResponse.h"

#include <QByteArray>
#include <QHash>

#include <list>
#include <optional>

class StatusSink;

// The answers of one run kept in memory: a GET asked again with the same
// address and the same request headers is answered from here, without a
// request and without waiting for the host's turn. Only complete 200 answers
// are kept, never one that the request or the answer marks
// `Cache-Control: no-store`, nor one larger than half the bound. Bounded by
// the bytes held; the entry used least recently goes first. A run is what the run memory of scripts lives for.
class AnswerCache
{
public:
    static constexpr qint64 kDefaultMaxBytes = 64 * 1024 * 1024;

    explicit AnswerCache(qint64 maxBytes = kDefaultMaxBytes) : m_maxBytes(maxBytes) {}

    // Where "<address> (cached)" is written for each answer served; may be absent.
    void setStatusSink(StatusSink *sink) { m_status = sink; }

    // The kept answer to `request`, if any (and a status line saying so).
    std::optional<HttpResponse> find(const HttpRequest &request);
    // Keeps `response` as the answer to `request` when it may be kept.
    void store(const HttpRequest &request, const HttpResponse &response);
    void clear();

    qint64 bytesHeld() const { return m_bytes; }

private:
    struct Entry {
        QByteArray key;
        HttpResponse response;
        qint64 bytes = 0;
    };
    using Entries = std::list<Entry>; // most recently used first

    static std::optional<QByteArray> keyOf(const HttpRequest &request);
    void evictTo(qint64 maxBytes);

    qint64 m_maxBytes;
    qint64 m_bytes = 0;
    Entries m_entries;
    QHash<QByteArray, Entries::iterator> m_index;
    StatusSink *m_status = nullptr;
};
