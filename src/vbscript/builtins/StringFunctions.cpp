// Len, Left, Mid, InStr, Replace, Trim, Asc/Chr, Hex, Escape and the other
// text functions.
#include "vbscript/builtins/BuiltinArgs.h"
#include "vbscript/builtins/TextFinder.h"
#include "vbscript/Windows1252.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vbs::builtins {

namespace {

QString text(const Variant &v) { return v.isString() ? v.asString() : toString(v); }

// Null in, Null out: the rule of Len, Left, LCase, Trim...
#define RETURN_NULL_IF_NULL(v) \
    if ((v).isNull())          \
        return Variant::null();

Variant len(BuiltinState &, Args a)
{
    RETURN_NULL_IF_NULL(a[0]);
    return Variant(int(text(a[0]).size()));
}

Variant lenB(BuiltinState &, Args a)
{
    RETURN_NULL_IF_NULL(a[0]);
    return Variant(int(text(a[0]).size() * 2));
}

// Strings longer than this raise "Out of memory" instead of exhausting it.
constexpr qint64 kMaxBuiltString = qint64(256) * 1024 * 1024;

void checkLength(qint64 length)
{
    if (length > kMaxBuiltString)
        raiseError(ErrorCode::OutOfMemory);
}

Variant left(BuiltinState &, Args a)
{
    const qint32 n = countArg(a[1]);
    RETURN_NULL_IF_NULL(a[0]);
    return Variant(text(a[0]).left(n));
}

Variant right(BuiltinState &, Args a)
{
    const qint32 n = countArg(a[1]);
    RETURN_NULL_IF_NULL(a[0]);
    return Variant(text(a[0]).right(n));
}

Variant mid(BuiltinState &, Args a)
{
    // A Null number is refused (94) before either is read (13) or checked (5).
    refuseNull(a.subspan(1));
    const qint32 start = longArg(a[1]);
    const qint32 length = given(a, 2) ? longArg(a[2]) : -1;
    if (start < 1 || (given(a, 2) && length < 0))
        invalidArgument();
    RETURN_NULL_IF_NULL(a[0]);
    const QString s = text(a[0]);
    if (start > s.size())
        return Variant(QString());
    return Variant(s.mid(start - 1, length));
}

Variant inStr(BuiltinState &, Args a)
{
    // InStr(a, b) or InStr(start, a, b[, compare]).
    const auto [start, first, textCompare] = inStrArgs(a);
    const Variant &haystack = a[first];
    const Variant &needle = a[first + 1];
    if (haystack.isNull() || needle.isNull())
        return Variant::null();
    const QString s = text(haystack);
    const QString find = text(needle);
    if (start > s.size())
        return Variant(0);
    if (find.isEmpty())
        return Variant(start);
    return Variant(int(s.indexOf(find, start - 1, caseOf(textCompare)) + 1));
}

Variant inStrRev(BuiltinState &, Args a)
{
    refuseNull(a);
    const QString s = text(a[0]);
    const QString find = text(a[1]);
    qint32 start = given(a, 2) ? longArg(a[2]) : -1;
    if (start == 0 || start < -1)
        invalidArgument();
    const bool textCompare = textCompareArg(a, 3);
    if (start == -1)
        start = qint32(s.size());
    if (start > s.size())
        return Variant(0);
    if (find.isEmpty())
        return Variant(start);
    const qsizetype from = start - find.size();
    if (from < 0)
        return Variant(0);
    return Variant(int(s.lastIndexOf(find, from, caseOf(textCompare)) + 1));
}

// How many occurrences `finder` finds in `text` from `first` on, at most
// `limit` of them (-1: no limit).
qint64 countMatches(QStringView text, const TextFinder &finder, qsizetype findSize, qsizetype first, qint32 limit)
{
    qint64 matches = 0;
    for (qsizetype at = first; at >= 0 && (limit < 0 || matches < limit); at = finder.indexIn(text, at + findSize))
        ++matches;
    return matches;
}

char16_t *copyText(QStringView from, char16_t *to) { return std::copy_n(from.utf16(), from.size(), to); }

// `text` with up to `limit` occurrences (-1: all) replaced by `with`; the
// first occurrence is at `first`. The result is sized once: to the text's
// own length when it cannot grow, otherwise after counting the occurrences.
QString replaceMatches(QStringView text, const TextFinder &finder, qsizetype findSize, QStringView with,
                       qsizetype first, qint32 limit)
{
    qint64 bound = text.size();
    if (with.size() > findSize) {
        bound += countMatches(text, finder, findSize, first, limit) * (with.size() - findSize);
        checkLength(bound);
    }
    QString out(bound, Qt::Uninitialized);
    char16_t *const begin = reinterpret_cast<char16_t *>(out.data());
    char16_t *end = begin;
    qsizetype from = 0;
    for (qsizetype at = first; at >= 0; at = finder.indexIn(text, from)) {
        end = copyText(with, copyText(text.sliced(from, at - from), end));
        from = at + findSize;
        if (limit > 0 && --limit == 0)
            break;
    }
    end = copyText(text.sliced(from), end);
    out.truncate(end - begin);
    if (out.size() < out.capacity() / 2)
        out.squeeze();
    return out;
}

Variant replace(BuiltinState &, Args a)
{
    refuseNull(a);
    const QString s = text(a[0]);
    const QString find = text(a[1]);
    const QString with = text(a[2]);
    const qint32 start = given(a, 3) ? longArg(a[3]) : 1;
    const qint32 count = given(a, 4) ? longArg(a[4]) : -1;
    if (start < 1 || count < -1)
        invalidArgument();
    const Qt::CaseSensitivity cs = caseOf(textCompareArg(a, 5));
    // The result begins at `start`: what lies before it is dropped.
    if (start > s.size())
        return Variant(QString());
    const QStringView rest = QStringView(s).sliced(start - 1);
    const auto unchanged = [&] { return Variant(start == 1 ? s : rest.toString()); };
    if (find.isEmpty() || count == 0)
        return unchanged();
    const TextFinder finder(find, cs);
    const qsizetype first = finder.indexIn(rest, 0);
    if (first < 0)
        return unchanged();
    return Variant(replaceMatches(rest, finder, find.size(), with, first, count));
}

#if defined(__SSE2__)
// ASCII letters of eight characters in the other case: 0x20 added (toLower)
// or taken away. A letter is a character whose distance from 'A' (or 'a'),
// taken unsigned, is below 26; shifting by 0x8000 lets the signed compare
// answer that.
template <bool toUpper>
__m128i mapAsciiLetters(__m128i v)
{
    const __m128i shifted = _mm_sub_epi16(v, _mm_set1_epi16(short((toUpper ? 'a' : 'A') + 0x8000)));
    const __m128i letters = _mm_cmplt_epi16(shifted, _mm_set1_epi16(short(-0x8000 + 26)));
    const __m128i delta = _mm_and_si128(letters, _mm_set1_epi16(0x20));
    return toUpper ? _mm_sub_epi16(v, delta) : _mm_add_epi16(v, delta);
}
#endif

// Characters whose case mapCase maps in one step when all are ASCII.
constexpr qsizetype kCaseBlock = 32;

// Maps the case of kCaseBlock characters if all are ASCII (and returns true).
template <bool toUpper>
bool mapAsciiBlock(const char16_t *in, char16_t *out)
{
#if defined(__SSE2__)
    static_assert(kCaseBlock == 4 * 8, "four vectors of eight characters");
    const auto load = [in](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 8 * k)); };
    const __m128i v0 = load(0), v1 = load(1), v2 = load(2), v3 = load(3);
    const __m128i any = _mm_or_si128(_mm_or_si128(v0, v1), _mm_or_si128(v2, v3));
    // Adding 0x7F80 (saturating) sets a lane's top bit exactly when the lane is 0x80 or more.
    if ((_mm_movemask_epi8(_mm_adds_epu16(any, _mm_set1_epi16(0x7F80))) & 0xAAAA) != 0)
        return false;
    const auto store = [out](int k, __m128i v) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8 * k), mapAsciiLetters<toUpper>(v));
    };
    store(0, v0);
    store(1, v1);
    store(2, v2);
    store(3, v3);
    return true;
