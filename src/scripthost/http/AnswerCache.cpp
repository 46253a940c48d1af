/*
 * Keeps successful GET answers in memory within m_maxBytes and evicts the least recently used
 * first. m_entries is ordered from most to least recently used, and m_index maps each key to its
 * list position, so a hit moves to the front without a search. m_bytes must always equal the sum
 * of the entry sizes. A request or answer carrying Cache-Control no-store is neither looked up nor
 * stored.
 */
#include "scripthost/http/AnswerCache.h"

#include "scripthost/StatusSink.h"

#include <algorithm>

namespace {

// Example: "private, No-Store" gives true; each comma-separated directive is compared whole and
// without regard to case.
bool saysNoStore(const QByteArray &cacheControl)
{
    for (const QByteArray &directive : cacheControl.split(','))
        if (directive.trimmed().compare("no-store", Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool requestSaysNoStore(const HttpRequest &request)
{
    return std::any_of(request.headers.begin(), request.headers.end(), [](const auto &header) {
        return header.first.compare("Cache-Control", Qt::CaseInsensitive) == 0 && saysNoStore(header.second);
    });
}

// An estimate of the memory an answer takes: body, reason and header bytes only.
qint64 sizeOf(const HttpResponse &response)
{
    qint64 bytes = response.body.size() + response.reason.size();
    for (const auto &header : response.headers)
        bytes += header.first.size() + header.second.size();
    return bytes;
}

} // namespace

// Header names compare without case and in any order; values exactly.
std::optional<QByteArray> AnswerCache::keyOf(const HttpRequest &request)
{
    // Only GET requests without a body and without no-store get a key; all others bypass the
    // cache.
    if (request.method != "GET" || !request.body.isEmpty() || requestSaysNoStore(request))
        return std::nullopt;
    // Example: "Accept: x" becomes "accept: x". Sorting makes the key independent of header order.
    QList<QByteArray> headers;
    for (const auto &header : request.headers)
        headers << header.first.toLower() + ": " + header.second;
    std::sort(headers.begin(), headers.end());
    return request.url.toEncoded() + '\n' + headers.join('\n');
}

std::optional<HttpResponse> AnswerCache::find(const HttpRequest &request)
{
    const std::optional<QByteArray> key = keyOf(request);
    if (!key)
        return std::nullopt;
    const auto found = m_index.constFind(*key);
    if (found == m_index.cend())
        return std::nullopt;
    // splice keeps list iterators valid, so the positions stored in m_index stay correct.
    m_entries.splice(m_entries.begin(), m_entries, found.value());
    if (m_status)
        m_status->appendStatusLine(request.url.toDisplayString() + QStringLiteral(" (cached)"));
    return m_entries.front().response;
}

void AnswerCache::store(const HttpRequest &request, const HttpResponse &response)
{
    const std::optional<QByteArray> key = keyOf(request);
    // Only completed answers with status 200 are kept.
    if (!key || !response.completed() || response.status != 200 || saysNoStore(response.header("Cache-Control")))
        return;
    // An answer larger than half the bound would push out most others and is
    // rarely asked for again; not keeping it also lets it go once read.
    const qint64 bytes = sizeOf(response) + key->size();
    if (bytes > m_maxBytes / 2)
        return;
    // Subtracting the old size first keeps m_bytes equal to the sum of the entries when a key is
    // stored again.
    if (const auto old = m_index.constFind(*key); old != m_index.cend()) {
        m_bytes -= old.value()->bytes;
        m_entries.erase(old.value());
        m_index.erase(old);
    }
    // Example: with a bound of 100 and a new answer of 30 bytes, entries are evicted until at most
    // 70 bytes remain, so the total stays within the bound.
    evictTo(m_maxBytes - bytes);
    m_entries.push_front({*key, response, bytes});
    m_index.insert(*key, m_entries.begin());
    m_bytes += bytes;
}

void AnswerCache::clear()
{
    m_index.clear();
    m_entries.clear();
    m_bytes = 0;
}

// Removes entries from the back of the list, the least recently used, until the total fits.
void AnswerCache::evictTo(qint64 maxBytes)
{
    while (!m_entries.empty() && m_bytes > maxBytes) {
        m_bytes -= m_entries.back().bytes;
        m_index.remove(m_entries.back().key);
        m_entries.pop_back();
    }
}
