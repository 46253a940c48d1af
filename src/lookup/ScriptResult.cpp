/*
 * Turns the value a script's GetTagInfo returned into a ScriptResult. Only a one-dimensional array
 * is read. Its elements are fetched by index through elementAt and turned into text by textOf. A
 * dictionary at the extra-fields index is split into known extra fields and unknown names.
 */
#include "lookup/ScriptResult.h"

#include "vbscript/Coerce.h"
#include "vbscript/ScriptError.h"
#include "vbscript/Variant.h"
#include "vbscript/objects/Dictionary.h"

namespace {

// Gives null when the index lies outside the array's bounds (a negative offset), so a short array
// leaves the later fields as nothing.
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
    // A conversion that throws a script error counts as no text, so one bad element does not end
    // the whole read.
    try {
        return vbs::toString(*value);
    } catch (const vbs::ScriptError &) {
        return std::nullopt;
    }
}

void readExtraFields(const vbs::Variant *element, ScriptResult &read)
{
    if (!element || !element->isObject())
        return;
    const auto *dictionary = dynamic_cast<const vbs::Dictionary *>(element->asObject().get());
    if (!dictionary)
        return;
    const std::vector<vbs::Variant> keys = dictionary->keys();
    const std::vector<vbs::Variant> items = dictionary->items();
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::optional<QString> name = textOf(&keys[i]);
        if (!name)
            continue;
        // Names are matched in lower case, so "Genre" and "GENRE" reach the same field, while
        // unknownNames keeps the script's own spelling.
        const QString field = name->toLower();
        if (!ExtraFields::isKnown(field)) {
            read.unknownNames.append(*name);
            continue;
        }
        if (const std::optional<QString> value = textOf(&items[i]))
            read.extra.insert(field, *value);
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
    // Only the exact text "True" counts, so the text "true" or the number 1 leaves the result not
    // found.
    read.found = textOf(elementAt(array, lower)) == QStringLiteral("True");
    for (int number = 1; number <= kFieldCount; ++number)
        read.fields[size_t(number - 1)] = textOf(elementAt(array, number));
    readExtraFields(elementAt(array, kExtraFieldsIndex), read);
    return read;
}
