#pragma once

#include <QByteArray>
#include <QString>

// System calls that write or flush completely, retrying short writes and
// interruptions. Each returns 0 or the errno of the failure.
namespace WholeWrites {

int write(int fd, const QByteArray &bytes);
int writeAt(int fd, const QByteArray &bytes, qint64 offset);

// Flushes a folder's entries, so that a rename into it survives a power cut.
int syncFolder(const QString &folder);

} // namespace WholeWrites
