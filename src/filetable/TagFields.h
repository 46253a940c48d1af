#pragma once

#include "filetable/ExtraFields.h"

#include <QString>

// The six tag fields the wizard works with, all as text, and the further
// fields by name. Wherever a number selects a field (new-tag boxes, script
// results, list columns) it is 1..6 in the order of the Field enum.
struct TagFields
{
    enum Field { Artist = 1, Album, Title, Track, Genre, Year };
    static constexpr int FieldCount = 6;

    QString artist;
    QString album;
    QString title;
    QString track;
    QString genre;
    QString year;
    ExtraFieldMap extra{}; // see ExtraFieldMap for what an absent field means

    // Field by number 1..6; any other number gives / changes nothing.
    QString field(int number) const;
    void setField(int number, const QString &value);

    // True when the six fields and the extra fields are all empty.
    bool isEmpty() const;

    friend bool operator==(const TagFields &, const TagFields &) = default;
};