#else
    // The same on 64-bit words of four 16-bit lanes each.
    constexpr quint64 ones = 0x0001000100010001ULL;
    quint64 lanes[kCaseBlock / 4];
    std::memcpy(lanes, in, sizeof lanes);
    quint64 any = 0;
    for (const quint64 word : lanes)
        any |= word;
    if ((any & (0xFF80 * ones)) != 0)
        return false;
    const quint64 first = toUpper ? 'a' : 'A';
    const quint64 last = toUpper ? 'z' : 'Z';
    for (quint64 &word : lanes) {
        // Lane bit 0x80 set where c >= first, and where c > last.
        const quint64 letters = (word + (0x80 - first) * ones) & ~(word + (0x80 - last - 1) * ones) & (0x80 * ones);
        word = toUpper ? word - (letters >> 2) : word + (letters >> 2);
    }
    std::memcpy(out, lanes, sizeof lanes);
    return true;
#endif
}

// One character, as Windows maps case (no special casing).
template <bool toUpper>
char16_t mapCharCase(char16_t c)
{
    if (c < 128) {
        if (toUpper)
            return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
        return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
    }
    if (QChar::isSurrogate(c))
        return c;
    return char16_t(toUpper ? QChar::toUpper(char32_t(c)) : QChar::toLower(char32_t(c)));
}

