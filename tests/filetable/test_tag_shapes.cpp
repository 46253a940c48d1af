// Tags as other programs write them: read right, and written back without
// losing what the write does not change. The fixtures are built byte by byte
// in the shapes the named tools write (checked against their output) or, where
// no common tool writes a shape, as the ID3v2 standard lays it out.
#include "common/Id3v2Bytes.h"
#include "common/Mp3Fixture.h"
#include "filetable/TagFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <taglib/id3v1genres.h>

#include <sys/stat.h>

using namespace Id3v2Bytes;

Q_DECLARE_METATYPE(FrameList)

namespace {

// mutagen 1.46, ID3v2.4 save: UTF-8 texts, values separated and ended by NUL.
QByteArray mutagenMultiValue24()
{
    return tag(4, frame24("TPE1", QByteArray("\x03" "A\0B\0", 5)) + frame24("TRCK", QByteArray("\x03" "3/12\0", 6))
                      + frame24("TCON", QByteArray("\x03" "Rock\0Pop\0", 10)));
}

// mutagen 1.46, v2_version=3: values joined with "/", UTF-16 with BOM.
QByteArray mutagenMultiValue23()
{
    return tag(3, frame23("TPE1", QByteArray("\x01\xFF\xFE" "A\0/\0B\0\0\0", 11)));
}

// id3v2 0.1.12 (id3lib) -a Artist -g 51 -T 3/12 -y 1999, then --TDAT 0105 --TIME 1230:
// Latin-1 texts without terminator, genre as a 2.3 number reference.
QByteArray id3libTag(const QByteArray &genre = "(51)")
{
    return tag(3, frame23("TPE1", latin1("Artist")) + frame23("TCON", latin1(genre)) + frame23("TRCK", latin1("3/12"))
                      + frame23("TYER", latin1("1999")) + frame23("TDAT", latin1("0105"))
                      + frame23("TIME", latin1("1230")),
               0, 64);
}

// A 2.3 extended header: size 6 (counting the bytes after the size field),
// no flags, padding size; with the CRC flag the size is 10 and the CRC follows.
QByteArray extendedHeader23(bool crc)
{
    return crc ? bigEndian(10) + QByteArray("\x80\x00", 2) + bigEndian(32) + QByteArray("\x12\x34\x56\x78", 4)
               : bigEndian(6) + QByteArray(2, '\0') + bigEndian(32);
}

QByteArray pictureFrame23()
{
    return frame23("APIC", QByteArray("\x00image/jpeg\0\x03\0\xFF\xD8\xFF\xE0 jpeg bytes", 30));
}

QByteArray withExtendedHeader(bool crc)
{
    return tag(3, extendedHeader23(crc) + frame23("TIT2", latin1("Title")) + frame23("TPE1", latin1("Artist")) + pictureFrame23(),
               0x40, 32);
}

// The frames of withExtendedHeader() under a header whose extended-header
// flag is set although no extended header follows (crafted byte by byte:
// the shape a fuzzer found, which mutagen and kid3 read as frames).
QByteArray extendedFlagWithoutHeader(int version)
{
    const QByteArray frames = version == 3
        ? frame23("TIT2", latin1("Title")) + frame23("TPE1", latin1("Artist")) + pictureFrame23()
        : frame24("TIT2", latin1("Title")) + frame24("TPE1", latin1("Artist"))
              + frame24("APIC", QByteArray("\x00image/jpeg\0\x03\0\xFF\xD8\xFF\xE0 jpeg bytes", 30));
    return tag(version, frames, 0x40, 32);
}

// A 2.4 tag with plain 32-bit frame sizes, as early iTunes versions wrote it:
// a comment of 300 bytes (its size 0x0000012C is no synchsafe 300), then the
// title and artist. With `standard` the same frames with synchsafe sizes.
QByteArray plainSizes24(bool standard = false)
{
    const auto frame = [standard](const QByteArray &id, const QByteArray &data) {
        return standard ? frame24(id, data) : frame24PlainSize(id, data);
    };
    const QByteArray comment = QByteArray("\0eng\0", 5) + QByteArray(295, 'c');
    return tag(4, frame("COMM", comment) + frame("TIT2", latin1("Title")) + frame("TPE1", latin1("Artist")), 0, 64);
}

// Two 2.3 tags in a row, as some old taggers leave them.
QByteArray firstOfTwo()
{
    return tag(3, frame23("TIT2", latin1("First Title")) + frame23("TPE1", latin1("Artist")));
}

QByteArray secondOfTwo()
{
    return tag(3, frame23("TIT2", latin1("Second Title")) + frame23("TALB", latin1("Album")) + pictureFrame23());
}

QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath("a.mp3");
    return writeAll(path, bytes) ? path : QString();
}

