/*
 * Turns source text into a flat vector of tokens for the parser. tokenize builds a Lexer over the
 * source. Its run loop alternates between skipping blanks and line continuations and reading one
 * token. lexOne dispatches on the character under the cursor to the word, number, string, date,
 * bracketed-name, radix or symbol reader. Every reader advances the same cursor, line number and
 * line-start index, and columns are derived from these. A comment comes back from lexOne as an
 * EndOfFile token that run drops, and every error throws ScriptError carrying a line and column.
 */
#include "vbscript/Lexer.h"

#include "vbscript/Coerce.h"
#include "vbscript/ScriptError.h"

#include <QHash>

#include <charconv>
#include <cmath>

namespace vbs {

namespace {

// The table is built on first use and then shared. Lookups use the lowercased word, and any word
// missing from it maps to Keyword::None. "rem" is not listed here because lexWord treats it as a
// comment before this lookup.
const QHash<QString, Keyword> &keywordTable()
{
    static const QHash<QString, Keyword> table = {
        {"and", Keyword::And},         {"byref", Keyword::ByRef},   {"byval", Keyword::ByVal},
        {"call", Keyword::Call},       {"case", Keyword::Case},     {"class", Keyword::Class},
        {"const", Keyword::Const},     {"default", Keyword::Default}, {"dim", Keyword::Dim},
        {"do", Keyword::Do},           {"each", Keyword::Each},     {"else", Keyword::Else},
        {"elseif", Keyword::ElseIf},   {"empty", Keyword::Empty},   {"end", Keyword::End},
        {"eqv", Keyword::Eqv},         {"erase", Keyword::Erase},   {"error", Keyword::Error},
        {"exit", Keyword::Exit},       {"explicit", Keyword::Explicit}, {"false", Keyword::False},
        {"for", Keyword::For},         {"function", Keyword::Function}, {"get", Keyword::Get},
        {"goto", Keyword::GoTo},       {"if", Keyword::If},         {"imp", Keyword::Imp},
        {"in", Keyword::In},           {"is", Keyword::Is},         {"let", Keyword::Let},
        {"loop", Keyword::Loop},       {"me", Keyword::Me},         {"mod", Keyword::Mod},
        {"new", Keyword::New},         {"next", Keyword::Next},     {"not", Keyword::Not},
        {"nothing", Keyword::Nothing}, {"null", Keyword::Null},     {"on", Keyword::On},
        {"option", Keyword::Option},   {"or", Keyword::Or},         {"preserve", Keyword::Preserve},
        {"private", Keyword::Private}, {"property", Keyword::Property}, {"public", Keyword::Public},
        {"redim", Keyword::ReDim},     {"resume", Keyword::Resume}, {"select", Keyword::Select},
        {"set", Keyword::Set},         {"step", Keyword::Step},     {"stop", Keyword::Stop},
        {"sub", Keyword::Sub},         {"then", Keyword::Then},     {"to", Keyword::To},
        {"true", Keyword::True},       {"until", Keyword::Until},   {"wend", Keyword::Wend},
        {"while", Keyword::While},     {"with", Keyword::With},     {"xor", Keyword::Xor},
    };
    return table;
}

// lexWord enforces this limit. lexBracketName does not measure bracketed names against it.
constexpr int kMaxIdentifierLength = 255;

class Lexer
{
public:
    explicit Lexer(const QString &source) : m_src(source) {}

    std::vector<Token> run()
    {
        while (true) {
            // The position is captured before lexOne moves the cursor, so each token points at its
            // own first character.
            const bool space = skipSpaceAndContinuations();
            if (atEnd())
                break;
            Token token;
            token.spaceBefore = space;
            token.line = m_line;
            token.column = column();
            lexOne(token);
            // Only comments produce EndOfFile inside the loop; the real end of input is detected
            // by atEnd.
            if (token.kind == TokenKind::EndOfFile)
                continue; // a comment
            m_tokens.push_back(std::move(token));
        }
        // An EndOfStatement is always appended, so the last statement is terminated even without a
        // trailing newline. A source ending in a newline therefore yields two in a row.
        Token end;
        end.kind = TokenKind::EndOfStatement;
        end.line = m_line;
        end.column = column();
        m_tokens.push_back(end);
        end.kind = TokenKind::EndOfFile;
        m_tokens.push_back(end);
        return std::move(m_tokens);
    }

private:
    bool atEnd() const { return m_pos >= m_src.size(); }
    // Past the end this returns a null QChar. Checks such as isDigit or isLetter then fail there,
    // so the readers need no separate bounds test.
    QChar peek(qsizetype ahead = 0) const
    {
        return m_pos + ahead < m_src.size() ? m_src.at(m_pos + ahead) : QChar();
    }
    // Columns are 1-based; for example, m_pos 10 with m_lineStart 6 gives column 5.
    int column() const { return int(m_pos - m_lineStart) + 1; }