// Character by character; pages are mostly ASCII, so blocks of ASCII
// characters are mapped at once.
template <bool toUpper>
QString mapCase(const QString &s)
{
    QString out(s.size(), Qt::Uninitialized);
    const char16_t *in = reinterpret_cast<const char16_t *>(s.constData());
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    const qsizetype n = s.size();
    qsizetype i = 0;
    for (; i + kCaseBlock <= n; i += kCaseBlock) {
        if (!mapAsciiBlock<toUpper>(in + i, o + i)) {
            for (qsizetype k = i; k < i + kCaseBlock; ++k)
                o[k] = mapCharCase<toUpper>(in[k]);
        }
    }
    for (; i < n; ++i)
        o[i] = mapCharCase<toUpper>(in[i]);
    return out;
}

Variant lCase(BuiltinState &, Args a)
{
    RETURN_NULL_IF_NULL(a[0]);
    return Variant(mapCase<false>(text(a[0])));
}

Variant uCase(BuiltinState &, Args a)
{
    RETURN_NULL_IF_NULL(a[0]);
    return Variant(mapCase<true>(text(a[0])));
}

// Trim removes spaces only: tabs and line breaks stay, as on Windows. Text
// with no space at the trimmed ends is given back as it is, not copied.
Variant trimSpaces(const Variant &v, bool leading, bool trailing)
{
    RETURN_NULL_IF_NULL(v);
    if (!v.isString())
        return trimSpaces(Variant(toString(v)), leading, trailing);
    const QString &s = v.asString();
    qsizetype begin = 0, end = s.size();
    while (leading && begin < end && s[begin] == u' ')
        ++begin;
    while (trailing && end > begin && s[end - 1] == u' ')
        --end;
    if (begin == 0 && end == s.size())
        return v;
    return Variant(QStringView(s).sliced(begin, end - begin).toString());
}

Variant lTrim(BuiltinState &, Args a) { return trimSpaces(a[0], true, false); }
Variant rTrim(BuiltinState &, Args a) { return trimSpaces(a[0], false, true); }
Variant trim(BuiltinState &, Args a) { return trimSpaces(a[0], true, true); }

Variant space(BuiltinState &, Args a)
{
    const qint32 n = countArg(a[0]);
    checkLength(n);
    return Variant(QString(n, u' '));
}

Variant string(BuiltinState &, Args a)
{
    if (a[0].isNull())
        raiseError(ErrorCode::InvalidUseOfNull);
    const qint32 n = countArg(a[0]);
    RETURN_NULL_IF_NULL(a[1]);
    QChar c;
    if (a[1].isString()) {
        if (a[1].asString().isEmpty())
            invalidArgument();
        c = a[1].asString()[0];
    } else {
        c = Windows1252::fromByte(quint8(longArg(a[1]) & 0xFF));
    }
    checkLength(n);
    return Variant(QString(n, c));
}

Variant strReverse(BuiltinState &, Args a)
{
    if (a[0].isNull())
        raiseError(ErrorCode::InvalidUseOfNull);
    QString s = text(a[0]);
    std::reverse(s.begin(), s.end());
    return Variant(std::move(s));
}

Variant strComp(BuiltinState &, Args a)
{
    const bool textCompare = textCompareArg(a, 2);
    if (a[0].isNull() || a[1].isNull())
        return Variant::null();
    return Variant::fromInteger(qint16(compareText(text(a[0]), text(a[1]), textCompare)));
}

Variant asc(BuiltinState &, Args a)
{
    if (a[0].isNull())
        raiseError(ErrorCode::InvalidUseOfNull);
    const QString s = text(a[0]);
    if (s.isEmpty())
        invalidArgument();
    return Variant::fromInteger(Windows1252::toByte(s[0]));
}

// The first byte of the text's UTF-16 form.
Variant ascB(BuiltinState &, Args a)
{
    if (a[0].isNull())
        raiseError(ErrorCode::InvalidUseOfNull);
    const QString s = text(a[0]);
    if (s.isEmpty())
        invalidArgument();
    return Variant::fromByte(quint8(s[0].unicode() & 0xFF));
}

Variant ascW(BuiltinState &, Args a)
{
    if (a[0].isNull())
        raiseError(ErrorCode::InvalidUseOfNull);
    const QString s = text(a[0]);
    if (s.isEmpty())
        invalidArgument();
    return Variant::fromInteger(qint16(s[0].unicode()));
}

