#pragma once

#include "filetable/TagFields.h"
#include "naming/NameResult.h"

#include <QString>

// Expansion of the three naming templates (new folder, new file name,
// album-art name) with a file's new tag.
//
// Placeholders are replaced in this order, exact case, every occurrence:
// %artist% %album% %title% %track% %genre% %year%, then those of the extra
// fields: %albumartist% (the artist when there is no album artist), %disc%,
// %totaldiscs%, %totaltracks%, %originalyear% (the year of the original
// date). Because the steps run one after another, a value holding a later
// placeholder is expanded too. "%track%" is formatted by FormatTrackNumber
// ("7" gives "07"); the numbers of the extra fields stay as they are.
//
// Tag text is outside input, so a value can never change what the path does:
// - a "/" inside a value becomes a space, so a value adds no folder level;
// - a folder name that a value leaves empty or blank becomes "_", so a value
//   removes no folder level (CleanName does the same for a name that
//   shortening to the byte limit would leave empty, "." or "..");
// - a folder or file name that a value makes begin with "." gets a "_" in
//   front, so a value makes nothing hidden and no "." or ".." folder.
// Text written in the template itself is taken as it stands.

// The expanded folder template, always ending with "/". An absolute template
// stays absolute, one starting with "~/" keeps it (the home folder), any
// other is relative to the file's current folder and starts with "./" (or
// the "../" it was written with). An empty template gives "/" alone, which
// CleanName refuses.
QString NewFolder(const QString &pathTemplate, const TagFields &tags);

// The expanded file-name template. No extension is added.
QString NewFileName(const QString &nameTemplate, const TagFields &tags);

// The expanded album-art template.
QString AlbumArtName(const QString &artTemplate, const TagFields &tags);

// The absolute folder, ending with "/", that a cleaned folder path names: "~/"
// is the home folder, a relative path is taken from `currentFolder` (the
// file's folder, absolute). "." and ".." written in the template are
// resolved. The root folder "/" itself is refused.
NameResult ResolveFolder(const QString &cleanedPath, const QString &currentFolder);

// The three steps the apply run needs, each giving a usable name or a reason.
NameResult CleanedNewFolder(const QString &pathTemplate, const TagFields &tags,
                            const QString &currentFolder);
// A file-name template that does not end in ".mp3" (any letter case) gets
// ".mp3" added to its cleaned name, so every file stays an MP3 file that Add
// Folder finds again.
NameResult CleanedNewFileName(const QString &nameTemplate, const TagFields &tags);
NameResult CleanedAlbumArtName(const QString &artTemplate, const TagFields &tags);
