#pragma once

#include <QString>

// The text clean-up helpers that lookup scripts call through CScript. Each
// takes one text and returns a new one; character classes go through the
// Windows-1252 code of a character, as the scripts were written for.
namespace TextHelpers {

// Blanks every "<...>" (an unclosed "<" runs to the end) with spaces, so the
// remaining text keeps its positions; then decodes "&amp;" and "&nbsp;" only,
// and trims spaces (not tabs or line breaks) from both ends.
QString stripTags(const QString &html);

// Cuts everything before the first and after the last letter.
QString trimExtra(const QString &text);

// The first four digits that stand together, or the empty text.
QString findYear(const QString &text);

// Keeps the ASCII letters and digits and escapes every other character as its
// UTF-8 bytes, each "%" plus two upper-case hexadecimal digits (a space is
// "%20", never "+").
QString formatInternet(const QString &text);

} // namespace TextHelpers
