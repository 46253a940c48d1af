#pragma once

#include "vbscript/Variant.h"

#include <QString>

// JSON text as script values, read by Qt's JSON reader:
//   object           -> a Scripting.Dictionary (text keys, case-sensitive,
//                       in the order Qt gives them: alphabetical)
//   array            -> a 0-based script array
//   string           -> String
//   number           -> Long when whole and within Long's range, else Double
//   true/false, null -> Boolean, Null
// Text that is not JSON raises error 5 naming the line, column and
// character where reading stopped.
namespace ScriptJson {

vbs::Variant parse(const QString &text);

} // namespace ScriptJson
