/*
 * Maps each built-in's lower-case name to its Builtin, using one hash built from every family's
 * table on the first lookup. Also tells a left-out middle argument apart from real values.
 */
#include "vbscript/builtins/Builtins.h"

#include "vbscript/builtins/BuiltinArgs.h"

#include <QHash>

namespace vbs {

namespace {

QHash<QString, Builtin> buildTable()
{
    QHash<QString, Builtin> table;
    // If two families registered the same name, QHash::insert would let the later family's entry
    // win.
    for (auto family : {builtins::stringFunctions(), builtins::byteFunctions(), builtins::conversionFunctions(),
                        builtins::mathFunctions(), builtins::typeFunctions(),
                        builtins::arrayFunctions(), builtins::dateFunctions(),
                        builtins::formatFunctions()}) {
        for (const builtins::NamedBuiltin &entry : family)
            table.insert(QString::fromLatin1(entry.lowerCaseName), entry.builtin);
    }
    return table;
}

} // namespace

bool isMissing(const Variant &argument)
{
    // Only an Error variant that carries exactly kMissingArgument counts as missing; any other
    // error value is a real argument.
    return argument.type() == VarType::Error && argument.asErrorCode() == kMissingArgument;
}

const Builtin *findBuiltin(QStringView lowerCaseName)
{
    // The table is built once and never changes afterwards, so the returned pointers stay valid.
    // Lookups match exact case, so callers must already pass lower case.
    static const QHash<QString, Builtin> table = buildTable();
    const auto it = table.constFind(lowerCaseName.toString());
    return it == table.constEnd() ? nullptr : &it.value();
}

} // namespace vbs
