#pragma once

#include <QString>

// The per-run temporary folder that holds the downloaded album art. Its path
// is the value of TEMP (when TEMP is unset or empty: TMPDIR, else /tmp),
// then "/", the process id in upper-case hexadecimal, then "/". When that
// folder cannot be made (TEMP names no folder, or a folder of that name is
// left over from an earlier run) a fresh folder is made in the system's
// temporary folder instead. The path always ends in "/".
class TempFolder
{
public:
    // Forms the path and creates the folder.
    static TempFolder create();
    static TempFolder create(const QString &tempVariable, qint64 processId);

    QString path() const { return m_path; }
    bool exists() const;

    // Shutdown: deletes every "*.jpg" file in the folder, then removes the
    // folder, which succeeds only when nothing else is left in it. Each step
    // goes on when the one before fails.
    void removeWithPictures() const;

    static QString preferredPath(const QString &tempVariable, qint64 processId);

private:
    explicit TempFolder(const QString &path);
    static QString makeFallbackFolder();

    QString m_path;
};
