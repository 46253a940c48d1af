/*
 * Works out and gives back the compact record of how a tag write changes a file's head. between()
 * finds the shared start and end of the two heads' contents and, for heads of one length, the
 * changed pieces. It then keeps whichever is smaller: both middles, or the pieces' old bytes.
 * rebuild() reads the file and reverses this, accepting a result only when both lengths and both
 * checksums match. The stream operators carry the fields in one order.
 */
#include "filetable/write/HeadChange.h"

#include "filetable/write/JournalChecksum.h"
#include "filetable/write/WholeWrites.h"

#include <algorithm>

namespace {

// Changes fewer than this many unchanged bytes apart go into one piece: a
// piece costs more than a few bytes in the journal.
constexpr qsizetype MinUnchanged = 16;

// The head without its padding.
qsizetype contentLength(const QByteArray &head)
{
    // Every trailing zero byte counts as padding; an empty or all-zero head gives 0.
    qsizetype length = head.size();
    while (length > 0 && head[length - 1] == '\0')
        --length;
    return length;
}

QList<HeadChange::Piece> changedPlaces(const QByteArray &oldHead, const QByteArray &newHead)
{
    QList<HeadChange::Piece> pieces;
    const qsizetype length = oldHead.size();
    qsizetype at = 0; // where the previous piece ended
    while (true) {
        qsizetype start = at;
        // Called only for heads of one length, so newHead can be indexed up to oldHead's size.
        while (start < length && oldHead[start] == newHead[start])
            ++start;
        if (start == length)
            break;
        qsizetype end = start + 1;
        qsizetype unchanged = 0;
        // The piece takes in each later difference while fewer than MinUnchanged equal bytes lie
        // since the last one. With differences at 10 and 20 it is one piece, 10..21; with
        // differences at 10 and 40 there are two pieces.
        for (qsizetype i = end; i < length && unchanged < MinUnchanged; ++i) {
            if (oldHead[i] == newHead[i]) {
                ++unchanged;
            } else {
                end = i + 1;
                unchanged = 0;
            }
        }
        // unchangedBefore counts from the previous piece's end, so rebuild adds the counts up:
        // pieces 10..21 and 40..41 give 10 and 19.
        pieces.append({start - at, newHead.mid(start, end - start), oldHead.mid(start, end - start)});
        at = end;
    }
    return pieces;
}

// The other head, from one whole head: its shared start and end around the
// other's middle, then the other's padding.
QByteArray otherHead(const QByteArray &head, qint64 sharedStart, qint64 middle, qint64 sharedEnd,
                     const QByteArray &otherMiddle, qint64 otherLength)
{
    const qint64 endAt = sharedStart + middle;
    // mid(endAt, sharedEnd) takes the shared end after this head's middle. With start 4, middle 3,
    // end 2, other middle 5 and other length 16, this gives 11 bytes, then 5 zero bytes.
    QByteArray other = head.left(sharedStart) + otherMiddle + head.mid(endAt, sharedEnd);
    other.append(std::max<qint64>(0, otherLength - other.size()), '\0');
    return other;
}

} // namespace

HeadChange HeadChange::between(const QByteArray &oldHead, const QByteArray &newHead)
{
    HeadChange change;
    change.oldLength = oldHead.size();
    change.newLength = newHead.size();
    change.oldChecksum = journalChecksum(oldHead);
    change.newChecksum = journalChecksum(newHead);

    const qsizetype oldContent = contentLength(oldHead);
    const qsizetype newContent = contentLength(newHead);
    const qsizetype shorter = std::min(oldContent, newContent);
    qsizetype start = 0;
    while (start < shorter && oldHead[start] == newHead[start])
        ++start;
    qsizetype end = 0;
    // end stops at shorter - start, so the shared start and end never overlap. For contents
    // "abXcd" and "abYYcd": start 2, end 2, middles "X" and "YY".
    while (end < shorter - start && oldHead[oldContent - 1 - end] == newHead[newContent - 1 - end])
        ++end;
    change.sharedStart = start;
    change.sharedEnd = end;
    change.oldMiddle = oldHead.mid(start, oldContent - start - end);
    change.newMiddle = newHead.mid(start, newContent - start - end);
    // Heads of different lengths never fit in place (FileEdit::fitsInPlace), so the middles alone
    // must give them back.
    if (oldHead.size() != newHead.size())
        return change;
    change.inPlace = changedPlaces(oldHead, newHead);
    qsizetype oldBytes = 0;
    for (const Piece &piece : std::as_const(change.inPlace))
        oldBytes += piece.oldBytes.size();
    // When a picture lies between two changed frames, it sits in both middles, and the pieces' old
    // bytes are then smaller. The side not chosen is cleared so that the journal stores only one.
    change.oldFromPieces = oldBytes < change.oldMiddle.size() + change.newMiddle.size();
    if (change.oldFromPieces) {
        change.oldMiddle.clear();
        change.newMiddle.clear();
    } else {
        for (Piece &piece : change.inPlace)
            piece.oldBytes.clear();
    }
    return change;
}

