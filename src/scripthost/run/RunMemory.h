#pragma once

#include "vbscript/Variant.h"

#include <QtGlobal>

// What lookup scripts keep from one file to the next: one Scripting.Dictionary
// (CScript.RunMemory) that outlives the per-file engine reset, for the whole
// automatic run, for single lookups until the wizard goes back to the file
// list, and for one run of the script tool. Scripts that never touch it see
// no difference.
//
// It is bounded by the number of entries and by the memory they hold: keys
// and items with everything in them, arrays and dictionaries at any depth,
// counted as the engine counts a script's memory. Past a bound the oldest
// entries go. The bound is applied when a lookup starts (trim()), never in
// the middle of a script.
class RunMemory
{
public:
    struct Bounds {
        qint32 maxEntries = 10000;
        qint64 maxBytes = 32 * 1024 * 1024;
    };

    explicit RunMemory(Bounds bounds);
    RunMemory() : RunMemory(Bounds()) {}

    // The dictionary scripts see; the same object for the whole run.
    vbs::ObjectRef dictionary() const { return m_dictionary; }

    // Drops the oldest entries until both bounds hold.
    void trim();
    // Forgets everything (a new run).
    void clear();

private:
    Bounds m_bounds;
    vbs::ObjectRef m_dictionary;
};
