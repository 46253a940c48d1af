// ChrB, MidB, LeftB, RightB and InStrB: the byte functions, which see a
// string as the bytes of its UTF-16 form (low byte first, as on Windows).
// LenB and AscB live with the other text functions.
//
// A QString holds whole 16-bit units, so it cannot hold an odd number of
// bytes. The bytes a function takes are packed two to a character, low byte
// first; an odd last byte becomes a character of its own with a zero high
// byte. So ChrB(65) is "A" (LenB 2), MidB(s, i, 1) is the character whose
// code is byte i of s, and AscB(MidB(s, i, 1)) walks the bytes of any
// string. Whole aligned ranges (odd start, even length) give the plain
// substring.
#include "vbscript/builtins/BuiltinArgs.h"

#include <QByteArray>

#include <algorithm>
#include <limits>

namespace vbs::builtins {

namespace {

QString text(const Variant &v) { return v.isString() ? v.asString() : toString(v); }

QByteArray bytesOf(QStringView s)
{
    QByteArray bytes(s.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i) {
        bytes[2 * i] = char(s[i].unicode() & 0xFF);
        bytes[2 * i + 1] = char(s[i].unicode() >> 8);
    }
    return bytes;
}

// `count` bytes of s from byte offset `from` (0-based), packed as described above.
QString byteRange(const QString &s, qsizetype from, qsizetype count)
{
    const qsizetype total = s.size() * 2;
    from = std::min(from, total);
    count = std::min(count, total - from);
    if (from % 2 == 0 && count % 2 == 0)
        return s.mid(from / 2, count / 2);
    const QByteArray bytes = bytesOf(s).mid(from, count);
    QString out((count + 1) / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i) {
        const uchar low = uchar(bytes[2 * i]);
        const uchar high = 2 * i + 1 < count ? uchar(bytes[2 * i + 1]) : 0;
        out[i] = QChar(char16_t(low | (high << 8)));
    }
    return out;
}

// Lower case one unit at a time, so the byte positions stay where they were.
void lowerEachUnit(QString &s)
{
    for (QChar &c : s) {
        if (!c.isSurrogate())
            c = QChar(char16_t(QChar::toLower(char32_t(c.unicode()))));
    }
}

Variant chrB(BuiltinState &, Args a)
{
    const qint32 code = longArg(a[0]);
    if (code < 0 || code > 255)
        invalidArgument();
    return Variant(QString(QChar(char16_t(code))));
}

Variant midB(BuiltinState &, Args a)
{
    const qint32 start = longArg(a[1]);
    if (start < 1)
        invalidArgument();
    const qint32 length = given(a, 2) ? countArg(a[2]) : std::numeric_limits<qint32>::max();
    if (a[0].isNull())
        return Variant::null();
    return Variant(byteRange(text(a[0]), start - 1, length));
}

Variant leftB(BuiltinState &, Args a)
{
    const qint32 n = countArg(a[1]);
    if (a[0].isNull())
        return Variant::null();
    return Variant(byteRange(text(a[0]), 0, n));
}

Variant rightB(BuiltinState &, Args a)
{
    const qint32 n = countArg(a[1]);
    if (a[0].isNull())
        return Variant::null();
    const QString s = text(a[0]);
    const qsizetype total = s.size() * 2;
    return Variant(byteRange(s, total - std::min<qsizetype>(n, total), n));
}

// InStrB(s, find) or InStrB(start, s, find[, compare]): the byte position of
// find's bytes in s's bytes. Text compare maps both to lower case first.
Variant inStrB(BuiltinState &, Args a)
{
    const auto [start, first, textCompare] = inStrArgs(a);
    if (a[first].isNull() || a[first + 1].isNull())
        return Variant::null();
    QString s = text(a[first]);
    QString find = text(a[first + 1]);
    if (start > s.size() * 2)
        return Variant(0);
    if (find.isEmpty())
        return Variant(start);
    if (textCompare) {
        lowerEachUnit(s);
        lowerEachUnit(find);
    }
    return Variant(int(bytesOf(s).indexOf(bytesOf(find), start - 1) + 1));
}

const NamedBuiltin kBytes[] = {
    {"chrb", {1, 1, chrB}},    {"midb", {2, 3, midB}},     {"leftb", {2, 2, leftB}},
    {"rightb", {2, 2, rightB}}, {"instrb", {2, 4, inStrB}},
};

} // namespace

std::span<const NamedBuiltin> byteFunctions() { return kBytes; }

} // namespace vbs::builtins
