#pragma once

#include <QtGlobal>

namespace vbs {

// Past these a script gets error 7 "Out of memory" instead of exhausting the machine.
constexpr qint64 kMaxStringLength = qint64(1) << 26; // characters
constexpr qint64 kMaxArrayElements = qint64(1) << 23;

// Procedure calls nest at most this deep (error 28 "Out of stack space").
constexpr int kMaxCallDepth = 2000;
// How much of the C++ stack the interpreter may use below its entry point.
constexpr qint64 kStackBudgetBytes = qint64(3) << 20;

} // namespace vbs
