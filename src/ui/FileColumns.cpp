/*
 * Sizes a header's sections from the shared twip widths, converted to pixels.
 */
#include "ui/FileColumns.h"

#include "ui/Twips.h"

#include <QHeaderView>

namespace FileColumns {

void applyWidths(QHeaderView *header)
{
    // A header with fewer than seven sections only has those sized.
    const int count = qMin(header->count(), int(widthsInTwips.size()));
    for (int column = 0; column < count; ++column)
        header->resizeSection(column, px(widthsInTwips[column]));
}

} // namespace FileColumns
