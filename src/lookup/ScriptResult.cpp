#include "lookup/ScriptResult.h"

#include "vbscript/Coerce.h"
#include "vbscript/ScriptError.h"
#include "vbscript/Variant.h"

namespace {

const vbs::Variant *elementAt(const vbs::VariantArray &array, qint32 index)
{
    const qint32 indices[] = {index};
    const qint64 offset = array.offsetOf(indices);
    return offset < 0 ? nullptr : &array.at(offset);
}

std::optional<QString> textOf(const vbs::Variant *value)
{
    if (!value || value->isObject() || value->isArray() || value->isNull())
        return std::nullopt;
    try {
        return vbs::toString(*value);
    } catch (const vbs::ScriptError &) {
        return std::nullopt;
    }
}

} // namespace

ScriptResult ScriptResult::read(const vbs::Variant &result)
{
    ScriptResult read;
    if (!result.isArray() || result.asArray().dimensions() != 1)
        return read;
    const vbs::VariantArray &array = result.asArray();
    const qint32 lower = array.bounds().front().lower;
    read.found = textOf(elementAt(array, lower)) == QStringLiteral("True");
    for (int number = 1; number <= kFieldCount; ++number)
        read.fields[size_t(number - 1)] = textOf(elementAt(array, number));
    return read;
}
