/*
 * Translates a JScript-dialect pattern into PCRE2 syntax in one left-to-right pass, or reports the
 * first VBScript regular expression error it meets. The Translator reads the input at m_pos and
 * appends to m_out. step() dispatches on one character and hands escapes, character classes,
 * groups and quantifiers to their own methods, each of which moves m_pos past what it consumed.
 * Two pieces of state run through all of them: m_depth counts open groups, and m_canQuantify says
 * whether what was just written may take a quantifier. The first error stops the pass, and run()
 * then returns an empty pattern.
 */
#include "vbscript/objects/RegExpPattern.h"

#include <QStringList>

#include <cctype>

namespace RegExpPattern {

namespace {

// The numbers run() reports; any nonzero m_error ends translation at once.
constexpr int kSyntaxError = 5017;
constexpr int kUnexpectedQuantifier = 5018;
constexpr int kExpectedBracket = 5019;
constexpr int kExpectedParen = 5020;
constexpr int kInvalidRange = 5021;

// The four line-break characters \n, \r, U+2028 and U+2029, written as the contents of a PCRE2
// character class; `.`, `^` and `$` are all built on it.
const QString kLineBreaks = QStringLiteral("\\n\\r\\x{2028}\\x{2029}");

class Translator
{
public:
    // Keeps a reference to the pattern, so the Translator must not outlive it; translate() runs it
    // at once.
    Translator(const QString &pattern, bool multiline) : m_in(pattern), m_multiline(multiline) {}

    Translation run()
    {
        // Stops at the end of the input or at the first error; a group still open at the end, as
        // in "(a", is 5020.
        while (m_pos < m_in.size() && !m_error)
            step();
        if (!m_error && m_depth > 0)
            m_error = kExpectedParen;
        return {m_error ? QString() : m_out, m_error};
    }

private:
    // Past the end it gives a null QChar, which is no digit, letter or sought character, so
    // lookahead needs no bounds checks.
    QChar at(qsizetype i) const { return i < m_in.size() ? m_in[i] : QChar(); }

    void step()
    {
        // Atoms (escapes, classes, `)`, `.`, literals) leave m_canQuantify true. Anchors, `|`,
        // group openings and quantifiers leave it false, so "^*" and "a|*" fail with 5018.
        const QChar c = m_in[m_pos];
        switch (c.unicode()) {
        case '\\':
            escape(false);
            m_canQuantify = true;
            return;
        case '[':
            characterClass();
            m_canQuantify = true;
            return;
        case '(':
            group();
            return;
        case ')':
            // A `)` with no open group, as in "a)", is a syntax error, not a literal.
            if (m_depth == 0) {
                m_error = kSyntaxError;
                return;
            }
            --m_depth;
            m_out += u')';
            ++m_pos;
            m_canQuantify = true;
            return;
        case '.':
            // Written out as a negated class, `.` excludes exactly these four characters, whatever
            // newline convention PCRE2 is set to.
            m_out += QStringLiteral("[^") + kLineBreaks + u']';
            ++m_pos;
            m_canQuantify = true;
            return;
        case '^':
            // Multiline `^` matches at the start or just after a line break, otherwise only at the
            // very start. Using \A here and \z below instead of ^ and $ keeps the result
            // independent of PCRE2's own multiline option, and `$` never matches before a final
            // line break.
            m_out += m_multiline ? QStringLiteral("(?:\\A|(?<=[") + kLineBreaks + QStringLiteral("]))")
                                 : QStringLiteral("\\A");
            ++m_pos;
            m_canQuantify = false;
            return;
        case '$':
            m_out += m_multiline ? QStringLiteral("(?:\\z|(?=[") + kLineBreaks + QStringLiteral("]))")
                                 : QStringLiteral("\\z");
            ++m_pos;
            m_canQuantify = false;
            return;
        case '*':
        case '+':
        case '?':
            quantifier(1);
            return;
        case '{':
            // "a{2,5}" gives a quantifier of length 5; "a{x" and "a{,5}" give 0, and their brace
            // becomes a literal.
            if (const qsizetype length = braceQuantifierLength()) {
                quantifier(length);
                return;
            }
            m_out += QStringLiteral("\\{"); // a brace that starts no quantifier is itself
            ++m_pos;
            m_canQuantify = true;
            return;
        case '|':
            m_out += u'|';
            ++m_pos;
            m_canQuantify = false;
            return;
        default:
            literal(c);
            ++m_pos;
            m_canQuantify = true;
        }
    }

