#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QList>

#include <optional>

// How a tag write changes a file's head (its ID3v2 tag), as the journal
// keeps it: far less than both whole heads, which often hold an embedded
// picture, yet enough to give both back byte for byte, checked against a
// checksum of each.
//
// Each head is its content and then padding (zero bytes). The contents of
// the two share a start and an end, around a middle that differs:
//   old = start + oldMiddle + end + oldPadding
//   new = start + newMiddle + end + newPadding
// so either head, read whole from the file, gives the other. A write in
// place can be cut off half way, leaving neither head whole; for it the
// change also keeps the new bytes at each place where they differ from the
// old ones, and the new head is then the file's unchanged bytes with those
// (a field that changes length moves the frames after it, so those bytes
// can include a picture once). The old head then comes from the new one
// through the middles, or, where that is smaller (a picture between two
// changed frames is in both middles), from the old bytes at the same
// places, kept instead of the middles.
struct HeadChange
{
    // New bytes replacing old ones of the same head length, after
    // `unchangedBefore` bytes that the write leaves as they are.
    struct Piece
    {
        qint64 unchangedBefore = 0;
        QByteArray newBytes;
        QByteArray oldBytes; // only when the old head is rebuilt from the pieces
    };
    struct Heads
    {
        QByteArray oldHead;
        QByteArray newHead;
    };

    qint64 oldLength = 0;
    qint64 newLength = 0;
    quint32 oldChecksum = 0;
    quint32 newChecksum = 0;
    qint64 sharedStart = 0;
    QByteArray oldMiddle;
    QByteArray newMiddle;
    qint64 sharedEnd = 0;
    QList<Piece> inPlace; // only when both heads have one length
    bool oldFromPieces = false;

    static HeadChange between(const QByteArray &oldHead, const QByteArray &newHead);

    // Both heads, from the file at `fd`, which holds the old head, the new
    // one, or (a write in place cut short) some of each. nullopt when what
    // it holds does not give them back: the file was changed since.
    std::optional<Heads> rebuild(int fd) const;
};

QDataStream &operator<<(QDataStream &out, const HeadChange &change);
QDataStream &operator>>(QDataStream &in, HeadChange &change);
