/*
 * Writes an edit's new head and tail into the open file in place and checks what such a file
 * holds. write() puts the head at offset 0 and the tail at audioEnd(). holdsOldOrNew() and
 * holdsNew() read the same regions back, together with the file's current identity, to tell an
 * interrupted edit from a finished one.
 */
#include "filetable/write/RegionWriter.h"

#include "filetable/write/FileIdentity.h"
#include "filetable/write/WholeWrites.h"

#include <cerrno>
#include <unistd.h>

namespace {

// Each byte is the old or the new one at its place (a missing byte counts
// as not yet written when the region grows).
bool eachByteOneOf(const QByteArray &found, const QByteArray &first, const QByteArray &second)
{
    // For example, with first "ab", second "abcd" and found "abc": bytes 0 and 1 match both, and
    // byte 2 matches only the second, so the result is true.
    for (qsizetype i = 0; i < found.size(); ++i) {
        const bool isFirst = i < first.size() && found[i] == first[i];
        const bool isSecond = i < second.size() && found[i] == second[i];
        if (!isFirst && !isSecond)
            return false;
    }
    return true;
}

} // namespace

namespace RegionWriter {

int write(int fd, const FileEdit &edit)
{
    if (int error = WholeWrites::writeAt(fd, edit.newHead, 0))
        return error;
    if (int error = WholeWrites::writeAt(fd, edit.newTail, edit.audioEnd()))
        return error;
    // Only a shorter tail leaves old bytes past the new end; a longer tail is written past the old
    // end, which already makes the file longer.
    if (edit.newTail.size() < edit.oldTail.size() && ::ftruncate(fd, edit.newSize()) != 0)
        return errno;
    return 0;
}

bool holdsOldOrNew(int fd, const FileEdit &edit)
{
    const std::optional<FileIdentity> now = FileIdentity::ofDescriptor(fd);
    const qint64 smaller = std::min(edit.oldSize(), edit.newSize());
    const qint64 larger = std::max(edit.oldSize(), edit.newSize());
    // An interrupted edit leaves a size between the old and the new one, so any size outside that
    // range means another change.
    if (!now || now->size < smaller || now->size > larger)
        return false;
    const QByteArray head = WholeWrites::readAt(fd, 0, edit.oldHead.size());
    // The tail is read only as far as the file now reaches, so a tail cut short is compared byte
    // by byte as far as it goes.
    const QByteArray tail = WholeWrites::readAt(fd, edit.audioEnd(), now->size - edit.audioEnd());
    return head.size() == edit.oldHead.size() && eachByteOneOf(head, edit.oldHead, edit.newHead)
           && eachByteOneOf(tail, edit.oldTail, edit.newTail);
}

bool holdsNew(int fd, const FileEdit &edit)
{
    const std::optional<FileIdentity> now = FileIdentity::ofDescriptor(fd);
    const qint64 tailAt = edit.newSize() - edit.newTail.size();
    return now && now->size == edit.newSize() && WholeWrites::readAt(fd, 0, edit.newHead.size()) == edit.newHead
           && WholeWrites::readAt(fd, tailAt, edit.newTail.size()) == edit.newTail;
}

} // namespace RegionWriter
