#include "vbscript/objects/RegExp.h"

#include "vbscript/Coerce.h"
#include "vbscript/objects/Pcre2Pattern.h"
#include "vbscript/objects/RegExpMatches.h"
#include "vbscript/objects/RegExpPattern.h"

#include <cstring>

namespace vbs {

namespace {

// Arguments reach the object as COM strings: Booleans become "-1" and "0".
QString textArg(const Variant &v)
{
    if (v.isString())
        return v.asString();
    if (v.type() == VarType::Boolean)
        return v.asBool() ? QStringLiteral("-1") : QStringLiteral("0");
    return toConcatString(v);
}

bool isSurrogateUnit(char16_t c) { return (c & 0xF800) == 0xD800; }

// Eight code units side by side, for the compiler's vector instructions.
using UnitLanes = quint16 __attribute__((vector_size(16)));
constexpr qsizetype kLaneCount = sizeof(UnitLanes) / sizeof(quint16);

bool anyLaneSet(UnitLanes lanes)
{
    quint64 halves[2];
    static_assert(sizeof halves == sizeof lanes);
    std::memcpy(halves, &lanes, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// Whether data[0..kBlockSize) holds a surrogate. Most text has no unit at or
// above 0x8000 at all, which one OR over the block rules out.
constexpr qsizetype kBlockSize = 8 * kLaneCount;
bool blockHasSurrogate(const char16_t *data)
{
    UnitLanes all = {};
    for (qsizetype i = 0; i < kBlockSize; i += kLaneCount) {
        UnitLanes units;
        std::memcpy(&units, data + i, sizeof units);
        all |= units;
    }
    if (!anyLaneSet(all & 0x8000))
        return false;
    UnitLanes found = {};
    for (qsizetype i = 0; i < kBlockSize; i += kLaneCount) {
        UnitLanes units;
        std::memcpy(&units, data + i, sizeof units);
        found |= UnitLanes((units & 0xF800) == 0xD800);
    }
    return anyLaneSet(found);
}

// The position of the first surrogate code unit, or n.
qsizetype firstSurrogate(const char16_t *data, qsizetype n)
{
    qsizetype i = 0;
    while (i + kBlockSize <= n && !blockHasSurrogate(data + i))
        i += kBlockSize;
    for (; i < n; ++i) {
        if (isSurrogateUnit(data[i]))
            return i;
    }
    return n;
}

// PCRE needs valid UTF-16, and checking it on every call would rescan the
// whole text per match. So the text is checked once here: a lone surrogate
// (which a script can make with ChrW) becomes U+FFFD, keeping every index.
QString validSubject(const QString &text)
{
    const char16_t *data = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    QString fixed;
    qsizetype i = firstSurrogate(data, n);
    while (i < n) {
        const bool pair = QChar::isHighSurrogate(data[i]) && i + 1 < n && QChar::isLowSurrogate(data[i + 1]);
        if (!pair) {
            if (fixed.isNull())
                fixed = text;
            fixed[i] = QChar::ReplacementCharacter;
        }
        i += pair ? 2 : 1;
        i += firstSurrogate(data + i, n - i);
    }
    return fixed.isNull() ? text : fixed;
}

// Walks the matches of `pattern` in `subject` (already through validSubject)
// the way JScript does: after an empty match the search moves on by one
// character. `visit` gets where each match lies; `pattern` holds its groups.
template <typename Visit>
void forEachMatch(Pcre2Pattern &pattern, const QString &subject, bool global, Visit visit)
{
    qsizetype from = 0;
    while (from <= subject.size() && pattern.match(subject, from)) {
        const MatchRecord::Span whole{pattern.start(0), pattern.end(0)};
        visit(whole);
        if (!global)
            return;
        from = whole.end > whole.start ? whole.end : whole.end + 1;
    }
}

// The text of group g of the match `pattern` last found in `subject`; empty
// when the group took no part.
QStringView captured(const Pcre2Pattern &pattern, const QString &subject, int g)
{
    const qsizetype start = pattern.start(g);
    if (start < 0)
        return {};
    return QStringView(subject).mid(start, pattern.end(g) - start);
}

// Appends the replacement for the match `pattern` last found in `subject`,
// which is `text` through validSubject: $1..$99, $&, $`, $', $$.
void expand(QString &out, const QString &replacement, const Pcre2Pattern &pattern, const QString &subject,
            const QString &text)
{
    const int groups = pattern.groups();
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        const QChar next = i + 1 < replacement.size() ? replacement[i + 1] : QChar();
        if (c != u'$' || next.isNull()) {
            out += c;
            continue;
        }
        if (next == u'$') {
            out += u'$';
            ++i;
        } else if (next == u'&') {
            out += captured(pattern, subject, 0);
            ++i;
        } else if (next == u'`') {
            out += QStringView(text).left(pattern.start(0));
            ++i;
        } else if (next == u'\'') {
            out += QStringView(text).mid(pattern.end(0));
            ++i;
        } else if (next.isDigit()) {
            const QChar third = i + 2 < replacement.size() ? replacement[i + 2] : QChar();
            const int one = next.digitValue();
            const int two = third.isDigit() ? one * 10 + third.digitValue() : -1;
            if (two >= 1 && two <= groups) {
                out += captured(pattern, subject, two);
                i += 2;
            } else if (one >= 1 && one <= groups) {
                out += captured(pattern, subject, one);
                i += 1;
            } else {
                out += c; // no such group: the text stays as written
            }
        } else {
            out += c;
        }
    }
}

} // namespace

RegExp::RegExp() : SimpleHostObject("IRegExp2")
{
    addProperty("Pattern", [this] { return Variant(m_pattern); },
                [this](const Variant &v) { m_pattern = toString(v); invalidate(); });
    addProperty("Global", [this] { return Variant(m_global); },
                [this](const Variant &v) { m_global = toBool(v); });
    addProperty("IgnoreCase", [this] { return Variant(m_ignoreCase); },
                [this](const Variant &v) { m_ignoreCase = toBool(v); invalidate(); });
    addProperty("Multiline", [this] { return Variant(m_multiline); },
                [this](const Variant &v) { m_multiline = toBool(v); invalidate(); });
    addMethod("Test", 1, 1, [this](Args a) { return Variant(test(textArg(a[0]))); });
    addMethod("Execute", 1, 1, [this](Args a) { return execute(textArg(a[0])); });
    addMethod("Replace", 2, 2, [this](Args a) {
        return Variant(replace(textArg(a[0]), textArg(a[1])));
    });
}

Pcre2Pattern &RegExp::compiled()
{
    if (m_compiled)
        return *m_compiled;
    const RegExpPattern::Translation t = RegExpPattern::translate(m_pattern, m_multiline);
    if (t.errorNumber)
        raiseError(t.errorNumber);
    return m_compiled.emplace(t.pcre, m_ignoreCase);
}

bool RegExp::test(const QString &text)
{
    return compiled().match(validSubject(text), 0);
}

Variant RegExp::execute(const QString &text)
{
    Pcre2Pattern &pattern = compiled();
    MatchRecord record(validSubject(text), pattern.groups());
    forEachMatch(pattern, record.subject(), m_global, [&](MatchRecord::Span) { record.add(pattern); });
    return Variant(makeMatches(std::move(record)));
}

QString RegExp::replace(const QString &text, const QString &replacement)
{
    Pcre2Pattern &pattern = compiled();
    const QString subject = validSubject(text);
    QString out;
    qsizetype copied = 0;
    forEachMatch(pattern, subject, m_global, [&](MatchRecord::Span whole) {
        out += QStringView(text).mid(copied, whole.start - copied);
        expand(out, replacement, pattern, subject, text);
        copied = whole.end;
    });
    out += QStringView(text).mid(copied);
    return out;
}

ObjectRef makeRegExp() { return std::make_shared<RegExp>(); }

} // namespace vbs
