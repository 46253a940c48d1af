#pragma once

#include <QtGlobal>

namespace vbs {

// Past these a script gets error 7 "Out of memory" instead of exhausting the machine.
constexpr qint64 kMaxStringLength = qint64(1) << 26; // characters
constexpr qint64 kMaxArrayElements = qint64(1) << 23;

// What an engine's scripts may hold in all (strings, arrays, dictionaries,
// objects) unless the host sets another budget; past it, error 7.
constexpr qint64 kDefaultMemoryBudgetBytes = qint64(256) << 20;

// Procedure calls nest at most this deep (error 28 "Out of stack space").
constexpr int kMaxCallDepth = 2000;
// How much of the C++ stack the interpreter may use below its entry point.
constexpr qint64 kStackBudgetBytes = qint64(3) << 20;

} // namespace vbs
