#pragma once

#include <QStringList>

// The six tag fields, numbered 1 to 6 wherever a number selects one.
namespace TagFieldNames {

inline const QStringList captions{"Artist", "Album", "Title", "Track", "Genre", "Year"};

inline QString caption(int field)
{
    return captions.value(field - 1);
}

} // namespace TagFieldNames
