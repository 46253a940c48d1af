#pragma once

#include <QByteArray>
#include <QString>

// System calls that read, write or flush completely, retrying short reads
// and writes and interruptions. The writes return 0 or the errno of the
// failure.
namespace WholeWrites {

// `length` bytes from `offset`, fewer where the file ends or a read fails.
QByteArray readAt(int fd, qint64 offset, qint64 length);

int write(int fd, const QByteArray &bytes);
int writeAt(int fd, const QByteArray &bytes, qint64 offset);

// Flushes a folder's entries, so that a rename into it survives a power cut.
int syncFolder(const QString &folder);

} // namespace WholeWrites
