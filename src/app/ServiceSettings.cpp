/*
 * Converts the per-host minimum request intervals between a map and editable "host = milliseconds"
 * lines. intervalsText writes one line per entry in the map's key order. parseIntervals reads such
 * text back, lowercasing host names. A single bad line makes parseIntervals return nothing, so a
 * bad edit cannot half apply.
 */
#include "app/ServiceSettings.h"

#include <QStringList>

QString ServiceSettings::intervalsText(const QMap<QString, int> &intervals)
{
    QStringList lines;
    for (auto it = intervals.cbegin(); it != intervals.cend(); ++it)
        lines.append(QStringLiteral("%1 = %2").arg(it.key()).arg(it.value()));
    return lines.join(u'\n');
}

QMap<QString, int> ServiceSettings::parseIntervals(const QString &text, QString *error)
{
    QMap<QString, int> intervals;
    const QStringList lines = text.split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString line = lines.at(index).trimmed();
        if (line.isEmpty())
            continue;
        const QString host = line.section(u'=', 0, 0).trimmed().toLower();
        bool ok = false;
        const int milliseconds = line.section(u'=', 1).trimmed().toInt(&ok);
        // "Example.org = 250" gives example.org with 250. "a b = 5", "x = -1", "x = 1.5" and a
        // line without "=" are refused, with the 1-based line number in the message. A repeated
        // host keeps its last value.
        if (!line.contains(u'=') || host.isEmpty() || host.contains(u' ') || !ok || milliseconds < 0) {
            if (error)
                *error = QStringLiteral("Line %1 is not \"host = milliseconds\": %2").arg(index + 1).arg(line);
            return {};
        }
        intervals.insert(host, milliseconds);
    }
    if (error)
        error->clear();
    return intervals;
}
