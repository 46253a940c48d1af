#pragma once

#include "vbscript/Variant.h"

#include <QString>

// JSON text as values a script can use: an object becomes a
// Scripting.Dictionary (text keys, binary compare; keys in Qt's order, which
// is alphabetical), an array a VBScript array from 0, a number a Long when it
// is whole and fits, else a Double, a string a String, true/false a Boolean
// and null Null. Malformed text raises run-time error 5 with a description
// that names the line, column and character where reading failed.
namespace JsonForScripts {

vbs::Variant parse(const QString &text);

} // namespace JsonForScripts
