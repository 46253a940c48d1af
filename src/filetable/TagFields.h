#pragma once

#include <QString>

// The six tag fields the wizard works with, all as text. Wherever a number
// selects a field (new-tag boxes, script results, list columns) it is 1..6 in
// the order of the Field enum.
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

    // Field by number 1..6; any other number gives / changes nothing.
    QString field(int number) const;
    void setField(int number, const QString &value);

    bool isEmpty() const;

    friend bool operator==(const TagFields &, const TagFields &) = default;
};
