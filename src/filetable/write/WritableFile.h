#pragma once

#include "filetable/write/FileIdentity.h"

#include <QString>

// A file opened for a tag write with as few system calls as the checks
// allow: one open (which also asks whether we may write it), one fstat
// (a regular file, and its identity for the journal), and one readlink
// of the descriptor for the path the journal records (links followed).
// A file that cannot be opened is looked at more closely only to word the
// error.
class WritableFile
{
public:
    static WritableFile open(const QString &path);

    WritableFile(WritableFile &&other) noexcept;
    WritableFile &operator=(WritableFile &&other) noexcept;
    WritableFile(const WritableFile &) = delete;
    WritableFile &operator=(const WritableFile &) = delete;
    ~WritableFile();

    bool ok() const { return m_fd >= 0; }
    const QString &error() const { return m_error; }   // a sentence for the user when !ok
    int fd() const { return m_fd; }
    const FileIdentity &identity() const { return m_identity; }
    const QString &realPath() const { return m_realPath; } // absolute, no links

    // `length` bytes from `offset` as the file was when opened (fewer past
    // its end), read with pread: no file position, no buffer, no more stat.
    QByteArray readAt(qint64 offset, qint64 length) const;

    // Hands the descriptor over; the caller closes it.
    int release();

private:
    WritableFile() = default;
    static WritableFile failure(const QString &error);

    int m_fd = -1;
    FileIdentity m_identity;
    QString m_realPath;
    QString m_error;
};
