#pragma once

#include "vbscript/SimpleHostObject.h"
#include "vbscript/objects/Pcre2Pattern.h"

#include <optional>

// VBScript's RegExp object (TypeName "IRegExp2"): Pattern, Global,
// IgnoreCase, Multiline, Test, Execute and Replace, with the JScript pattern
// dialect. The pattern is compiled at first use, so a bad one fails Test,
// Execute or Replace with 5017..5021, not the assignment to Pattern.
//
// The engine creates it for `New RegExp` and CreateObject("VBScript.RegExp")
// through makeRegExp().
namespace vbs {

class RegExp : public SimpleHostObject
{
public:
    RegExp();
    // The member table's functions point at this object.
    RegExp(const RegExp &) = delete;
    RegExp &operator=(const RegExp &) = delete;

    bool test(const QString &text);
    Variant execute(const QString &text);
    QString replace(const QString &text, const QString &replacement);

private:
    Pcre2Pattern &compiled();
    void invalidate() { m_compiled.reset(); }

    QString m_pattern;
    bool m_global = false;
    bool m_ignoreCase = false;
    bool m_multiline = false;
    std::optional<Pcre2Pattern> m_compiled;
};

ObjectRef makeRegExp();

} // namespace vbs
