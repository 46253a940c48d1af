#pragma once

// Helpers for the mover tests: real MP3 files with distinct content, a look
// at everything under a folder, and a second file system where the machine
// has one.

#include "common/Mp3Fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>

namespace MoveTestFiles {

// Writes an MP3 file whose title makes its bytes unique; returns its bytes.
inline QByteArray writeSong(const QString &path, const QString &title, int frameCount = 8)
{
    QDir().mkpath(QFileInfo(path).path());
    TagFields tags;
    tags.artist = "Artist";
    tags.album = "Album";
    tags.title = title;
    if (!Mp3Fixture::writeTagged(path, tags, Mp3Fixture::V2Only, 4, frameCount))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file and folder under `folder`, hidden ones included, relative to it.
inline QStringList entriesUnder(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(folder).relativeFilePath(it.next()));
    entries.sort();
    return entries;
}

inline dev_t deviceOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : dev_t(0);
}

// A temporary folder on another file system than `other` (/dev/shm is a
// tmpfs on most Linux machines), or nullptr when there is none.
inline std::unique_ptr<QTemporaryDir> folderOnOtherFileSystem(const QString &other)
{
    auto dir = std::make_unique<QTemporaryDir>("/dev/shm/vodovev-naming-XXXXXX");
    if (!dir->isValid() || deviceOf(dir->path()) == deviceOf(other))
        return nullptr;
    return dir;
}

// A small tmpfs mounted for the test's own use; needs the right to mount
// (root in CI). Unmounted when it goes.
class ScratchMount
{
public:
    explicit ScratchMount(const QString &folder, const char *options = "size=1m")
        : m_folder(QFile::encodeName(folder))
    {
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options) == 0;
    }
    ~ScratchMount()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount &) = delete;
    ScratchMount &operator=(const ScratchMount &) = delete;

    bool isMounted() const { return m_mounted; }
    bool makeReadOnly()
    {
        return ::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

} // namespace MoveTestFiles
