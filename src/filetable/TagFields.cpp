/*
 * Maps field numbers to TagFields' string members through one table in memberFor, so that field
 * and setField agree. Numbers outside the table read as empty and are ignored when set.
 */
#include "filetable/TagFields.h"

#include <algorithm>

namespace {

QString TagFields::*memberFor(int number)
{
    switch (number) {
    case TagFields::Artist: return &TagFields::artist;
    case TagFields::Album: return &TagFields::album;
    case TagFields::Title: return &TagFields::title;
    case TagFields::Track: return &TagFields::track;
    case TagFields::Genre: return &TagFields::genre;
    case TagFields::Year: return &TagFields::year;
    default: return nullptr;
    }
}

} // namespace

QString TagFields::field(int number) const
{
    const auto member = memberFor(number);
    return member ? this->*member : QString();
}

void TagFields::setField(int number, const QString &value)
{
    if (const auto member = memberFor(number))
        this->*member = value;
}

bool TagFields::isEmpty() const
{
    // Checks numbers 1 to FieldCount through field, then every extra value.
    for (int number = 1; number <= FieldCount; ++number) {
        if (!field(number).isEmpty())
            return false;
    }
    return std::all_of(extra.cbegin(), extra.cend(), [](const QString &value) { return value.isEmpty(); });
}