// `start`, then zeros up to `size` bytes that are never written (a sparse
// hole), then `end`.
bool writeSparse(const QString &path, const QByteArray &start, qint64 size, const QByteArray &end)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(start) == start.size()
           && file.resize(size) && file.seek(size) && file.write(end) == end.size();
}

// The disk space a file takes: a hole takes none.
qint64 allocatedBytes(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? qint64(status.st_blocks) * 512 : -1;
}

// ID3v1.1 as id3v2 0.1.12 -1 writes it: NUL-filled fields, track in the last
// comment byte.
QByteArray id3v1Tag(const QByteArray &title, const QByteArray &comment, char track, char genre)
{
    auto field = [](const QByteArray &text, int size) { return text.leftJustified(size, '\0', true); };
    return "TAG" + field(title, 30) + field("Artist", 30) + field("Album", 30) + "1999" + field(comment, 28)
           + QByteArray(1, '\0') + QByteArray(1, track) + QByteArray(1, genre);
}

// The fields as read, ready to write back (an empty track stays without one).
TagFields readForWriting(const QString &path)
{
    return TagFile::read(path).value_or(TagFields());
}

} // namespace

class TestTagShapes : public QObject
{
    Q_OBJECT

private slots:
    // ---- reading ----

    void readsTagsOfOtherPrograms_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("expected");

