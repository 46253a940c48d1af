#pragma once

#include <QString>
#include <QStringList>

// Thin wrappers over the POSIX calls the mover needs where Qt offers no
// equivalent (renames that never replace, directory flushes). Each returns 0
// or the errno value of the failure.
namespace FileOperations {

struct Status
{
    int error = 0; // errno of lstat; ENOENT when the path does not exist
    bool isRegularFile = false;
    bool isLink = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 changeTimeNs = 0; // ctime: any change to the file or its name sets it anew

    bool exists() const { return error == 0; }
    bool isSameFileAs(const Status &other) const
    {
        return exists() && other.exists() && device == other.device && inode == other.inode;
    }
    // The same file, untouched since `other` was taken (inode numbers of
    // deleted files are reused, change times are not).
    bool isUnchangedSince(const Status &other) const
    {
        return isSameFileAs(other) && changeTimeNs == other.changeTimeNs;
    }
};

// lstat: a link is described itself, not its target.
Status StatusOf(const QString &path);

// Renames `from` to `to` only when `to` does not exist (EEXIST otherwise),
// atomically where the file system allows. EXDEV across file systems.
int RenameNoReplace(const QString &from, const QString &to);

// Renames `from` to `to`, atomically replacing a file at `to`.
int RenameReplacing(const QString &from, const QString &to);

int RemoveFile(const QString &path);

// Flushes a folder's entries to disk, so that a rename into it survives a
// power cut.
int SyncFolder(const QString &folder);

// Makes `folder` and its missing parents; `created` receives the folders
// made, outermost first.
int MakeMissingFolders(const QString &folder, QStringList *created);

// Removes the given folders, innermost first, where they are empty.
void RemoveEmptyFolders(const QStringList &folders);

// The system's sentence for an errno value ("No space left on device").
QString ErrorText(int error);

} // namespace FileOperations
