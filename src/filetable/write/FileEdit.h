#pragma once

#include "filetable/write/FileIdentity.h"

#include <QByteArray>
#include <QString>

// A tag write worked out in memory before the file is touched. The file is
// seen as three parts: its head (the ID3v2 tag with its padding, or nothing),
// the audio, and its tail (the ID3v1 tag, or nothing). A write replaces the
// head and the tail and keeps the audio as it is:
//   old file = oldHead + audio + oldTail,  new file = newHead + audio + newTail.
// When the new head has the old head's length, the write can happen in place.
struct FileEdit
{
    QString path;          // the file itself, links followed
    FileIdentity before;   // the file as it was when the edit was worked out
    QByteArray oldHead;
    QByteArray newHead;
    QByteArray oldTail;
    QByteArray newTail;

    bool isEmpty() const { return path.isEmpty(); }
    bool fitsInPlace() const { return oldHead.size() == newHead.size(); }
    bool changesNothing() const { return oldHead == newHead && oldTail == newTail; }
    qint64 oldSize() const { return before.size; }
    qint64 audioEnd() const { return before.size - oldTail.size(); } // in the old file
    qint64 newSize() const
    {
        return before.size - oldHead.size() - oldTail.size() + newHead.size() + newTail.size();
    }

    // The edit that turns the new file back into the old one; `after` is the
    // new file's identity.
    FileEdit reversed(const FileIdentity &after) const
    {
        return {path, after, newHead, oldHead, newTail, oldTail};
    }
};
