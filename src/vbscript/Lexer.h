#pragma once

#include "vbscript/Token.h"

#include <vector>

namespace vbs {

// Splits source text into tokens. Throws ScriptError (a compile error with
// its position) on an invalid character, number or unterminated string.
// Line continuations ('_' at the end of a line) and comments are dropped.
std::vector<Token> tokenize(const QString &source);

} // namespace vbs
