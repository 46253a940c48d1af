#include "common/CoverArt.h"
#include "common/Mp3Fixture.h"
#include "filetable/Id3v2FrontCover.h"
#include "filetable/Id3v2Tag.h"
#include "filetable/write/HeadChange.h"

#include <QTemporaryFile>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

// The journal keeps a tag write's heads as their differences. Both heads
// must come back byte for byte from the differences and the file, whether
// the file holds the old head, the new one, or a write in place cut in the
// middle; a file whose shared bytes changed gives nothing back. A small edit
// of a tag holding a real-size picture costs the journal a few hundred bytes.
class TestHeadChange : public QObject
{
    Q_OBJECT
private slots:
    void headsComeBackFromTheFile_data();
    void headsComeBackFromTheFile();
};

namespace {

Id3v2::Frame text(const QByteArray &id, const QByteArray &value)
{
    return Id3v2::plainFrame(id, '\0' + value, 3);
}

QByteArray cover()
{
    static const QByteArray picture = CoverArt::jpeg();
    return picture;
}

QList<Id3v2::Frame> withCover(QList<Id3v2::Frame> frames)
{
    Id3v2FrontCover::set(frames, 3, cover());
    return frames;
}

QByteArray serialized(const HeadChange &change)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << change;
    return bytes;
}

std::optional<HeadChange::Heads> rebuiltFrom(const QByteArray &fileBytes, const HeadChange &change)
{
    QTemporaryFile file;
    if (!file.open() || file.write(fileBytes) != fileBytes.size() || !file.flush())
        return std::nullopt;
    return change.rebuild(file.handle());
}

} // namespace

void TestHeadChange::headsComeBackFromTheFile_data()
{
    QTest::addColumn<QByteArray>("oldHead");
    QTest::addColumn<QByteArray>("newHead");
    QTest::addColumn<int>("journalLimit"); // bytes the change may take in the journal

    const QList<Id3v2::Frame> old{text("TIT2", "Old Title"), text("TPE1", "Old Artist"), text("TYER", "1999")};
    const QList<Id3v2::Frame> sameLengths{text("TIT2", "New Title"), text("TPE1", "Old Artist"), text("TYER", "2001")};
    const QList<Id3v2::Frame> longer{text("TIT2", "A Longer Title"), text("TPE1", "Old Artist"), text("TYER", "2001")};
    const int coverSize = int(cover().size());
    const QByteArray oldWithCover = Id3v2::render(3, withCover(old));
    const QByteArray oldPlain = Id3v2::render(3, old);

    QTest::newRow("in place, values of the same length, cover kept")
        << oldWithCover << Id3v2::render(3, withCover(sameLengths), oldWithCover.size()) << 200;
    // The longer title moves the picture: its new bytes are kept once.
    QTest::newRow("in place, a longer title moves the cover")
        << oldWithCover << Id3v2::render(3, withCover(longer), oldWithCover.size()) << coverSize + 300;
    const QByteArray coverInBetween = Id3v2::render(3, withCover({old[0]}) + old.mid(1));
    QTest::newRow("in place, changes on both sides of the cover")
        << coverInBetween << Id3v2::render(3, withCover({sameLengths[0]}) + sameLengths.mid(1), coverInBetween.size())
        << 200;
    QTest::newRow("in place, no cover") << oldPlain << Id3v2::render(3, longer, oldPlain.size()) << 300;
    QTest::newRow("new file, cover kept") << oldWithCover << Id3v2::render(3, withCover(longer)) << 200;
    QTest::newRow("new file, cover added") << oldPlain << Id3v2::render(3, withCover(longer)) << coverSize + 300;
    QTest::newRow("first tag of the file") << QByteArray() << Id3v2::render(3, longer) << 200;
    QTest::newRow("tag unchanged") << oldWithCover << oldWithCover << 100;
}

void TestHeadChange::headsComeBackFromTheFile()
{
    QFETCH(QByteArray, oldHead);
    QFETCH(QByteArray, newHead);
    QFETCH(int, journalLimit);
    const QByteArray audio = Mp3Fixture::audioFrames(40);
    const HeadChange change = HeadChange::between(oldHead, newHead);
    QVERIFY2(serialized(change).size() <= journalLimit, qPrintable(QString::number(serialized(change).size())));

    QList<QByteArray> files{oldHead + audio, newHead + audio};
    // A write in place cut off halfway: the first half of the new head is there.
    if (oldHead.size() == newHead.size())
        files.append(newHead.left(newHead.size() / 2) + oldHead.mid(newHead.size() / 2) + audio);
    for (const QByteArray &file : std::as_const(files)) {
        const std::optional<HeadChange::Heads> heads = rebuiltFrom(file, change);
        QVERIFY(heads);
        QVERIFY(heads->oldHead == oldHead);
        QVERIFY(heads->newHead == newHead);
    }

    // Another program changed a byte of the old head's padding: nothing
    // comes back.
    if (oldHead.size() > 20) {
        QByteArray changed = oldHead + audio;
        changed[oldHead.size() - 20] = 'x';
        QCOMPARE(rebuiltFrom(changed, change).has_value(), false);
    }
    qDebug("%lld + %lld head bytes kept as %lld", qlonglong(oldHead.size()), qlonglong(newHead.size()),
           qlonglong(serialized(change).size()));
}

QTEST_GUILESS_MAIN(TestHeadChange)
#include "test_head_change.moc"