    [[noreturn]] void fail(ErrorCode code, int line, int column)
    {
        ScriptError error(code);
        error.setPosition(line, column);
        throw error;
    }

    static bool isBlank(QChar c)
    {
        // A non-breaking space and a byte-order mark count as blanks, like spaces and tabs.
        return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == QChar(0xA0)
            || c == QChar(0xFEFF);
    }
    static bool isNewline(QChar c) { return c == u'\n' || c == u'\r'; }

    void consumeNewline()
    {
        // "\r\n" counts as one line break, and a lone '\r' or '\n' also ends a line.
        if (peek() == u'\r' && peek(1) == u'\n')
            ++m_pos;
        ++m_pos;
        ++m_line;
        m_lineStart = m_pos;
    }

    // Skips blanks and "_ <newline>" continuations; true when anything was skipped.
    bool skipSpaceAndContinuations()
    {
        bool skipped = false;
        while (!atEnd()) {
            const QChar c = peek();
            if (isBlank(c)) {
                ++m_pos;
                skipped = true;
            } else if (c == u'_' && isContinuation()) {
                // This consumes the underscore, its trailing blanks and the newline, so the next
                // line continues the same statement and no EndOfStatement is produced.
                ++m_pos;
                while (isBlank(peek()))
                    ++m_pos;
                consumeNewline();
                skipped = true;
            } else {
                break;
            }
        }
        return skipped;
    }

    bool isContinuation() const
    {
        qsizetype p = m_pos + 1;
        while (p < m_src.size() && isBlank(m_src.at(p)))
            ++p;
        // A '_' followed only by blanks up to the end of input is not a continuation, because a
        // newline is required.
        return p < m_src.size() && isNewline(m_src.at(p));
    }

    void skipComment()
    {
        // The comment stops before the newline, so the next lexOne still emits the EndOfStatement
        // for that line.
        while (!atEnd() && !isNewline(peek()))
            ++m_pos;
        // The newline itself becomes the end of statement; nothing emitted here.
    }

    void lexOne(Token &token)
    {
        const QChar c = peek();
        if (isNewline(c)) {
            token.kind = TokenKind::EndOfStatement;
            consumeNewline();
            return;
        }
        // A colon separates statements on one line. The colon flag tells it apart from a line
        // break.
        if (c == u':') {
            token.kind = TokenKind::EndOfStatement;
            token.colon = true;
            ++m_pos;
            return;
        }
        if (c == u'\'') {
            skipComment();
            token.kind = TokenKind::EndOfFile;
            return;
        }
        if (c.isLetter()) {
            lexWord(token);
            return;
        }
        // ".5" is read as a number. A '.' not followed by a digit falls through to lexSymbol as
        // Dot.
        if (c.isDigit() || (c == u'.' && peek(1).isDigit())) {
            lexNumber(token);
            return;
        }
        if (c == u'"') {
            lexString(token);
            return;
        }
        if (c == u'#') {
            lexDate(token);
            return;
        }
        if (c == u'[') {
            lexBracketName(token);
            return;
        }
        // '&' is a literal only when lexRadix accepts it. Otherwise, as in "a & b", it becomes the
        // Ampersand operator.
        if (c == u'&' && lexRadix(token))
            return;
        lexSymbol(token);
    }

    void lexWord(Token &token)
    {
        const qsizetype start = m_pos;
        // Only the first character must be a letter; digits and underscores may follow.
        while (!atEnd() && (peek().isLetterOrNumber() || peek() == u'_'))
            ++m_pos;
        token.text = m_src.mid(start, m_pos - start);
        if (token.text.size() > kMaxIdentifierLength)
            fail(ErrorCode::IdentifierTooLong, token.line, token.column);
        token.lower = token.text.toLower();
        // "x.Rem" stays a member name, but a statement starting with "Rem" skips the rest of the
        // line.
        if (token.lower == u"rem" && !afterDot()) {
            skipComment();
            token.kind = TokenKind::EndOfFile;
            return;
        }
        // Keywords also come out as Identifier tokens, and the keyword field is what marks them.
        token.kind = TokenKind::Identifier;
        token.keyword = keywordTable().value(token.lower, Keyword::None);
    }

    // A word right after '.' is a member name, even "rem".
    bool afterDot() const { return !m_tokens.empty() && m_tokens.back().kind == TokenKind::Dot; }

