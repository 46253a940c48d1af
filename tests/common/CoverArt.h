#pragma once

// A real JPEG of the size cover services send (300 x 300 pixels of a
// photo-like picture, tens of KB): far more than a tag's padding holds.

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

namespace CoverArt {

inline QImage image(quint32 seed = 1)
{
    QImage picture(300, 300, QImage::Format_RGB32);
    QRandomGenerator noise(seed);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, int(noise.bounded(256))));
    }
    return picture;
}

inline QByteArray jpeg(quint32 seed = 1)
{
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    image(seed).save(&bytes, "JPEG", 90);
    return bytes.data();
}

} // namespace CoverArt