        QTest::newRow("2.4 artists") << mp3(mutagenMultiValue24()) << int(TagFields::Artist) << "A; B";
        QTest::newRow("2.4 genres") << mp3(mutagenMultiValue24()) << int(TagFields::Genre) << "Rock; Pop";
        QTest::newRow("2.4 track of total") << mp3(mutagenMultiValue24()) << int(TagFields::Track) << "3";
        QTest::newRow("2.3 joined with /") << mp3(mutagenMultiValue23()) << int(TagFields::Artist) << "A/B";
        QTest::newRow("2.3 genre references") << mp3(id3libTag("(51)(39)")) << int(TagFields::Genre)
                                              << "Techno-Industrial; Noise";
        QTest::newRow("2.3 reference refined") << mp3(id3libTag("(0)Blues Rock")) << int(TagFields::Genre)
                                               << "Blues; Blues Rock";
        QTest::newRow("2.3 escaped (") << mp3(id3libTag("((Parenthesis)")) << int(TagFields::Genre) << "(Parenthesis)";
        QTest::newRow("2.3 number not in the list") << mp3(id3libTag("(255)")) << int(TagFields::Genre) << "Unknown";
        QTest::newRow("2.3 year, date and time") << mp3(id3libTag()) << int(TagFields::Year) << "1999";
        QTest::newRow("2.4 recording time")
            << mp3(tag(4, frame24("TDRC", latin1("1999-05-01T12:30")))) << int(TagFields::Year) << "1999";
        QTest::newRow("2.3 extended header") << mp3(withExtendedHeader(false)) << int(TagFields::Title) << "Title";
        QTest::newRow("2.3 extended header with CRC") << mp3(withExtendedHeader(true)) << int(TagFields::Artist) << "Artist";
        // 2.4 extended header: synchsafe size counting itself (6), one flag byte, no flags.
        QTest::newRow("2.4 extended header")
            << mp3(tag(4, synchsafe(6) + QByteArray("\x01\x00", 2) + frame24("TIT2", latin1("Title")), 0x40))
            << int(TagFields::Title) << "Title";
        QTest::newRow("2.3 unsynchronised tag")
            << mp3(tag(3, unsynchronised(frame23("TIT2", latin1("\xFF\xE0\xFF")) + frame23("TPE1", latin1("A"))), char(0x80)))
            << int(TagFields::Title) << QString::fromLatin1("\xFF\xE0\xFF");
        QTest::newRow("2.4 grouped frame")
            << mp3(tag(4, frame24("TIT2", "\x07" + latin1("Grouped"), 0x0040))) << int(TagFields::Title) << "Grouped";
        QTest::newRow("2.3 compressed frame")
            << mp3(tag(3, frame23("TIT2", bigEndian(8) + deflated(latin1("Deflated")), 0x0080)))
            << int(TagFields::Title) << "Deflated";
        QTest::newRow("frame with a bad id first")
            << mp3(tag(3, frame23("x-y!", "junk") + frame23("TIT2", latin1("After")))) << int(TagFields::Title) << "After";
        QTest::newRow("second tag fills a field") << mp3(firstOfTwo() + secondOfTwo()) << int(TagFields::Album) << "Album";
        QTest::newRow("first tag's frame wins") << mp3(firstOfTwo() + secondOfTwo()) << int(TagFields::Title)
                                                << "First Title";
        QTest::newRow("2.2 tag") << mp3(tag(2, frame22("TT2", latin1("Old Title")))) << int(TagFields::Title)
                                 << "Old Title";
        QTest::newRow("2.3 extended-header flag, no extended header")
            << mp3(extendedFlagWithoutHeader(3)) << int(TagFields::Artist) << "Artist";
        QTest::newRow("2.4 extended-header flag, no extended header")
            << mp3(extendedFlagWithoutHeader(4)) << int(TagFields::Title) << "Title";
        QTest::newRow("2.4 plain frame sizes: title after a large frame")
            << mp3(plainSizes24()) << int(TagFields::Title) << "Title";
        QTest::newRow("2.4 plain frame sizes: artist") << mp3(plainSizes24()) << int(TagFields::Artist) << "Artist";
    }

    void readsTagsOfOtherPrograms()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, field);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const std::optional<TagFields> read = TagFile::read(writeFile(dir, file));
        QVERIFY(read);
        QCOMPARE(read->field(field), expected);
    }

    // ---- writing back what was read ----

    // Reading a file and writing its fields back unchanged changes no frame.
    void unchangedWriteKeepsEveryFrame_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<FrameList>("expected");

        const QByteArray plain = tag(3, frame23("TIT2", latin1("Title")) + frame23("TPE1", latin1("Artist")) + pictureFrame23());
        const QByteArray both = tag(3, frame23("TIT2", latin1("First Title")) + frame23("TPE1", latin1("Artist"))
                                           + frame23("TALB", latin1("Album")) + pictureFrame23());
        const QByteArray odd = tag(3, frame23("TIT2", latin1("Title")) + frame23("COMM", QByteArray("\0en", 3))
                                          + frame23("TXXX", latin1("NO TERMINATOR")) + frame23("x-y!", "junk")
                                          + frame23("TCON", latin1("(255)")) + frame23("TALB", bigEndian(6) + deflated(latin1("Album")), 0x0080)
                                          + frame23("TPE1", "\x05" + latin1("Grouped"), 0x0020));

        QTest::newRow("2.3 joined with /") << mp3(mutagenMultiValue23()) << framesOf(mutagenMultiValue23());
        QTest::newRow("id3lib track, genre, date") << mp3(id3libTag("(0)Blues Rock")) << framesOf(id3libTag("(0)Blues Rock"));
        QTest::newRow("2.3 extended header") << mp3(withExtendedHeader(false)) << framesOf(plain);
        QTest::newRow("2.3 extended header with CRC") << mp3(withExtendedHeader(true)) << framesOf(plain);
        QTest::newRow("two tags") << mp3(firstOfTwo() + secondOfTwo()) << framesOf(both);
        const QByteArray synchronised = frame23("TIT2", latin1("\xFF\xE0\xFF")) + frame23("TPE1", latin1("A"));
        QTest::newRow("2.3 unsynchronised tag") << mp3(tag(3, unsynchronised(synchronised), char(0x80)))
                                                << framesOf(tag(3, synchronised));
        QTest::newRow("frames no one parses") << mp3(odd) << framesOf(odd);
        QTest::newRow("2.3 extended-header flag, no extended header")
            << mp3(extendedFlagWithoutHeader(3)) << framesOf(plain);
        QTest::newRow("2.4 extended-header flag, no extended header")
            << mp3(extendedFlagWithoutHeader(4)) << framesOf(plain);
        QTest::newRow("2.4 plain frame sizes")
            << mp3(plainSizes24())
            << framesOf(tag(3, frame23("COMM", QByteArray("\0eng\0", 5) + QByteArray(295, 'c'))
                                   + frame23("TIT2", latin1("Title")) + frame23("TPE1", latin1("Artist"))));
    }

    void unchangedWriteKeepsEveryFrame()
    {
        QFETCH(QByteArray, file);
        QFETCH(FrameList, expected);
        QTemporaryDir dir;
        const QString path = writeFile(dir, file);
        const std::optional<TagFields> read = TagFile::read(path);
        QVERIFY(read);
        const TagWriteResult result = WriteTag(false, true, readForWriting(path), path);
        QVERIFY2(result.ok, qPrintable(result.error));

        const QByteArray written = readAll(path);
        QCOMPARE(framesOf(written), expected);
        QCOMPARE(TagFile::read(path), read);
        QVERIFY(written.endsWith(Mp3Fixture::audioFrames()));
    }

    // A 2.4 tag saved as 2.3 holds several values joined with "/", never NUL
    // (genres as 2.3 number references, which read as the same names); one
    // that holds frames 2.3 cannot carry unchanged stays 2.4, those frames
    // byte for byte.
    void version24Tags_data()
    {
        QTest::addColumn<QByteArray>("tagBytes");
        QTest::addColumn<int>("version");
        QTest::addColumn<FrameList>("expected");

        QTest::newRow("multi-value to 2.3")
            << mutagenMultiValue24() << 3
            << FrameList{{"TPE1", QByteArray("\0\0\x01\xFF\xFE" "A\0/\0B\0", 11)},
                         {"TRCK", QByteArray("\0\0\x01\xFF\xFE" "3\0/\0" "1\0" "2\0", 13)},
                         {"TCON", QByteArray("\0\0\0(17)(13)", 11)}};
        const QByteArray grouped = frame24("TALB", "\x07" + latin1("Grouped"), 0x0040);
        const QByteArray truncated = frame24("COMM", QByteArray("\0en", 3));
        QTest::newRow("grouped frame stays 2.4")
            << tag(4, frame24("TIT2", latin1("Title")) + grouped) << 4
            << FrameList{{"TIT2", QByteArray("\0\0\0Title", 8)}, {"TALB", QByteArray("\0\x40\x07\0Grouped", 11)}};
        QTest::newRow("truncated comment stays 2.4")
            << tag(4, frame24("TIT2", latin1("Title")) + truncated) << 4
            << FrameList{{"TIT2", QByteArray("\0\0\0Title", 8)}, {"COMM", QByteArray("\0\0\0en", 5)}};
    }

    void version24Tags()
    {
        QFETCH(QByteArray, tagBytes);
        QFETCH(int, version);
        QFETCH(FrameList, expected);
        QTemporaryDir dir;
        const QString path = writeFile(dir, mp3(tagBytes));
        const std::optional<TagFields> read = TagFile::read(path);
        QVERIFY(read);
        QVERIFY(WriteTag(false, true, readForWriting(path), path));
        const QByteArray written = readAll(path);
        QCOMPARE(int(written.at(3)), version);
        QCOMPARE(framesOf(written), expected);
        // Artists show as 2.3 holds them ("A/B"); genres read as before.
        QCOMPARE(TagFile::read(path)->genre, read->genre);
    }

    // A changed field is written as one value; the track keeps its total.
    void changedFields_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("frameId");
        QTest::addColumn<QByteArray>("expectedContent"); // empty: no frame

        QTest::newRow("track keeps its total") << int(TagFields::Track) << "5" << QByteArray("TRCK") << latin1("5/12");
        QTest::newRow("no track") << int(TagFields::Track) << "0" << QByteArray("TRCK") << QByteArray();
        QTest::newRow("track box cleared") << int(TagFields::Track) << "" << QByteArray("TRCK") << QByteArray();
        QTest::newRow("artists to one") << int(TagFields::Artist) << "C" << QByteArray("TPE1") << latin1("C");
        QTest::newRow("genre as text") << int(TagFields::Genre) << "Noise" << QByteArray("TCON") << latin1("Noise");
        QTest::newRow("genre text starting with (") << int(TagFields::Genre) << "(Parenthesis)" << QByteArray("TCON")
                                                     << latin1("((Parenthesis)");
        QTest::newRow("year of a date") << int(TagFields::Year) << "2004" << QByteArray("TYER") << latin1("2004");
    }

    void changedFields()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QByteArray, frameId);
        QFETCH(QByteArray, expectedContent);
        QTemporaryDir dir;
        const QByteArray original = id3libTag("(51)(39)");
        const QString path = writeFile(dir, mp3(original));
        TagFields fields = *TagFile::read(path);
        fields.setField(field, value);
        QVERIFY(WriteTag(false, true, fields, path));

        FrameList expected = framesOf(original);
        for (qsizetype i = expected.size() - 1; i >= 0; --i) {
            if (expected.at(i).first == frameId) {
                if (expectedContent.isEmpty())
                    expected.removeAt(i);
                else
                    expected[i].second = QByteArray(2, '\0') + expectedContent;
            }
        }
        QCOMPARE(framesOf(readAll(path)), expected);
        QCOMPARE(TagFile::read(path)->field(field), field == TagFields::Track && value == "0" ? QString() : value);
    }

    // A 2.2 frame with no 2.3 form is left out and named; the others are kept.
    void version22FramesWithout23Form()
    {
        QTemporaryDir dir;
        const QByteArray crm = frame22("CRM", QByteArray("owner@example.com\0explanation\0\x01\x02\x03", 33));
        const QString path = writeFile(dir, mp3(tag(2, frame22("TT2", latin1("Old Title")) + crm)));
        const TagWriteResult result = WriteTag(false, true, readForWriting(path), path);
        QVERIFY(result.ok);
        QVERIFY2(result.error.contains("CRM"), qPrintable(result.error));
        const QByteArray written = readAll(path);
        QCOMPARE(int(written.at(3)), 3);
        QCOMPARE(framesOf(written), (FrameList{{"TIT2", QByteArray(2, '\0') + latin1("Old Title")}}));
    }

    // ---- ID3v1 ----

    void id3v1KeptInStepAndFilledRight_data()
    {
        QTest::addColumn<bool>("writeV1");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("genre");
        QTest::addColumn<QByteArray>("v1Title");
        QTest::addColumn<int>("v1Genre");

        QTest::newRow("ID3v2 only, ID3v1 follows") << false << "New Title" << "Rock" << QByteArray("New Title") << 17;
        QTest::newRow("emoji, one ? each") << true << "Emoji 🎵🎵" << "Rock" << QByteArray("Emoji ??") << 17;
        QTest::newRow("Winamp genre") << true << "T" << TagLib::String(TagLib::ID3v1::genre(191)).to8Bit().c_str()
                                      << QByteArray("T") << 191;
        QTest::newRow("genre not in the list") << true << "T" << "Psybient Dub Fusion" << QByteArray("T") << 255;
    }

    void id3v1KeptInStepAndFilledRight()
    {
        QFETCH(bool, writeV1);
        QFETCH(QString, title);
        QFETCH(QString, genre);
        QFETCH(QByteArray, v1Title);
        QFETCH(int, v1Genre);
        QTemporaryDir dir;
        const QString path = writeFile(dir, mp3(id3libTag(), id3v1Tag("Old Title", "A comment", 3, 51)));
        TagFields fields = *TagFile::read(path);
        fields.title = title;
        fields.genre = genre;
        QVERIFY(WriteTag(writeV1, true, fields, path));

        const QByteArray v1 = readAll(path).right(128);
        QVERIFY(v1.startsWith("TAG"));
        QCOMPARE(v1.mid(3, 30), v1Title.leftJustified(30, '\0'));
        QCOMPARE(v1.mid(97, 28), QByteArray("A comment").leftJustified(28, '\0'));
        QCOMPARE(int(quint8(v1.at(126))), 3);
        QCOMPARE(int(quint8(v1.at(127))), v1Genre);
        QCOMPARE(TagFile::read(path)->title, title);
    }

    // A tag whose bytes no reading accounts for is not written over: a write
    // never drops frames it could not read.
    void unreadableTagIsNotWritten_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QByteArray frames = frame23("TIT2", latin1("Title")) + frame23("TPE1", latin1("Artist"));
        QTest::newRow("2.3 extended header longer than the tag")
            << mp3(tag(3, bigEndian(5000) + QByteArray(2, '\0') + bigEndian(0) + frames, 0x40));
        QTest::newRow("2.4 extended header longer than the tag")
            << mp3(tag(4, synchsafe(5000) + QByteArray("\x01\x00", 2) + frame24("TIT2", latin1("Title")), 0x40));
        QTest::newRow("2.2 compression flag") << mp3(tag(2, frame22("TT2", latin1("Title")), 0x40));
        QTest::newRow("2.4 frame claiming more than the tag")
            << mp3(tag(4, frame24("TPE1", latin1("Artist")) + "TIT2" + synchsafe(4000) + QByteArray(2, '\0')
                              + latin1("Title")));
    }

    void unreadableTagIsNotWritten()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        const QString path = writeFile(dir, file);
        QVERIFY(TagFile::read(path));
        TagFields fields = readForWriting(path);
        fields.album = "New";
        const TagWriteResult result = WriteTag(true, true, fields, path);
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains("cannot be read as frames"), qPrintable(result.error));
        QCOMPARE(readAll(path), file);
    }

    // ---- a 2.4 tag appended after the audio ----

    // Its frames are read (a tag at the start wins where both hold one) and
    // the write merges them into the tag at the start and removes it, also
    // before an ID3v1 tag: the file never holds two tags that disagree.
    void appendedTagIsMergedAndRemoved_data()
    {
        QTest::addColumn<QByteArray>("front");
        QTest::addColumn<bool>("withId3v1");
        QTest::addColumn<bool>("writeV1");
        QTest::addColumn<QString>("title");
        QTest::newRow("appended only") << QByteArray() << false << false << "Appended Title";
        QTest::newRow("appended, ID3v1 after it") << QByteArray() << true << false << "Appended Title";
        QTest::newRow("both versions written") << QByteArray() << true << true << "Appended Title";
        QTest::newRow("tag at the start wins")
            << tag(3, frame23("TIT2", latin1("Front Title")), 0, 16) << false << false << "Front Title";
    }

    void appendedTagIsMergedAndRemoved()
    {
        QFETCH(QByteArray, front);
        QFETCH(bool, withId3v1);
        QFETCH(bool, writeV1);
        QFETCH(QString, title);
        const QByteArray comment = QByteArray("\0eng\0", 5) + "kept";
        const QByteArray appended = appendedTag(frame24("TIT2", latin1("Appended Title"))
                                                + frame24("TPE1", latin1("Artist")) + frame24("COMM", comment));
        const QByteArray v1 = withId3v1 ? id3v1Tag("Old", "", 3, 17) : QByteArray();
        QTemporaryDir dir;
        const QString path = writeFile(dir, front + Mp3Fixture::audioFrames() + appended + v1);
        const std::optional<TagFields> read = TagFile::read(path);
        QVERIFY(read);
        QCOMPARE(read->title, title);
        QCOMPARE(read->artist, QString("Artist"));

        TagFields fields = *read;
        fields.album = "New Album";
        const TagWriteResult result = WriteTag(writeV1, true, fields, path);
        QVERIFY2(result.ok, qPrintable(result.error));

        const QByteArray written = readAll(path);
        QVERIFY(!written.contains("3DI"));
        QCOMPARE(written.count("ID3"), 1);
        QVERIFY(written.startsWith("ID3"));
        const QByteArray afterAudio = written.mid(written.indexOf(Mp3Fixture::audioFrames()) + Mp3Fixture::audioFrames().size());
        QCOMPARE(afterAudio.size(), withId3v1 || writeV1 ? 128 : 0);
        QVERIFY(framesOf(written).contains({"COMM", QByteArray(2, '\0') + comment}));
        TagFields expected = fields;
        QCOMPARE(TagFile::read(path), std::optional(expected));
    }

    // With only ID3v1 written, the appended ID3v2 tag is left as it is, like
    // any ID3v2 tag then; the ID3v1 tag goes after it, as the standard has it.
    void appendedTagStaysWhenOnlyId3v1IsWritten()
    {
        const QByteArray appended = appendedTag(frame24("TIT2", latin1("Appended Title")));
        QTemporaryDir dir;
        const QString path = writeFile(dir, Mp3Fixture::audioFrames() + appended);
        TagFields fields = *TagFile::read(path);
        fields.title = "New Title";
        const TagWriteResult result = WriteTag(true, false, fields, path);
        QVERIFY2(result.ok, qPrintable(result.error));

        const QByteArray written = readAll(path);
        QCOMPARE(written.left(written.size() - 128), Mp3Fixture::audioFrames() + appended);
        QCOMPARE(written.right(128).left(3), QByteArray("TAG"));
    }

    // ---- files whose tag claims bytes that are audio ----

    void tagEndingInsideAudioIsNotWritten_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QByteArray frames = frame24("TIT2", latin1("Title"));
        QTest::newRow("footer flag without footer") << mp3(tag(4, frames, 0x10));
        QByteArray tooLarge = tag(3, frame23("TIT2", latin1("Title")));
        tooLarge.replace(6, 4, synchsafe(quint32(tooLarge.size() - 10 + 100)));
        QTest::newRow("size too large") << mp3(tooLarge);
    }

    void tagEndingInsideAudioIsNotWritten()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        const QString path = writeFile(dir, file);
        const std::optional<TagFields> read = TagFile::read(path);
        QVERIFY(read);
        QCOMPARE(read->title, QString("Title"));
        TagFields fields = readForWriting(path);
        fields.artist = "New";
        const TagWriteResult result = WriteTag(true, true, fields, path);
        QVERIFY(!result.ok);
        QVERIFY(result.error.contains("audio"));
        QCOMPARE(readAll(path), file);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.mp3"});
    }

    // ---- files that would cost too much to read ----

    void frameInflatingPast16MBIsNotInflated_data()
    {
        QTest::addColumn<QByteArray>("original");
        const QByteArray zeros = deflatedZeros(32 << 20);
        const QByteArray artist = frame24("TPE1", latin1("Artist"));
        const QByteArray sortName = frame24("TSOP", latin1("Sort"));
        // 2.4 flags 0x0009: compressed, data length indicator first; 2.3 flag 0x0080: compressed, size first.
        QTest::newRow("2.4, says 32 MB") << tag(4, artist + frame24("TIT2", synchsafe(32 << 20) + zeros, 0x0009) + sortName);
        QTest::newRow("2.4, says 100 bytes") << tag(4, artist + frame24("TIT2", synchsafe(100) + zeros, 0x0009) + sortName);
        QTest::newRow("2.3, says 100 bytes") << tag(3, frame23("TPE1", latin1("Artist")) + frame23("TIT2", bigEndian(100) + zeros, 0x0080));
    }

    void frameInflatingPast16MBIsNotInflated()
    {
        QFETCH(QByteArray, original);
        QTemporaryDir dir;
        const QString path = writeFile(dir, mp3(original));
        const std::optional<TagFields> read = TagFile::read(path);
        QVERIFY(read);
        QCOMPARE(read->title, QString());
        QCOMPARE(read->artist, QString("Artist"));

        TagFields fields = readForWriting(path);
        fields.album = "Album";
        QVERIFY(WriteTag(false, true, fields, path));
        const FrameList frames = framesOf(readAll(path));
        QVERIFY(frames.contains(framesOf(original).at(1))); // the compressed frame as it was
    }

    // A header claiming 256 MB (the most its size can say) of which the file
    // holds a few frames and a sparse hole: reading holds no padding, and a
    // write changes the tag's start in place, leaving the hole a hole.
    void hugePaddingStaysOnDisk_data()
    {
        QTest::addColumn<bool>("journal");
        QTest::newRow("in place under the journal") << true;
        // Without a journal the file is written anew through a copy.
        QTest::newRow("through a copy") << false;
    }

    void hugePaddingStaysOnDisk()
    {
        QFETCH(bool, journal);
        QTemporaryDir dir;
        const QByteArray state = qgetenv("XDG_STATE_HOME");
        const auto restoreState = qScopeGuard([&state] { qputenv("XDG_STATE_HOME", state); });
        if (!journal) {
            QVERIFY(writeAll(dir.filePath("not a folder"), "x"));
            qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath("not a folder/state")));
        }
        const QString path = dir.filePath("huge.mp3");
        const QByteArray frames = frame23("TIT2", latin1("Title")) + frame23("TPE1", latin1("Artist")) + pictureFrame23();
        const qint64 claimed = 0x0FFFFFFF;
        QByteArray start = tag(3, frames);
        start.replace(6, 4, synchsafe(quint32(claimed)));
        QVERIFY(writeSparse(path, start, 10 + claimed, Mp3Fixture::audioFrames()));
        const qint64 size = QFileInfo(path).size();

        const std::optional<TagFields> read = TagFile::read(path);
        QVERIFY(read);
        QCOMPARE(read->artist, QString("Artist"));
        TagFields fields = *read;
        fields.title = "New Title";
        const TagWriteResult result = WriteTag(true, true, fields, path);
        QVERIFY2(result.ok, qPrintable(result.error));

        QCOMPARE(TagFile::read(path), std::optional(fields));
        QCOMPARE(QFileInfo(path).size(), size + 128); // the ID3v1 tag added
        QVERIFY2(allocatedBytes(path) < 8 << 20, qPrintable(QString::number(allocatedBytes(path))));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly) && file.seek(10 + claimed));
        QCOMPARE(file.read(Mp3Fixture::audioFrames().size()), Mp3Fixture::audioFrames());
        const QByteArray head = file.seek(0) ? file.read(4096) : QByteArray();
        QCOMPARE(head.mid(6, 4), synchsafe(quint32(claimed)));
        QVERIFY(framesOf(head).contains({"APIC", QByteArray(2, '\0') + pictureFrame23().mid(10)}));
    }

    // Eight such headers in a row, each followed by its hole: read at the
    // cost of what the file holds; a write, which would have to hold the
    // empty space between the tags, is refused and the file left alone.
    void hugeTagsInARowAreReadNotWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("eight.mp3");
        const qint64 claimed = 0x0FFFFFFF;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            for (int i = 0; i < 8; ++i) {
                QByteArray one = tag(3, frame23(i == 0 ? "TIT2" : "TALB", latin1(i == 0 ? "Title" : "Album")));
                one.replace(6, 4, synchsafe(quint32(claimed)));
                QVERIFY(file.seek(i * (10 + claimed)) && file.write(one) == one.size());
            }
            QVERIFY(file.seek(8 * (10 + claimed)) && file.write(Mp3Fixture::audioFrames()) > 0);
        }
        const QDateTime modified = QFileInfo(path).lastModified();
        const qint64 size = QFileInfo(path).size();

        const std::optional<TagFields> read = TagFile::read(path);
        QVERIFY(read);
        QCOMPARE(read->title, QString("Title"));
        QCOMPARE(read->album, QString("Album"));
        TagFields fields = *read;
        fields.title = "New Title";
        const TagWriteResult result = WriteTag(true, true, fields, path);
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains("empty space"), qPrintable(result.error));
        QCOMPARE(TagFile::read(path), read);
        QCOMPARE(QFileInfo(path).lastModified(), modified);
        QCOMPARE(QFileInfo(path).size(), size);
        QVERIFY(allocatedBytes(path) < 1 << 20);
    }

    // A tag with more than 16 MB of zeros and then other bytes: no tagger
    // pads so. It is read as far as the zeros and never written over.
    void longZeroRunEndsTheTag()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("run.mp3");
        const qint64 claimed = 40 << 20;
        QByteArray start = tag(3, frame23("TIT2", latin1("Title")));
        start.replace(6, 4, synchsafe(quint32(claimed)));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(start) == start.size());
            const QByteArray late = frame23("TALB", latin1("Album"));
            QVERIFY(file.seek(30 << 20) && file.write(late) == late.size());
            QVERIFY(file.seek(10 + claimed) && file.write(Mp3Fixture::audioFrames()) > 0);
        }
        const QByteArray before = readAll(path);

        const std::optional<TagFields> read = TagFile::read(path);
        QVERIFY(read);
        QCOMPARE(read->title, QString("Title"));
        QCOMPARE(read->album, QString());
        TagFields fields = *read;
        fields.artist = "New";
        const TagWriteResult result = WriteTag(true, true, fields, path);
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains("cannot be read as frames"), qPrintable(result.error));
        QVERIFY(readAll(path) == before);
    }

    void noAudioNearTheStartIsPassedOver_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("audioAtEnd");
        QTest::newRow("256 MB of zeros") << QByteArray() << qint64(256) << false;
        QTest::newRow("tag, 2 MB of zeros, audio") << tag(3, frame23("TIT2", latin1("T"))) << qint64(2) << true;
    }

    void noAudioNearTheStartIsPassedOver()
    {
        QFETCH(QByteArray, start);
        QFETCH(qint64, size);
        QFETCH(bool, audioAtEnd);
        QTemporaryDir dir;
        const QString path = dir.filePath("sparse.mp3");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(start), start.size());
            QVERIFY(file.resize(start.size() + (size << 20))); // sparse: no blocks written
            QVERIFY(file.seek(file.size()));
            if (audioAtEnd)
                QVERIFY(file.write(Mp3Fixture::audioFrames()) > 0);
        }
        QCOMPARE(TagFile::read(path), std::nullopt);
        QVERIFY(!WriteTag(true, true, TagFields{"A", "", "", "1", "", ""}, path));
    }
};

QTEST_GUILESS_MAIN(TestTagShapes)
#include "test_tag_shapes.moc"
