/*
 * Moves one file to a destination path by renaming it under the name asked for, then under
 * numbered names, without ever replacing a file unless the rule allows it. `move` checks the
 * source with lstat, splits the destination into folder and name, and makes any missing folders.
 * `place` then tries each name with a no-replace rename; on EXDEV it copies the file once into a
 * partial file in the destination folder and renames that copy instead. A taken name goes to
 * `placeOverTakenName`, and every success ends in `finish`, which deletes the original after a
 * copy and records files placed under ReplaceOwnFile in m_ownFiles for later moves by the same
 * mover.
 */
#include "naming/FileMover.h"

#include "naming/NameFitting.h"
#include "naming/PartialCopy.h"
#include "naming/PartialFile.h"

#include <cerrno>

using namespace FileOperations;

namespace {

// The plain name counts as number 1, so at most 998 numbered names are tried, "name (2)" up to
// "name (999)".
constexpr int HighestNumberedName = 999;

MoveReport failed(MoveReport report, const QString &reason)
{
    report.result = MoveReport::Result::Failed;
    report.reason = reason;
    return report;
}

// Renames a file to another name of itself: a change of letter case on a
// file system that ignores case, or a second hard link. Goes through a
// partial name, since a direct rename would do nothing there.
int renameSameFile(const QString &from, const QString &to, const QString &folder)
{
    const QString step = NewPartialFileName(folder);
    // After this step `from` is gone and only the partial name holds the file, so `to` is free
    // when it differed only in letter case.
    if (const int error = RenameNoReplace(from, step))
        return error;
    const int error = RenameNoReplace(step, to);
    // With a hard link, `to` still exists after the first step, so the second rename reports
    // EEXIST for the same inode; dropping the partial name then leaves the file at `to`.
    if (error == EEXIST && StatusOf(to).isSameFileAs(StatusOf(step)))
        return RemoveFile(step); // a hard link: `to` already is the file
    // The file goes back under its old name; the error of this restore is dropped and the first
    // error is returned.
    if (error != 0)
        RenameNoReplace(step, from);
    return error;
}

} // namespace

struct FileMover::Placement
{
    QString from;
    QString folder;
    QString name;
    Status source;
    WhenNameTaken rule;
    QString partialCopy; // set once the file has been copied across file systems

    // The path renamed into place: the original while on one file system, the partial copy once
    // one was made.
    const QString &moving() const { return partialCopy.isEmpty() ? from : partialCopy; }
    void discardCopy()
    {
        // Called on each failure path after a copy, so no partial file is left in the destination
        // folder.
        if (!partialCopy.isEmpty())
            RemoveFile(partialCopy);
        partialCopy.clear();
    }
};

MoveReport FileMover::move(const QString &from, const QString &to, WhenNameTaken rule)
{
    MoveReport report{from, to, QString(), MoveReport::Result::Failed, QString(), {}};
    const Status source = StatusOf(from);
    // ENOENT is told apart from other lstat errors so that the user gets a plain sentence.
    if (source.error == ENOENT)
        return failed(report, QStringLiteral("The file no longer exists."));
    if (!source.exists())
        return failed(report, QStringLiteral("The file cannot be reached: %1").arg(ErrorText(source.error)));
    // A link passes: lstat describes the link itself, so it is moved as a link or refused across
    // file systems.
    if (!source.isRegularFile && !source.isLink)
        return failed(report, QStringLiteral("This is not a file."));

    const qsizetype slash = to.lastIndexOf(u'/');
    // The folder keeps its trailing slash: "/a/b.mp3" gives "/a/" and "b.mp3". Without a slash,
    // `slash` is -1, the folder is empty and the whole text is the name, which the next check
    // refuses.
    Placement placement{from, to.left(slash + 1), to.mid(slash + 1), source, rule, QString()};
    if (slash < 0 || placement.name.isEmpty() || placement.name == u"." || placement.name == u"..")
        return failed(report, QStringLiteral("The new name is not a file name."));

    QStringList createdFolders;
    // Folders made before the failure are removed again, innermost first, where they are empty.
    if (const int error = MakeMissingFolders(placement.folder, &createdFolders)) {
        RemoveEmptyFolders(createdFolders);
        return failed(report, QStringLiteral("The folder \"%1\" could not be made: %2")
                                  .arg(placement.folder, ErrorText(error)));
    }
    report = place(placement, report);
    // Folders made for a failed move are removed; only a successful report lists them.
    if (!report.moved())
        RemoveEmptyFolders(createdFolders);
    else
        report.createdFolders = createdFolders;
    return report;
}

