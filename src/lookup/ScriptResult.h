#pragma once

#include "filetable/ExtraFields.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace vbs {
class Variant;
}

// What a script's GetTagInfo gave back. Found when the element at the
// array's lower bound, as text, is exactly "True" (a Boolean true or that
// text). Fields 1 to 6 are read from the indices 1 to 6 whatever the lower
// bound; an element that is missing or cannot be read as text (Null, an
// object, an array) is nothing, and leaves its field as it was.
//
// Index 7 may hold a Scripting.Dictionary of extra fields keyed by their
// names (ExtraFields::names(), in any letter case), each value as text. Names that are not
// field names are set aside in unknownNames; values that cannot be read as
// text are passed over like missing fields.
struct ScriptResult
{
    static constexpr int kFieldCount = 6;
    static constexpr int kExtraFieldsIndex = 7;

    bool found = false;
    std::array<std::optional<QString>, kFieldCount> fields; // [0] is field 1 (Artist)
    ExtraFieldMap extra;
    QStringList unknownNames;

    const std::optional<QString> &field(int number) const { return fields[size_t(number - 1)]; }

    static ScriptResult read(const vbs::Variant &result);
};
