#pragma once

#include <QString>

// Turns a pattern of the JScript (ECMAScript 3) dialect that VBScript's
// RegExp speaks into the PCRE2 dialect, so that it
// matches what it matches on Windows:
// - `.` does not match "\n" or "\r"; `^`/`$` match only at the ends of the
//   text unless multiline, then also at line breaks ("\n", "\r");
// - `\uXXXX` escapes, `[^]` (any character) and `[]` (nothing);
// - an escaped letter without meaning in ES3 (`\A`, `\Z`, `\p`) is the letter.
// What ES3 lacks (lookbehind, named or atomic groups, inline flags,
// possessive quantifiers) is refused with VBScript's regular expression errors.
namespace RegExpPattern {

struct Translation {
    QString pcre;       // the pattern for PCRE2
    int errorNumber = 0; // 5017..5021 when the pattern is refused
};

Translation translate(const QString &pattern, bool multiline);

} // namespace RegExpPattern