MoveReport FileMover::place(Placement &placement, MoveReport report)
{
    for (int number = 1; number <= HighestNumberedName; ++number) {
        const QString target = placement.folder
                               + (number == 1 ? placement.name : NumberedName(placement.name, number));
        int error = RenameNoReplace(placement.moving(), target);
        // The copy is made once: on later numbers `moving()` is the partial file, already in the
        // destination folder, so EXDEV does not come again.
        if (error == EXDEV && placement.partialCopy.isEmpty()) {
            if (placement.source.isLink)
                return failed(report, QStringLiteral("A link cannot be moved to another file system."));
            // Copies from the original path, not from `moving()`, since no copy exists yet.
            const PartialCopy copy = CopyToPartialFile(placement.from, placement.folder);
            if (!copy.ok())
                return failed(report, copy.error);
            placement.partialCopy = copy.path;
            error = RenameNoReplace(placement.moving(), target);
        }
        if (error == 0)
            return finish(placement, report, target);
        if (error != EEXIST) {
            placement.discardCopy();
            return failed(report, QStringLiteral("The file could not be moved: %1").arg(ErrorText(error)));
        }
        // EEXIST: the helper either ends the move (same file, own file replaced, or refusal) or
        // returns nothing to go on to the next number.
        if (auto outcome = placeOverTakenName(placement, report, target))
            return *outcome;
    }
    // All 999 names were taken; the copy, if any, is removed and the original stays.
    placement.discardCopy();
    return failed(report, QStringLiteral("No free name was left for the file in its new folder."));
}

// `target` exists. Returns the outcome, or nothing when the next numbered
// name is to be tried.
std::optional<MoveReport> FileMover::placeOverTakenName(Placement &placement, const MoveReport &report,
                                                        const QString &target)
{
    const Status existing = StatusOf(target);
    // The taken name is the source itself, matched by device and inode: a letter-case change on a
    // file system that ignores case, or another hard link.
    if (existing.isSameFileAs(placement.source)) {
        if (const int error = renameSameFile(placement.from, target, placement.folder))
            return failed(report, QStringLiteral("The file could not be renamed: %1").arg(ErrorText(error)));
        return finish(placement, report, target);
    }
    if (placement.rule == WhenNameTaken::UseNumberedName)
        return std::nullopt;

    // Replaced only when the path was recorded by `finish` and its inode and change time still
    // match; any change since then sets a new change time, so the file is kept.
    if (!isOwnFile(target, existing)) {
        placement.discardCopy();
        return failed(report, QStringLiteral("A different file named \"%1\" is already there and was kept.")
                                  .arg(placement.name));
    }
    // One rename replaces the old file, from `moving()`, so after a copy the partial file takes
    // its place.
    if (const int error = RenameReplacing(placement.moving(), target)) {
        placement.discardCopy();
        return failed(report, QStringLiteral("The file could not be moved: %1").arg(ErrorText(error)));
    }
    return finish(placement, report, target);
}

// The file is in place. After a copy across file systems the original goes
// last, once the copy is safely on disk.
MoveReport FileMover::finish(Placement &placement, MoveReport report, const QString &target)
{
    if (!placement.partialCopy.isEmpty()) {
        // The folder is flushed before the original is deleted, so the rename of the copy is on
        // disk first.
        SyncFolder(placement.folder);
        const int error = RemoveFile(placement.from);
        // ENOENT counts as done: the original is already gone.
        if (error != 0 && error != ENOENT) {
            // The placed copy is removed, so the file exists once, at its old place.
            RemoveFile(target);
            return failed(report, QStringLiteral("The original could not be removed (%1), so the copy was taken back.")
                                      .arg(ErrorText(error)));
        }
    }
    if (placement.rule == WhenNameTaken::ReplaceOwnFile)
        m_ownFiles.insert(target, StatusOf(target));
    report.result = MoveReport::Result::Moved;
    report.placedAt = target;
    return report;
}

bool FileMover::isOwnFile(const QString &path, const Status &status) const
{
    const auto own = m_ownFiles.constFind(path);
    return own != m_ownFiles.cend() && status.isUnchangedSince(*own);
}
