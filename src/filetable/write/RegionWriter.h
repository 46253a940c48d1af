#pragma once

#include "filetable/write/FileEdit.h"

// Writes an edit that fits into the file it changes: the new head over the
// old one, the new tail at the end of the audio, and the file cut to its new
// size. Writing the same edit again gives the same file, so recovery can
// repeat an edit that a crash interrupted.
namespace RegionWriter {

// 0 or the errno of the failed call.
int write(int fd, const FileEdit &edit);

// Whether the file holds, in every byte of the edit's regions, the old or
// the new byte: what an edit interrupted at any point leaves. A file that
// someone else changed since fails this test.
bool holdsOldOrNew(int fd, const FileEdit &edit);

// Whether the file is exactly what the edit makes of the head and tail.
bool holdsNew(int fd, const FileEdit &edit);

} // namespace RegionWriter
