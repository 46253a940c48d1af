#pragma once

#include <QByteArray>

#include <zlib.h>

// The CRC-32 the write journal keeps to tell whole bytes from torn or
// changed ones: of each record, and of both heads of a tag write.
inline quint32 journalChecksum(const QByteArray &bytes)
{
    return quint32(::crc32(0L, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
}
