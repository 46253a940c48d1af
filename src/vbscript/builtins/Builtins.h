#pragma once

#include "vbscript/Variant.h"

#include <QStringView>

// The built-in functions and named constants that need no interpreter:
// strings, conversions, maths, type tests, arrays, dates and formatting.
namespace vbs {

// Per-engine state the built-ins keep (engines never share it).
struct BuiltinState {
    quint32 rndSeed = 327680; // the VB random generator, 24 bits; Rnd(0) reads it
};

// An argument the script left out in the middle of a list (MsgBox "a", , "t")
// is passed as Variant::fromError(kMissingArgument); a function treats it as
// absent. Trailing omitted arguments are simply not in the span.
constexpr qint32 kMissingArgument = qint32(0x80020004); // DISP_E_PARAMNOTFOUND
bool isMissing(const Variant &argument);

using BuiltinFunction = Variant (*)(BuiltinState &state, Args args);

struct Builtin {
    int minArgs = 0;
    int maxArgs = 0; // -1: any number
    BuiltinFunction function = nullptr;
    // Called as a statement (`Call CInt(1)`), Windows refuses it with 458:
    // the numeric and date conversions return types a statement cannot drop.
    bool refusedAsStatement = false;
};

// The built-in with this lower-case name, or nullptr. The interpreter checks
// the argument count (450) before calling. Functions throw ScriptError.
// They only read their arguments (never assign to or move from them): the
// interpreter may lend them the script's own variables (Variant::lend).
const Builtin *findBuiltin(QStringView lowerCaseName);

// The named constant (vbCrLf, vbTextCompare, vbString, vbOKOnly, ...) with
// this lower-case name, or nullptr.
const Variant *findConstant(QStringView lowerCaseName);

// The Randomize statement: without a seed it mixes in the clock.
void randomize(BuiltinState &state, const Variant *seed);

} // namespace vbs
