#pragma once

#include "vbscript/Variant.h"

#include <QString>

namespace vbs {

enum class TokenKind {
    EndOfFile,
    EndOfStatement, // new line or ':'
    Identifier,     // also every keyword: see `keyword`
    Literal,        // number, string or date
    Dot,
    Comma,
    LParen,
    RParen,
    Plus,
    Minus,
    Star,
    Slash,
    Backslash,
    Caret,
    Ampersand,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
};

// Words the parser treats specially. A keyword after '.' is a member name.
enum class Keyword {
    None, And, ByRef, ByVal, Call, Case, Class, Const, Default, Dim, Do, Each, Else, ElseIf,
    Empty, End, Eqv, Erase, Error, Exit, Explicit, False, For, Function, Get, GoTo, If, Imp, In,
    Is, Let, Loop, Me, Mod, New, Next, Not, Nothing, Null, On, Option, Or, Preserve, Private,
    Property, Public, ReDim, Resume, Select, Set, Step, Stop, Sub, Then, To, True, Until, Wend,
    While, With, Xor,
};

struct Token {
    TokenKind kind = TokenKind::EndOfFile;
    Keyword keyword = Keyword::None;
    QString text;        // identifier as written; lower-cased in `lower`
    QString lower;
    Variant value;       // literal value
    bool spaceBefore = false; // white space right before this token
    bool colon = false;  // EndOfStatement made by ':'
    int line = 1;
    int column = 1;
};

} // namespace vbs
