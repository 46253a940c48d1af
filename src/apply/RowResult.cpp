/*
 * Turns the per-file outcomes of a run into the texts of the results page.
 */
#include "apply/RowResult.h"

#include <algorithm>

QString RowResult::describe() const
{
    switch (outcome) {
    case Outcome::Done:
        return QStringLiteral("done");
    case Outcome::Failed:
        return QStringLiteral("failed: ") + reason;
    case Outcome::NotMoved:
        return QStringLiteral("not moved: ") + reason;
    }
    // Reached only for a value outside the three outcomes.
    return {};
}

QString RowResult::countsText(const QList<RowResult> &results)
{
    auto count = [&results](Outcome outcome) {
        return std::count_if(results.cbegin(), results.cend(),
                             [outcome](const RowResult &result) { return result.outcome == outcome; });
    };
    // Done rows are counted as "written"; each count walks the whole list.
    return QStringLiteral("%1 written, %2 failed, %3 not moved")
        .arg(count(Outcome::Done))
        .arg(count(Outcome::Failed))
        .arg(count(Outcome::NotMoved));
}

QString RowResult::reportText(const QList<RowResult> &results)
{
    // The counts line comes first, then one line per file in list order, each ending with a
    // newline.
    QString text = countsText(results) + u'\n';
    for (const RowResult &result : results)
        text += result.path + QStringLiteral(": ") + result.describe() + u'\n';
    return text;
}
