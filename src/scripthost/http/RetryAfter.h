#pragma once

#include <QByteArray>
#include <QDateTime>

// When to ask again after a "busy" answer (503 Service Unavailable, 429 Too
// Many Requests): the server's Retry-After, in seconds or as an HTTP date,
// else a back-off that doubles: 1 s, 2 s, 4 s.
namespace RetryAfter {

constexpr int kMaxRetries = 3;

bool isBusyStatus(int status);

// Milliseconds to wait before retry number `retry` (1 for the first).
// A date in the past gives 0.
qint64 delayMs(const QByteArray &retryAfter, int retry, const QDateTime &now);

} // namespace RetryAfter
