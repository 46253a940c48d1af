/*
 * Builds the numbered names a move may use and recognises them again.
 */
#include "apply/MovePlaces.h"

#include "naming/NameFitting.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace MovePlaces {

QString place(const QString &to, int number)
{
    if (number == 1)
        return to;
    const QFileInfo target(to);
    return target.path() + u'/' + NumberedName(target.fileName(), number);
}

bool isPlaceOf(const QString &placedAt, const QString &to)
{
    if (placedAt == to)
        return true;
    // Takes the last " (n)" with one to three digits that has no "/" or "(" after it: "/a/Song
    // (2).mp3" gives 2.
    static const QRegularExpression numbered(QStringLiteral(" \\((\\d{1,3})\\)[^/(]*$"));
    const QRegularExpressionMatch match = numbered.match(placedAt);
    const int number = match.hasMatch() ? match.captured(1).toInt() : 0;
    // Number 1 is excluded because only `to` itself is place 1; the rebuilt name must equal
    // placedAt exactly.
    return number >= 2 && number <= HighestNumber && place(to, number) == placedAt;
}

} // namespace MovePlaces
