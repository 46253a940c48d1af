/*
 * Formats a track text as a whole number of at least two digits by working on the digit string
 * itself, so digit strings of any length stay exact. The sign and the fraction are split off,
 * leading zeros are dropped, and the first fraction digit decides whether to round up.
 */
#include "naming/TrackNumber.h"

#include "naming/Spaces.h"

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool allDigits(QStringView text)
{
    for (QChar c : text) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}

// Adds one to a string of decimal digits, exactly.
QString incremented(QString digits)
{
    for (qsizetype at = digits.size() - 1; at >= 0; --at) {
        if (digits[at] != u'9') {
            digits[at] = QChar(digits[at].unicode() + 1);
            return digits;
        }
        digits[at] = u'0';
    }
    // Nines carry all the way out of the top, so "99" becomes "00" and then "100".
    return u'1' + digits;
}

QString withoutLeadingZeros(const QString &digits)
{
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == u'0')
        ++first;
    return digits.mid(first);
}

} // namespace

QString FormatTrackNumber(const QString &track)
{
    QStringView number = TrimmedSpaces(track);
    bool negative = false;
    if (!number.isEmpty() && (number.front() == u'+' || number.front() == u'-')) {
        negative = number.front() == u'-';
        number = number.mid(1);
    }

    const qsizetype point = number.indexOf(u'.');
    const QStringView whole = point < 0 ? number : number.left(point);
    const QStringView fraction = point < 0 ? QStringView() : number.mid(point + 1);
    // A "+", "-" or "." with no digit around it is returned as given.
    if (whole.isEmpty() && fraction.isEmpty())
        return track;
    if (!allDigits(whole) || !allDigits(fraction))
        return track;

    QString digits = withoutLeadingZeros(whole.toString());
    // Only the first fraction digit counts: "2.49" keeps "2" and "2.5" becomes "3"; "0.5" goes
    // from "" to "1".
    if (!fraction.isEmpty() && fraction.front() >= u'5')
        digits = incremented(digits);
    // Empty digits here mean zero, and the sign is dropped, so "-0" and "-0.4" give "00".
    if (digits.isEmpty())
        return QStringLiteral("00");
    if (digits.size() == 1)
        digits.prepend(u'0');
    return negative ? u'-' + digits : digits;
}