Variant chr(BuiltinState &, Args a)
{
    const qint32 code = longArg(a[0]);
    if (code < 0 || code > 255)
        invalidArgument();
    return Variant(QString(Windows1252::fromByte(quint8(code))));
}

Variant chrW(BuiltinState &, Args a)
{
    const qint32 code = longArg(a[0]);
    if (code < -32768 || code > 65535)
        invalidArgument();
    return Variant(QString(QChar(char16_t(code & 0xFFFF))));
}

// Hex and Oct show Integers (and Bytes, Booleans) as 16 bits, all else as 32.
Variant radixText(const Variant &v, int base)
{
    if (v.isNull())
        return Variant::null();
    const Variant value = valueOf(v);
    const VarType t = value.type();
    const bool narrow = t == VarType::Empty || t == VarType::Integer || t == VarType::Byte
                        || t == VarType::Boolean;
    const qint32 n = narrow ? qint32(toInteger(value)) : toLong(value);
    const quint32 bits = narrow ? quint32(quint16(n)) : quint32(n);
    return Variant(QString::number(bits, base).toUpper());
}

Variant hex(BuiltinState &, Args a) { return radixText(a[0], 16); }
Variant oct(BuiltinState &, Args a) { return radixText(a[0], 8); }

bool keepsAsIs(char16_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
           || c == '@' || c == '*' || c == '_' || c == '+' || c == '-' || c == '.' || c == '/';
}

Variant escape(BuiltinState &, Args a)
{
    if (a[0].isNull())
        raiseError(ErrorCode::InvalidUseOfNull);
    const QString s = text(a[0]);
    QString out;
    out.reserve(s.size() * 3);
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (keepsAsIs(u))
            out += c;
        else if (u < 256)
            out += u'%' + QString::number(u, 16).toUpper().rightJustified(2, u'0');
        else
            out += QStringLiteral("%u") + QString::number(u, 16).toUpper().rightJustified(4, u'0');
    }
    return Variant(std::move(out));
}

int hexValue(QStringView digits)
{
    bool ok = false;
    const int v = digits.toString().toInt(&ok, 16);
    return ok ? v : -1;
}

Variant unescape(BuiltinState &, Args a)
{
    if (a[0].isNull())
        raiseError(ErrorCode::InvalidUseOfNull);
    const QString s = text(a[0]);
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'%') {
            const QStringView rest = QStringView(s).mid(i + 1);
            if (rest.size() >= 5 && (rest[0] == u'u' || rest[0] == u'U')) {
                const int v = hexValue(rest.mid(1, 4));
                if (v >= 0 && !rest.mid(1, 4).contains(u'+') && !rest.mid(1, 4).contains(u'-')) {
                    out += QChar(char16_t(v));
                    i += 5;
                    continue;
                }
            }
            if (rest.size() >= 2) {
                const int v = hexValue(rest.mid(0, 2));
                if (v >= 0 && !rest.mid(0, 2).contains(u'+') && !rest.mid(0, 2).contains(u'-')) {
                    out += QChar(char16_t(v));
                    i += 2;
                    continue;
                }
            }
        }
        out += s[i];
    }
    return Variant(std::move(out));
}

const NamedBuiltin kStrings[] = {
    {"len", {1, 1, len}},           {"lenb", {1, 1, lenB}},
    {"left", {2, 2, left}},         {"right", {2, 2, right}},
    {"mid", {2, 3, mid}},           {"instr", {2, 4, inStr}},
    {"instrrev", {2, 4, inStrRev}}, {"replace", {3, 6, replace}},
    {"lcase", {1, 1, lCase}},       {"ucase", {1, 1, uCase}},
    {"ltrim", {1, 1, lTrim}},       {"rtrim", {1, 1, rTrim}},
    {"trim", {1, 1, trim}},         {"space", {1, 1, space}},
    {"string", {2, 2, string}},     {"strreverse", {1, 1, strReverse}},
    {"strcomp", {2, 3, strComp}},   {"asc", {1, 1, asc}},
    {"ascw", {1, 1, ascW}},         {"ascb", {1, 1, ascB}},         {"chr", {1, 1, chr}},
    {"chrw", {1, 1, chrW}},         {"hex", {1, 1, hex}},
    {"oct", {1, 1, oct}},           {"escape", {1, 1, escape}},
    {"unescape", {1, 1, unescape}},
};

} // namespace

std::span<const NamedBuiltin> stringFunctions() { return kStrings; }

} // namespace vbs::builtins
