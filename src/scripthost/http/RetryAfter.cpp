#include "scripthost/http/RetryAfter.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>

namespace RetryAfter {

namespace {

// HTTP dates are "Sun, 06 Nov 1994 08:49:37 GMT"; the older forms
// "Sunday, 06-Nov-94 08:49:37 GMT" and "Sun Nov  6 08:49:37 1994" are still
// allowed. Qt reads the first as RFC 2822 once the zone is a number.
QDateTime httpDate(const QByteArray &text)
{
    const QString value = QString::fromLatin1(text.simplified());
    QString numericZone = value;
    if (value.endsWith(QLatin1String(" GMT")) || value.endsWith(QLatin1String(" UTC")))
        numericZone = value.chopped(4) + QLatin1String(" +0000");
    QDateTime date = QDateTime::fromString(numericZone, Qt::RFC2822Date);
    if (!date.isValid()) {
        // The weekday is left out: with a two-digit year it would be checked
        // against the wrong century.
        const QString dayOn = value.section(QLatin1String(", "), 1);
        date = QLocale::c().toDateTime(dayOn, QStringLiteral("dd-MMM-yy HH:mm:ss 'GMT'"));
        if (date.isValid() && date.date().year() < 1970)
            date = date.addYears(100);
    }
    if (date.isValid())
        date.setTimeZone(QTimeZone::utc());
    return date;
}

} // namespace

bool isBusyStatus(int status)
{
    return status == 503 || status == 429;
}

qint64 delayMs(const QByteArray &retryAfter, int retry, const QDateTime &now)
{
    const QByteArray value = retryAfter.trimmed();
    bool isNumber = false;
    const qint64 seconds = value.toLongLong(&isNumber);
    if (isNumber && seconds >= 0)
        return seconds * 1000;
    const QDateTime date = httpDate(value);
    if (date.isValid())
        return std::max<qint64>(0, now.msecsTo(date));
    return qint64(1000) << std::clamp(retry - 1, 0, 10);
}

} // namespace RetryAfter
