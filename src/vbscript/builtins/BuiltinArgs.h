#pragma once

#include "vbscript/Coerce.h"
#include "vbscript/ScriptError.h"
#include "vbscript/builtins/Builtins.h"

#include <span>

// Argument checks shared by the built-in families, and the tables each family
// registers itself with.
namespace vbs::builtins {

struct NamedBuiltin {
    const char *lowerCaseName;
    Builtin builtin;
};

std::span<const NamedBuiltin> stringFunctions();
std::span<const NamedBuiltin> byteFunctions();
std::span<const NamedBuiltin> conversionFunctions();
std::span<const NamedBuiltin> mathFunctions();
std::span<const NamedBuiltin> typeFunctions();
std::span<const NamedBuiltin> arrayFunctions();
std::span<const NamedBuiltin> dateFunctions();
std::span<const NamedBuiltin> formatFunctions();

// Whether argument i was given (present and not left out).
inline bool given(Args args, int i) { return i < int(args.size()) && !isMissing(args[i]); }

[[noreturn]] inline void invalidArgument() { raiseError(ErrorCode::InvalidCall); }

// Null in any argument raises 94 before the others are checked.
inline void refuseNull(Args args)
{
    for (const Variant &v : args) {
        if (v.isNull())
            raiseError(ErrorCode::InvalidUseOfNull);
    }
}

// A whole-number argument (banker's rounding); 94 for Null, 6 beyond Long.
inline qint32 longArg(const Variant &v) { return toLong(v); }

// A count of characters or bytes (Left, Mid, LeftB, ...): a whole number from 0; 5 otherwise.
inline qint32 countArg(const Variant &v)
{
    const qint32 n = longArg(v);
    if (n < 0)
        invalidArgument();
    return n;
}

// The optional compare argument: 0 binary (default), 1 text; 5 otherwise.
inline bool textCompareArg(Args args, int i)
{
    if (!given(args, i))
        return false;
    const qint32 mode = longArg(args[i]);
    if (mode != 0 && mode != 1)
        invalidArgument();
    return mode == 1;
}

// The arguments of InStr and InStrB: (a, b) or (start, a, b[, compare]).
// `first` is the index of a; b follows it. A Null start raises 94, a start
// below 1 raises 5.
struct InStrArgs
{
    qint32 start = 1;
    int first = 0;
    bool textCompare = false;
};

inline InStrArgs inStrArgs(Args a)
{
    InStrArgs parsed;
    if (a.size() >= 3) {
        if (a[0].isNull())
            raiseError(ErrorCode::InvalidUseOfNull);
        parsed.start = longArg(a[0]);
        if (parsed.start < 1)
            invalidArgument();
        parsed.first = 1;
    }
    parsed.textCompare = a.size() == 4 && textCompareArg(a, 3);
    return parsed;
}

inline Qt::CaseSensitivity caseOf(bool textCompare)
{
    return textCompare ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

} // namespace vbs::builtins