    void literal(QChar c)
    {
        // A backslash makes PCRE2 read these characters, and whitespace, as themselves. This holds
        // even under PCRE2's extended syntax, where `#` starts a comment and whitespace is
        // skipped.
        if (QStringLiteral("}]#").contains(c) || c.isSpace())
            m_out += u'\\';
        m_out += c;
    }

    // "{n}", "{n,}", "{n,m}": the length of the quantifier at m_pos, or 0.
    qsizetype braceQuantifierLength() const
    {
        // For "{2,5}" at m_pos: digits "2", a comma, digits "5", then `}`, so i + 1 - m_pos is 5.
        // At least one digit must follow the brace, but the upper bound may be absent, as in
        // "{2,}".
        qsizetype i = m_pos + 1;
        const qsizetype digitsStart = i;
        while (at(i).isDigit())
            ++i;
        if (i == digitsStart)
            return 0;
        if (at(i) == u',') {
            ++i;
            while (at(i).isDigit())
                ++i;
        }
        return at(i) == u'}' ? i + 1 - m_pos : 0;
    }

    void quantifier(qsizetype length)
    {
        // A quantifier must follow an atom; "*a", "(*" and "a**" fail here.
        if (!m_canQuantify) {
            m_error = kUnexpectedQuantifier;
            return;
        }
        const QString q = m_in.mid(m_pos, length);
        if (length > 1) {
            const QStringList bounds = q.mid(1, q.size() - 2).split(u',');
            // Reversed bounds such as "{5,2}" are 5017; "{2,}" has an empty upper bound and
            // passes.
            if (bounds.size() == 2 && !bounds[1].isEmpty() && bounds[1].toLongLong() < bounds[0].toLongLong()) {
                m_error = kSyntaxError;
                return;
            }
        }
        m_out += q;
        m_pos += length;
        // A single `?` after the quantifier makes it lazy and is copied along.
        if (at(m_pos) == u'?') { // lazy
            m_out += u'?';
            ++m_pos;
        }
        // ES3 has no possessive quantifiers and no quantified quantifiers.
        m_canQuantify = false;
    }

    void group()
    {
        ++m_pos;
        // Only "(?:", "(?=" and "(?!" pass. "(?" at the end of the pattern gives a null kind and
        // also fails.
        if (at(m_pos) == u'?') {
            const QChar kind = at(m_pos + 1);
            if (kind != u':' && kind != u'=' && kind != u'!') {
                m_error = kSyntaxError; // lookbehind, named, atomic groups, inline flags
                return;
            }
            m_out += u'(' + QString(u'?') + kind;
            m_pos += 2;
        } else {
            m_out += u'(';
        }
        // A group opening cannot be quantified, so "(*a)" is 5018; the matching `)` lowers m_depth
        // again.
        ++m_depth;
        m_canQuantify = false;
    }

    // One escape; inside a character class `\b` is a backspace.
    void escape(bool inClass)
    {
        const QChar next = at(m_pos + 1);
        if (next.isNull()) {
            m_error = kSyntaxError; // a pattern may not end in a backslash
            return;
        }
        // Skips the backslash and its character; the branches below consume any hex digits or
        // control letter that follow.
        m_pos += 2;
        const char16_t u = next.unicode();
        if (u == 'u' && isHex(m_pos, 4)) {
            m_out += QStringLiteral("\\x{") + m_in.mid(m_pos, 4) + u'}';
            m_pos += 4;
        } else if (u == 'x' && isHex(m_pos, 2)) {
            m_out += QStringLiteral("\\x{") + m_in.mid(m_pos, 2) + u'}';
            m_pos += 2;
        } else if (u == 'c' && at(m_pos).isLetter() && at(m_pos).unicode() < 128) {
            m_out += QStringLiteral("\\c") + at(m_pos);
            ++m_pos;
        } else if (QStringLiteral("dDwWsStrnfv").contains(next) || (u == 'b' && !inClass)
                   || (u == 'B' && !inClass)) {
            m_out += u'\\' + QString(next);
        } else if (u == 'b') {
            // Here `b` can only be inside a class, where it is the backspace character. `\B`
            // inside a class matches no branch before the last and becomes the letter B.
            m_out += QStringLiteral("\\x{08}");
        } else if (next.isDigit()) {
            m_out += u'\\' + QString(next); // back-reference or octal, as PCRE reads it
        } else {
            // Any other escaped character is the character itself.
            m_out += QStringLiteral("\\x{") + QString::number(u, 16) + u'}';
        }
    }

