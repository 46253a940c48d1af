#pragma once

#include <QtGlobal>

// How an engine keeps a script within its memory budget. Making script values
// (strings, arrays, dictionary entries, objects) adds to a per-thread tally
// of bytes made, which only grows and costs one addition. When the tally has
// grown enough since the last count, the engine counts what the script holds
// (MemoryCount, from its variables down) and raises 7 "Out of memory" past
// the budget. What was made and freed again costs nothing but an earlier count.
namespace vbs::memory {

inline thread_local qint64 madeBytes = 0;
inline void noteMade(qint64 bytes) { madeBytes += bytes; }

} // namespace vbs::memory
