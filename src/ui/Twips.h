#pragma once

#include <QRect>

#include <cmath>

// The window's layout is drawn in twips; fifteen of them make one pixel at
// 96 dots per inch.
constexpr int twipsPerPixel = 15;

inline int px(int twips)
{
    return static_cast<int>(std::lround(twips / double(twipsPerPixel)));
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}