    // The text between the brackets is kept as it stands, spaces included, and no keyword lookup
    // is done. Reaching a newline or the end before ']' fails with ExpectedRBracket at the
    // position reached.
    void lexBracketName(Token &token)
    {
        ++m_pos;
        const qsizetype start = m_pos;
        while (!atEnd() && peek() != u']' && !isNewline(peek()))
            ++m_pos;
        if (peek() != u']')
            fail(ErrorCode::ExpectedRBracket, m_line, column());
        token.text = m_src.mid(start, m_pos - start);
        token.lower = token.text.toLower();
        token.kind = TokenKind::Identifier;
        ++m_pos;
    }

    void lexNumber(Token &token)
    {
        const qsizetype start = m_pos;
        bool isReal = false;
        while (peek().isDigit())
            ++m_pos;
        if (peek() == u'.') {
            isReal = true;
            ++m_pos;
            while (peek().isDigit())
                ++m_pos;
        }
        // An exponent needs at least one digit, so "1e" and "1e+" fail with InvalidNumber.
        if (peek() == u'e' || peek() == u'E') {
            const qsizetype save = m_pos;
            ++m_pos;
            if (peek() == u'+' || peek() == u'-')
                ++m_pos;
            if (!peek().isDigit()) {
                m_pos = save;
                fail(ErrorCode::InvalidNumber, token.line, token.column);
            }
            while (peek().isDigit())
                ++m_pos;
            isReal = true;
        }
        // Digits run straight into a letter or underscore, as in "12abc", fail with
        // ExpectedEndOfStatement at that letter.
        if (peek().isLetter() || peek() == u'_')
            fail(ErrorCode::ExpectedEndOfStatement, m_line, column());
        const double value = literalValue(m_src.mid(start, m_pos - start), token);
        token.kind = TokenKind::Literal;
        // Any literal with a point or exponent is a Double. Otherwise the value picks the type:
        // "100" is Integer, "40000" is Long and "3000000000" is Double. A literal is never
        // negative here, since '-' is a separate token.
        if (isReal)
            token.value = value;
        else if (value <= 32767)
            token.value = Variant::fromInteger(qint16(value));
        else if (value <= 2147483647.0)
            token.value = Variant::fromLong(qint32(value));
        else
            token.value = value;
    }

    // A number too small for a Double is 0; one too large is an error.
    double literalValue(const QString &text, const Token &token)
    {
        const QByteArray latin = text.toLatin1();
        double value = 0;
        const auto [end, error] = std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
        // from_chars reports underflow as out of range too. An "e-" in the text marks that case,
        // so "1e-400" gives 0 while "1e400" fails.
        if (error == std::errc::result_out_of_range && latin.toLower().contains("e-"))
            return 0;
        // The whole text must be consumed, and the result must be finite.
        if (error != std::errc() || end != latin.constData() + latin.size() || !std::isfinite(value))
            fail(ErrorCode::InvalidNumber, token.line, token.column);
        return value;
    }

    static int digitValue(QChar c, int radix)
    {
        // The result is -1 for a non-digit or for a digit not below the radix. For example, '8' in
        // radix 8 gives -1, while 'a' or 'A' in radix 16 gives 10.
        int v = -1;
        if (c >= u'0' && c <= u'9')
            v = c.unicode() - u'0';
        else if (c >= u'a' && c <= u'f')
            v = c.unicode() - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            v = c.unicode() - u'A' + 10;
        return v < radix ? v : -1;
    }

    // "&H1F", "&O17", "&17" (octal), each with an optional '&' marking a Long.
    bool lexRadix(Token &token)
    {
        // For "&H" and "&O", the digits start after the marker letter. For '&' followed directly
        // by a digit, they start right after the '&'.
        int radix = 0;
        qsizetype digits = m_pos + 1;
        const QChar marker = peek(1).toLower();
        if (marker == u'h') {
            radix = 16;
            ++digits;
        } else if (marker == u'o') {
            radix = 8;
            ++digits;
        } else if (peek(1).isDigit()) {
            radix = 8;
        }
        // If the first digit is missing or invalid, the cursor is left on '&', which lexSymbol
        // then reads as an operator. For example, "&8" becomes '&' followed by the number 8.
        if (radix == 0 || digits >= m_src.size() || digitValue(m_src.at(digits), radix) < 0)
            return false;
        m_pos = digits;
        quint64 value = 0;
        while (digitValue(peek(), radix) >= 0) {
            value = value * quint64(radix) + quint64(digitValue(peek(), radix));
            // Anything above 32 bits fails, for example "&H100000000".
            if (value > 0xFFFFFFFFull)
                fail(ErrorCode::InvalidNumber, token.line, token.column);
            ++m_pos;
        }
        bool forceLong = false;
        if (peek() == u'&') {
            forceLong = true;
            ++m_pos;
        }
        token.kind = TokenKind::Literal;
        // "&hFFFF" is the 16-bit pattern -1; "&hFFFF&" is 65535. Longer
        // patterns are 32-bit, and a value that fits 16 bits is an Integer
        // however it was written: "&h10&" and "&hFFFFFFFF&" (-1) too.
        const qint32 wide = qint32(quint32(value));
        // More cases: "&H8000" gives the Integer -32768; "&H10000" gives wide 65536, which is
        // outside 16 bits, so it is the Long 65536; "&HFFFF&" is forced past the first test and,
        // at 65535, becomes a Long.
        if (!forceLong && value <= 0xFFFF)
            token.value = Variant::fromInteger(qint16(quint16(value)));
        else if (wide >= -32768 && wide <= 32767)
            token.value = Variant::fromInteger(qint16(wide));
        else
            token.value = Variant::fromLong(wide);
        return true;
    }

