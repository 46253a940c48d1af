#pragma once

#include "vbscript/Variant.h"

#include <QString>

#include <array>
#include <optional>

// What a lookup script's GetTagInfo result means to the wizard: the element
// at the array's lower bound is the success flag, which must read "True"
// exactly; elements 1 to 6 are Artist, Album, Title, Track, Genre and Year.
// A field that is missing or cannot be read as text is left as it was.
struct TagInfoResult
{
    static constexpr int kFieldCount = 6;
    static const std::array<QString, kFieldCount> &fieldNames();

    static TagInfoResult read(const vbs::Variant &result);

    bool isArray = false;
    bool found = false;
    std::array<std::optional<QString>, kFieldCount> fields;
};