std::optional<HeadChange::Heads> HeadChange::rebuild(int fd) const
{
    const auto checked = [this](const Heads &heads) -> std::optional<Heads> {
        if (heads.oldHead.size() == oldLength && heads.newHead.size() == newLength
            && journalChecksum(heads.oldHead) == oldChecksum && journalChecksum(heads.newHead) == newChecksum)
            return heads;
        return std::nullopt;
    };
    if (oldLength == newLength) {
        // Each head is what the file holds with its bytes put in at the
        // changed places.
        const QByteArray file = WholeWrites::readAt(fd, 0, newLength);
        QByteArray newHead = file;
        QByteArray oldHead = file;
        qint64 at = 0;
        for (const Piece &piece : inPlace) {
            at += piece.unchangedBefore;
            // A piece reaching past the bytes read means the file is shorter than recorded.
            if (at + piece.newBytes.size() > file.size())
                return std::nullopt;
            newHead.replace(at, piece.newBytes.size(), piece.newBytes);
            // With oldBytes cleared, this replaces nothing, and the old head is then derived from
            // the new one.
            oldHead.replace(at, piece.oldBytes.size(), piece.oldBytes);
            at += piece.newBytes.size();
        }
        if (!oldFromPieces)
            oldHead = otherHead(newHead, sharedStart, newMiddle.size(), sharedEnd, oldMiddle, oldLength);
        return checked({oldHead, newHead});
    }
    // Written through a new file: the file holds one head whole.
    const QByteArray oldHead = WholeWrites::readAt(fd, 0, oldLength);
    // The old head is tried first. When its lengths or checksums fail, the file is read again as
    // holding the new head whole.
    if (auto heads = checked(
            {oldHead, otherHead(oldHead, sharedStart, oldMiddle.size(), sharedEnd, newMiddle, newLength)}))
        return heads;
    const QByteArray newHead = WholeWrites::readAt(fd, 0, newLength);
    return checked({otherHead(newHead, sharedStart, newMiddle.size(), sharedEnd, oldMiddle, oldLength), newHead});
}

QDataStream &operator<<(QDataStream &out, const HeadChange &change)
{
    out << change.oldLength << change.newLength << change.oldChecksum << change.newChecksum << change.sharedStart
        << change.oldMiddle << change.newMiddle << change.sharedEnd << change.oldFromPieces
        << quint32(change.inPlace.size());
    for (const HeadChange::Piece &piece : change.inPlace)
        out << piece.unchangedBefore << piece.newBytes << piece.oldBytes;
    return out;
}

QDataStream &operator>>(QDataStream &in, HeadChange &change)
{
    quint32 count = 0;
    in >> change.oldLength >> change.newLength >> change.oldChecksum >> change.newChecksum >> change.sharedStart
        >> change.oldMiddle >> change.newMiddle >> change.sharedEnd >> change.oldFromPieces >> count;
    change.inPlace.clear();
    // Stops at the first stream error, so a corrupt count does not run past the data.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        HeadChange::Piece piece;
        in >> piece.unchangedBefore >> piece.newBytes >> piece.oldBytes;
        change.inPlace.append(piece);
    }
    return in;
}