    void lexString(Token &token)
    {
        ++m_pos;
        QString text;
        while (true) {
            // A string literal cannot span lines, so reaching a newline or the end of input fails
            // as unterminated, reported at the opening quote.
            if (atEnd() || isNewline(peek()))
                fail(ErrorCode::UnterminatedString, token.line, token.column);
            const QChar c = peek();
            ++m_pos;
            // A doubled quote stands for one quote character, so "a""b" yields a"b. A single quote
            // ends the literal.
            if (c == u'"') {
                if (peek() != u'"')
                    break;
                ++m_pos;
            }
            text.append(c);
        }
        token.kind = TokenKind::Literal;
        token.value = std::move(text);
    }

    // The text between the two '#' is passed unchanged to Coerce::parseDate. Both a missing
    // closing '#' and unparsable text fail with SyntaxError at the opening '#'.
    void lexDate(Token &token)
    {
        ++m_pos;
        const qsizetype start = m_pos;
        while (!atEnd() && peek() != u'#' && !isNewline(peek()))
            ++m_pos;
        if (peek() != u'#')
            fail(ErrorCode::SyntaxError, token.line, token.column);
        const QString text = m_src.mid(start, m_pos - start);
        ++m_pos;
        const std::optional<double> serial = Coerce::parseDate(text);
        if (!serial)
            fail(ErrorCode::SyntaxError, token.line, token.column);
        token.kind = TokenKind::Literal;
        token.value = Variant::fromDate(*serial);
    }

    void lexSymbol(Token &token)
    {
        const QChar c = peek();
        // The cursor moves past the first character before the switch, so peek sees the possible
        // second character of a two-character operator.
        ++m_pos;
        switch (c.unicode()) {
        case u'.': token.kind = TokenKind::Dot; return;
        case u',': token.kind = TokenKind::Comma; return;
        case u'(': token.kind = TokenKind::LParen; return;
        case u')': token.kind = TokenKind::RParen; return;
        case u'+': token.kind = TokenKind::Plus; return;
        case u'-': token.kind = TokenKind::Minus; return;
        case u'*': token.kind = TokenKind::Star; return;
        case u'/': token.kind = TokenKind::Slash; return;
        case u'\\': token.kind = TokenKind::Backslash; return;
        case u'^': token.kind = TokenKind::Caret; return;
        case u'&': token.kind = TokenKind::Ampersand; return;
        case u'=': // "=>" and "=<" are read as ">=" and "<="
            if (peek() == u'>' || peek() == u'<') {
                token.kind = peek() == u'>' ? TokenKind::GreaterEqual : TokenKind::LessEqual;
                ++m_pos;
            } else {
                token.kind = TokenKind::Equal;
            }
            return;
        case u'<':
            if (peek() == u'>') {
                ++m_pos;
                token.kind = TokenKind::NotEqual;
            } else if (peek() == u'=') {
                ++m_pos;
                token.kind = TokenKind::LessEqual;
            } else {
                token.kind = TokenKind::Less;
            }
            return;
        case u'>':
            if (peek() == u'=') {
                ++m_pos;
                token.kind = TokenKind::GreaterEqual;
            } else if (peek() == u'<') { // "><" is read as "<>"
                ++m_pos;
                token.kind = TokenKind::NotEqual;
            } else {
                token.kind = TokenKind::Greater;
            }
            return;
        default:
            // Any other character fails with InvalidCharacter at the token's start.
            fail(ErrorCode::InvalidCharacter, token.line, token.column);
        }
    }

    // This is a reference to the caller's string, so the source must outlive the Lexer; tokenize
    // keeps it alive for the whole run.
    const QString &m_src;
    qsizetype m_pos = 0;
    // This is the index of the current line's first character, which column() uses and
    // consumeNewline updates.
    qsizetype m_lineStart = 0;
    int m_line = 1;
    // Tokens read so far; afterDot inspects the last one.
    std::vector<Token> m_tokens;
};

} // namespace

std::vector<Token> tokenize(const QString &source)
{
    return Lexer(source).run();
}

} // namespace vbs
