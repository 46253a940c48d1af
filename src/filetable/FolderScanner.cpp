#include "filetable/FolderScanner.h"

#include "filetable/PathFunctions.h"
#include "filetable/UndecodableNames.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

// Name order ignoring case; names equal but for case in plain character
// order, so the order never depends on the file system's listing order.
QFileInfoList inNameOrder(QFileInfoList entries)
{
    std::sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const QString nameA = a.fileName();
        const QString nameB = b.fileName();
        const int ignoringCase = nameA.compare(nameB, Qt::CaseInsensitive);
        return ignoringCase != 0 ? ignoringCase < 0 : nameA < nameB;
    });
    return entries;
}

bool isCancelled(const std::atomic_bool *cancelled)
{
    return cancelled && cancelled->load(std::memory_order_relaxed);
}

// Visits the folder's own MP3 files; false when the visitor asked to stop.
bool visitOwnFiles(const QDir &dir, const FolderScanner::Visitor &visit,
                   const std::atomic_bool *cancelled)
{
    // Without QDir::Hidden and QDir::System, dot entries, devices, pipes,
    // sockets and dangling links are left out.
    const QFileInfoList files = inNameOrder(dir.entryInfoList(QDir::Files, QDir::NoSort));
    for (const QFileInfo &file : files) {
        if (isCancelled(cancelled))
            return false;
        if (HasMp3Extension(file.fileName()) && !visit(file.filePath()))
            return false;
    }
    return true;
}

} // namespace

void FolderScanner::scan(const QString &folder, const Visitor &visit,
                         const std::atomic_bool *cancelled, const UndecodableVisitor &undecodable)
{
    // Depth first with an explicit stack (deep trees need no deep call stack);
    // subfolders are pushed in reverse so they come off in name order.
    std::vector<QString> pending{QDir::cleanPath(folder)};
    QSet<QString> visited;

    while (!pending.empty()) {
        if (isCancelled(cancelled))
            return;
        const QString current = pending.back();
        pending.pop_back();

        const QString canonical = QFileInfo(current).canonicalFilePath();
        if (canonical.isEmpty() || visited.contains(canonical))
            continue;
        visited.insert(canonical);

        const QDir dir(current);
        if (!visitOwnFiles(dir, visit, cancelled))
            return;
        if (undecodable) {
            const QStringList names = UndecodableNames::in(current);
            if (!names.isEmpty())
                undecodable(names);
        }
        const QFileInfoList subfolders =
            inNameOrder(dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort));
        for (auto it = subfolders.crbegin(); it != subfolders.crend(); ++it)
            pending.push_back(it->filePath());
    }
}
