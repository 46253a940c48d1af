#pragma once

#include <QStringList>

#include <array>

class QHeaderView;

// The seven columns that the file list of page 1 and the confirmation list
// of page 4 share: their captions and widths (in twips).
namespace FileColumns {

inline const QStringList captions{"Filename", "Artist", "Album", "Title", "Track", "Genre", "Year"};
inline constexpr std::array<int, 7> widthsInTwips{2000, 2000, 2000, 2000, 500, 1000, 900};

void applyWidths(QHeaderView *header);

} // namespace FileColumns
