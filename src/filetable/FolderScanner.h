#pragma once

#include <QString>

#include <atomic>
#include <functional>

// Walks a folder tree the way Add Folder does: a folder's own *.mp3 files
// (any letter case) first, in name order, then its subfolders depth first in
// name order. Hidden (dot) entries and special files are skipped; a folder
// reached twice (through links) is entered once; an unreadable folder
// contributes nothing.
class FolderScanner
{
public:
    // Called with the path of each MP3 file found; return false to stop.
    using Visitor = std::function<bool(const QString &filePath)>;

    // Called with the entries of each folder whose names are not valid UTF-8
    // (see UndecodableNames), which cannot be read or entered.
    using UndecodableVisitor = std::function<void(const QStringList &shownPaths)>;

    // Stops early when *cancelled becomes true.
    static void scan(const QString &folder, const Visitor &visit,
                     const std::atomic_bool *cancelled = nullptr,
                     const UndecodableVisitor &undecodable = {});
};
