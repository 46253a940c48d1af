/*
 * Interprets a GetTagInfo return value. read accepts only a one-dimensional array. It takes the
 * success flag from the lower bound and the six fields from the fixed indices 1 to 6. Each element
 * goes through textOf, which yields an empty optional for absent, Null, object, array or
 * unconvertible elements.
 */
#include "TagInfoResult.h"

#include "vbscript/Coerce.h"
#include "vbscript/ScriptError.h"

namespace {

// The element with the index `index` of a one-dimensional array.
const vbs::Variant *elementAt(const vbs::VariantArray &array, qint32 index)
{
    const qint32 indices[] = {index};
    // An index outside the bounds gives a negative offset and so null. A short array therefore
    // leaves the remaining fields empty.
    const qint64 offset = array.offsetOf(indices);
    return offset < 0 ? nullptr : &array.at(offset);
}

// Text as a field takes it: objects, arrays and Null cannot be read.
std::optional<QString> textOf(const vbs::Variant *value)
{
    if (!value || value->isObject() || value->isArray() || value->isNull())
        return std::nullopt;
    try {
        // A conversion error becomes an empty optional instead of propagating to the caller.
        return vbs::toString(*value);
    } catch (const vbs::ScriptError &) {
        return std::nullopt;
    }
}

} // namespace

const std::array<QString, TagInfoResult::kFieldCount> &TagInfoResult::fieldNames()
{
    static const std::array<QString, kFieldCount> names = {
        QStringLiteral("Artist"), QStringLiteral("Album"), QStringLiteral("Title"),
        QStringLiteral("Track"),  QStringLiteral("Genre"), QStringLiteral("Year"),
    };
    return names;
}

TagInfoResult TagInfoResult::read(const vbs::Variant &result)
{
    TagInfoResult info;
    if (!result.isArray() || result.asArray().dimensions() != 1)
        return info;
    const vbs::VariantArray &array = result.asArray();
    info.isArray = true;
    const qint32 lower = array.bounds().front().lower;
    // A flag element that is missing or unreadable compares unequal to "True", so found stays
    // false.
    info.found = textOf(elementAt(array, lower)) == QStringLiteral("True");
    for (int f = 1; f <= kFieldCount; ++f)
        info.fields[f - 1] = textOf(elementAt(array, f));
    return info;
}