    bool isHex(qsizetype from, int count) const
    {
        // Accepts only ASCII hex digits; the code-point test keeps out Latin-1 characters above
        // 127, and a null past the end fails.
        for (int i = 0; i < count; ++i) {
            if (!isxdigit(at(from + i).toLatin1()) || at(from + i).unicode() > 127)
                return false;
        }
        return true;
    }

    // "[...]": ranges are checked; "[]" matches nothing and "[^]" anything.
    void characterClass()
    {
        ++m_pos;
        const bool negated = at(m_pos) == u'^';
        if (negated)
            ++m_pos;
        if (at(m_pos) == u']') {
            m_out += negated ? QStringLiteral("[\\s\\S]") : QStringLiteral("(?!)");
            ++m_pos;
            return;
        }
        m_out += negated ? QStringLiteral("[^") : QStringLiteral("[");
        // A `-` counts as a range operator only when previous is set and no `]` follows it.
        // previous is -1 at the start, after a shorthand such as \d, and after a finished range.
        int previous = -1; // the last single character, for range checks
        bool rangePending = false;
        while (m_pos < m_in.size() && at(m_pos) != u']' && !m_error) {
            const QChar c = at(m_pos);
            int code = -1;
            // escapedCode reads relative to the backslash, so it must run before escape() moves
            // m_pos. Shorthands keep code -1, so "[a-\d]" is 5021.
            if (c == u'\\') {
                const QChar next = at(m_pos + 1);
                if (!next.isNull() && !QStringLiteral("dDwWsS").contains(next))
                    code = escapedCode(next);
                escape(true);
            } else if (c == u'-' && previous >= 0 && at(m_pos + 1) != u']') {
                m_out += u'-';
                ++m_pos;
                rangePending = true;
                continue;
            } else {
                code = c.unicode();
                if (c == u'[' || c == u'\\' || c == u'^' || c == u'-')
                    m_out += u'\\';
                m_out += c;
                ++m_pos;
            }
            if (rangePending) {
                // In "[z-a]" the code of a is below that of z, so it fails with 5021.
                if (code < 0 || code < previous) {
                    m_error = kInvalidRange;
                    return;
                }
                rangePending = false;
                previous = -1;
            } else {
                previous = code;
            }
        }
        // An error from escape(), such as a class that ends in a backslash, returns before the
        // bracket check.
        if (m_error)
            return;
        if (at(m_pos) != u']') {
            // The input ran out before `]`, as in "[abc".
            m_error = kExpectedBracket;
            return;
        }
        m_out += u']';
        ++m_pos;
    }

    int escapedCode(QChar next) const
    {
        switch (next.unicode()) {
        case 'n': return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        case 'f': return '\f';
        case 'v': return '\v';
        case 'b': return '\b';
        case 'u': return isHex(m_pos + 2, 4) ? m_in.mid(m_pos + 2, 4).toInt(nullptr, 16) : 'u';
        case 'x': return isHex(m_pos + 2, 2) ? m_in.mid(m_pos + 2, 2).toInt(nullptr, 16) : 'x';
        default: return next.isDigit() ? next.digitValue() : next.unicode();
        }
    }

    const QString &m_in;
    bool m_multiline;
    qsizetype m_pos = 0;
    QString m_out;
    // Groups opened and not yet closed.
    int m_depth = 0;
    int m_error = 0;
    // False at the start, so a pattern that begins with a quantifier fails with 5018.
    bool m_canQuantify = false;
};

} // namespace

// A fresh Translator per call, so no position, depth or error carries over between patterns.
Translation translate(const QString &pattern, bool multiline)
{
    return Translator(pattern, multiline).run();
}

} // namespace RegExpPattern
