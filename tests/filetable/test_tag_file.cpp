/*
 * Exercises TagFile::read, TagFile::parseTrack and WriteTag against real MP3 files that Mp3Fixture
 * builds in temporary folders. Each result is checked on its own through TagLib and through the
 * raw bytes on disk. The reading tests cover how ID3v1 and ID3v2 are merged field by field, and
 * which inputs give nullopt rather than empty fields. The writing tests cover which tags get
 * written, the ID3v2 version saved, text encodings, ID3v1 limits and keeping other frames, and
 * they check that a failed write leaves the file byte-identical with no stray files in the folder.
 * The last test kills an external writer process at random moments to check that the file always
 * stays whole.
 */
#include "common/Mp3Fixture.h"
#include "filetable/TagFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2header.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unsynchronizedlyricsframe.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two full field sets that differ in every field, so any field kept from the old tag shows up in a
// comparison; fields go in the order artist, album, title, track, genre, year, the same order
// fieldsOf builds them in.
const TagFields OldTag{"Old Artist", "Old Album", "Old Title", "5", "Rock", "1980"};
const TagFields NewTag{"New Artist", "New Album", "New Title", "12", "Jazz", "2004"};

QString fromTagLib(const TagLib::String &text)
{
    // to8Bit(true) yields UTF-8, which fromStdString decodes, so non-Latin text survives the round
    // trip.
    return QString::fromStdString(text.to8Bit(true));
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    // A missing or unopenable file gives an empty array, so a comparison against expected content
    // fails instead of crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY inside a helper only returns from the helper; the calling test carries on but is
    // marked failed.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

std::optional<TagFields> fieldsOf(TagLib::Tag *tag)
{
    if (!tag)
        return std::nullopt;
    // TagLib reports a missing track or year as 0; mapping 0 to an empty string matches how
    // TagFields says there is no value.
    auto number = [](unsigned n) { return n ? QString::number(n) : QString(); };
    return TagFields{fromTagLib(tag->artist()), fromTagLib(tag->album()),  fromTagLib(tag->title()),
                     number(tag->track()),      fromTagLib(tag->genre()), number(tag->year())};
}

// Each version read on its own, straight through TagLib.
std::optional<TagFields> readV1(const QString &path)
{
    // The false skips reading audio properties, since only the tag is needed.
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
    // nullopt means the file has no ID3v1 tag at all, which is different from a tag whose fields
    // are empty.
    return file.hasID3v1Tag() ? fieldsOf(file.ID3v1Tag()) : std::nullopt;
}

std::optional<TagFields> readV2(const QString &path)
{
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
    return file.hasID3v2Tag() ? fieldsOf(file.ID3v2Tag()) : std::nullopt;
}

int id3v2MajorVersion(const QString &path)
{
    const QByteArray bytes = bytesOf(path);
    // Byte 3 of an ID3v2 header holds the major version; 0 means the file does not start with an
    // ID3v2 tag.
    return bytes.startsWith("ID3") ? bytes.at(3) : 0;
}

// Text encoding byte of the first frame with this id in a version 2.3 tag.
int encodingOfFrame(const QString &path, const char *frameId)
{
    const QByteArray bytes = bytesOf(path);
    const qsizetype at = bytes.indexOf(frameId);
    // An ID3v2.3 frame header is 10 bytes (id, size, flags), so the byte after it is the first
    // body byte, which for a text frame is its encoding; -1 when the id is absent.
    return at < 0 ? -1 : bytes.at(at + 10);
}

// Adds a picture, a comment, lyrics and a user text frame to the file's ID3v2 tag.
void addOtherFrames(const QString &path, TagLib::ID3v2::Version version)
{
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
    // true creates an empty ID3v2 tag when the file has none.
    TagLib::ID3v2::Tag *tag = file.ID3v2Tag(true);

    auto *picture = new TagLib::ID3v2::AttachedPictureFrame;
    picture->setMimeType("image/jpeg");
    picture->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    // The explicit length keeps the embedded zero byte and the byte after it in the picture data.
    picture->setPicture(TagLib::ByteVector("\xFF\xD8\xFF\xE0 picture bytes \x00\x01", 21));
    tag->addFrame(picture);

    // UTF-16 so the Cyrillic comment text can be stored.
    auto *comment = new TagLib::ID3v2::CommentsFrame(TagLib::String::UTF16);
    comment->setLanguage("eng");
    comment->setText(TagLib::String(L"Комментарий"));
    tag->addFrame(comment);

    auto *lyrics = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF16);
    lyrics->setLanguage("eng");
    lyrics->setText("First line\nSecond line");
    tag->addFrame(lyrics);

    // The description becomes the first field of the frame and the value the last;
    // verifyOtherFramesKept relies on that order.
    auto *userText = new TagLib::ID3v2::UserTextIdentificationFrame("CATALOG", TagLib::StringList("AB-123"));
    tag->addFrame(userText);

    // StripNone keeps any ID3v1 tag; version chooses 2.3 or 2.4 so tests can start from either.
    QVERIFY(file.save(TagLib::MPEG::File::ID3v2, TagLib::MPEG::File::StripNone, version));
}

void verifyOtherFramesKept(const QString &path)
{
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
    TagLib::ID3v2::Tag *tag = file.ID3v2Tag();
    QVERIFY(tag);
    const auto &frames = tag->frameListMap();

    // Exactly one of each frame is required, so a rewrite that duplicated or dropped one fails
    // here.
    QCOMPARE(frames["APIC"].size(), 1u);
    auto *picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame *>(frames["APIC"].front());
    QVERIFY(picture);
    QCOMPARE(picture->picture(), TagLib::ByteVector("\xFF\xD8\xFF\xE0 picture bytes \x00\x01", 21));
    QCOMPARE(picture->mimeType(), TagLib::String("image/jpeg"));

    QCOMPARE(frames["COMM"].size(), 1u);
    QCOMPARE(fromTagLib(frames["COMM"].front()->toString()), QString("Комментарий"));
    QCOMPARE(frames["USLT"].size(), 1u);
    QCOMPARE(fromTagLib(frames["USLT"].front()->toString()), QString("First line\nSecond line"));
    auto *userText = TagLib::ID3v2::UserTextIdentificationFrame::find(tag, "CATALOG");
    QVERIFY(userText);
    // fieldList starts with the description, so back() is the stored value.
    QCOMPARE(fromTagLib(userText->fieldList().back()), QString("AB-123"));
}

QStringList leftovers(const QTemporaryDir &dir)
{
    // Hidden and system entries are listed too, so a leftover hidden temporary copy beside the
    // file is caught.
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

bool runningAsRoot()
{
    // Permission tests skip under root, since effective user 0 bypasses file modes.
    return ::geteuid() == 0;
}

} // namespace

// Each private slot is a QtTest case; a slot named X_data supplies rows to X, which reads them
// with QFETCH.
class TestTagFile : public QObject
{
    Q_OBJECT

private slots:
    // ---- reading ----

    void readPrefersId3v2FieldByField()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.mp3");
        // Starts from an ID3v1-only file that carries OldTag.
        QVERIFY(Mp3Fixture::writeTagged(path, OldTag, Mp3Fixture::V1Only));
        {
            // ID3v2 with only some fields: the others come from ID3v1.
            TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
            file.ID3v2Tag(true)->setTitle(TagLib::String(L"Заголовок"));
            file.ID3v2Tag()->setTrack(9);
            // Saving only ID3v2 with StripNone keeps the ID3v1 tag, so the file ends up with ID3v2
            // holding title and track and ID3v1 holding all of OldTag.
            QVERIFY(file.save(TagLib::MPEG::File::ID3v2, TagLib::MPEG::File::StripNone));
        }
        const std::optional<TagFields> read = TagFile::read(path);
        QVERIFY(read);
        // Title and track come from ID3v2; artist, album, genre and year fall back to ID3v1.
        TagFields expected = OldTag;
        expected.title = "Заголовок";
        expected.track = "9";
        QCOMPARE(*read, expected);
    }

    void readEachKindOfTag_data()
    {
        QTest::addColumn<int>("kinds");
        QTest::addColumn<int>("version");
        // kinds is a Mp3Fixture::TagKinds value stored as int for the data column; version is the
        // ID3v2 major version handed to the fixture.
        QTest::newRow("ID3v1 only") << int(Mp3Fixture::V1Only) << 4;
        QTest::newRow("ID3v2.3 only") << int(Mp3Fixture::V2Only) << 3;
        QTest::newRow("ID3v2.4 only") << int(Mp3Fixture::V2Only) << 4;
        QTest::newRow("both") << int(Mp3Fixture::V1AndV2) << 3;
    }

    void readEachKindOfTag()
    {
        QFETCH(int, kinds);
        QFETCH(int, version);
        QTemporaryDir dir;
        const QString path = dir.filePath("a.mp3");
        QVERIFY(Mp3Fixture::writeTagged(path, OldTag, Mp3Fixture::TagKinds(kinds), version));
        // Whatever tags are present, reading must give back exactly OldTag.
        QCOMPARE(TagFile::read(path), std::optional<TagFields>(OldTag));
    }

    void readGenreAsTextAndMissingTrackAsEmpty()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.mp3");
        QVERIFY(Mp3Fixture::writeAudio(path));
        {
            TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
            TagLib::ID3v2::Tag *tag = file.ID3v2Tag(true);
            auto *genre = new TagLib::ID3v2::TextIdentificationFrame("TCON");
            genre->setText("(17)"); // a numeric reference to "Rock"
            tag->addFrame(genre);
            tag->setTitle("T");
            // Saved as 2.3 with only a genre frame and a title, so track and year are absent.
            QVERIFY(file.save(TagLib::MPEG::File::ID3v2, TagLib::MPEG::File::StripNone, TagLib::ID3v2::v3));
        }
        const std::optional<TagFields> read = TagFile::read(path);
        QVERIFY(read);
        // Read resolves the numeric genre reference to its name instead of returning the raw frame
        // text.
        QCOMPARE(read->genre, QString("Rock"));
        QCOMPARE(read->track, QString());
        QCOMPARE(read->year, QString());
    }

    void fileWithoutTagsGivesEmptyFields()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("plain.mp3");
        QVERIFY(Mp3Fixture::writeAudio(path));
        // An audio-only file reads as an engaged optional with all fields empty, unlike unreadable
        // files, which give nullopt.
        QCOMPARE(TagFile::read(path), std::optional<TagFields>(TagFields()));
    }

    void unreadableFilesArePassedOver_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        // About 3.6 KB of text with no audio frame in it.
        QTest::newRow("text") << QByteArray("not an mp3 at all\n").repeated(200);
        // Only the 10-byte ID3v2 header, with nothing after it.
        QTest::newRow("tag header only") << QByteArray("ID3\x03\x00\x00\x00\x00\x01\x00", 10);
        QTest::newRow("tag larger than file")
            << QByteArray("ID3\x04\x00\x00\x7F\x7F\x7F\x7F", 10) + Mp3Fixture::audioFrames(3);
        // The first 100 bytes of one audio frame: a frame header with a cut-off body.
        QTest::newRow("cut inside first frame") << Mp3Fixture::audioFrame().left(100);
    }

    void unreadableFilesArePassedOver()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.mp3");
        writeBytes(path, content);
        QCOMPARE(TagFile::read(path), std::nullopt);
        // Reading leaves the file unchanged, even when it fails.
        QCOMPARE(bytesOf(path), content);
    }

    void malformedFramesDoNotStopReading()
    {
        // A frame claiming far more bytes than the tag holds, then real audio.
        const QByteArray frame("TIT2\x7F\x7F\x7F\x7F\x00\x00\x00" "abc", 13);
        // Nine header bytes; the tenth, appended next, is the last byte of the tag size, so the
        // tag size equals frame.size(), the 13 bytes of the frame.
        QByteArray content("ID3\x04\x00\x00\x00\x00\x00", 9);
        content.append(char(frame.size()));
        // Valid audio follows the tag, so the file still reads as an MP3.
        content += frame + Mp3Fixture::audioFrames();
        QTemporaryDir dir;
        const QString path = dir.filePath("malformed.mp3");
        writeBytes(path, content);

        // The bad frame is skipped: reading succeeds with empty fields and the file stays as it
        // was.
        QCOMPARE(TagFile::read(path), std::optional<TagFields>(TagFields()));
        QCOMPARE(bytesOf(path), content);

        // A new tag would lose the bytes no frame could be read from.
        const TagWriteResult result = WriteTag(true, true, NewTag, path);
        // WriteTag refuses instead of dropping the unparsed bytes; the error names frames and the
        // file stays byte-identical.
        QVERIFY(!result.ok);
        QVERIFY(result.error.contains("frames"));
        QCOMPARE(bytesOf(path), content);
    }

    void specialPathsArePassedOver()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder.mp3"));
        // A folder and a missing path both give nullopt rather than empty fields.
        QCOMPARE(TagFile::read(dir.filePath("folder.mp3")), std::nullopt);
        QCOMPARE(TagFile::read(dir.filePath("missing.mp3")), std::nullopt);

        // A pipe must not be opened: reading it would wait for a writer for ever.
        const QString pipe = dir.filePath("pipe.mp3");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QCOMPARE(TagFile::read(pipe), std::nullopt);
        // WriteTag reports a pipe and a folder with the same message as an unreadable file, but a
        // missing file gets a message of its own.
        QCOMPARE(WriteTag(true, true, NewTag, pipe).error, QStringLiteral("The file cannot be read."));
        QCOMPARE(WriteTag(true, true, NewTag, dir.filePath("folder.mp3")).error,
                 QStringLiteral("The file cannot be read."));
        // Deleted after it was added: said as it is.
        QCOMPARE(WriteTag(true, true, NewTag, dir.filePath("missing.mp3")).error,
                 QStringLiteral("The file no longer exists."));
    }

    void fileWithoutReadPermissionIsPassedOver()
    {
        if (runningAsRoot())
            QSKIP("root reads every file");
        QTemporaryDir dir;
        const QString path = dir.filePath("locked.mp3");
        QVERIFY(Mp3Fixture::writeTagged(path, OldTag));
        // Write-only permission: the file exists but cannot be opened for reading.
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
        QCOMPARE(TagFile::read(path), std::nullopt);
        QCOMPARE(WriteTag(true, true, NewTag, path).error, QStringLiteral("The file cannot be read."));
    }

    // ---- writing ----

    void writeRoundTrip_data()
    {
        QTest::addColumn<int>("startKinds"); // 0: no tags
        QTest::addColumn<bool>("writeV1");
        QTest::addColumn<bool>("writeV2");

        // Four starting states times three write choices give 12 rows; which is a bit mask, with
        // bit 1 for ID3v1 and bit 2 for ID3v2.
        for (int start : {0, int(Mp3Fixture::V1Only), int(Mp3Fixture::V2Only), int(Mp3Fixture::V1AndV2)}) {
            for (int which : {1, 2, 3}) {
                QTest::addRow("start %d, write %s", start, which == 1 ? "v1" : which == 2 ? "v2" : "both")
                    << start << bool(which & 1) << bool(which & 2);
            }
        }
    }

    void writeRoundTrip()
    {
        QFETCH(int, startKinds);
        QFETCH(bool, writeV1);
        QFETCH(bool, writeV2);

        QTemporaryDir dir;
        const QString path = dir.filePath("a.mp3");
        // Tagged starts use ID3v2.4, so the test can see the write convert the tag to 2.3.
        if (startKinds)
            QVERIFY(Mp3Fixture::writeTagged(path, OldTag, Mp3Fixture::TagKinds(startKinds), 4));
        else
            QVERIFY(Mp3Fixture::writeAudio(path));

        const TagWriteResult result = WriteTag(writeV1, writeV2, NewTag, path);
        QVERIFY2(result.ok, qPrintable(result.error));

        // The kinds act as bit flags, and V1AndV2 has both bits set.
        const bool hadV1 = startKinds & Mp3Fixture::V1Only;
        const bool hadV2 = startKinds & Mp3Fixture::V2Only;
        // An ID3v1 tag already there is kept in step with a new ID3v2 tag.
        const bool v1Written = writeV1 || (writeV2 && hadV1);
        // For example, starting from V1Only and writing only v2 puts NewTag in both tags, while
        // starting from V2Only and writing only v1 leaves OldTag in ID3v2.
        QCOMPARE(readV1(path), v1Written ? std::optional(NewTag) : hadV1 ? std::optional(OldTag) : std::nullopt);
        QCOMPARE(readV2(path), writeV2 ? std::optional(NewTag) : hadV2 ? std::optional(OldTag) : std::nullopt);
        // Any ID3v2 tag written here is saved as version 2.3.
        if (writeV2)
            QCOMPARE(id3v2MajorVersion(path), 3);
        // The audio frames must come through unchanged, and no temporary file may remain.
        QVERIFY(bytesOf(path).contains(Mp3Fixture::audioFrames()));
        QCOMPARE(leftovers(dir), QStringList{"a.mp3"});
    }

    // A track of 0 and an empty track (a lookup that found none, a cleared
    // box) both mean no track number: the old one goes from both tags.
    void emptyFieldsAreLeftOut_data()
    {
        QTest::addColumn<QString>("track");
        QTest::newRow("track 0") << "0";
        QTest::newRow("empty track") << "";
        QTest::newRow("blank track") << "  ";
    }

    void emptyFieldsAreLeftOut()
    {
        QFETCH(QString, track);
        QTemporaryDir dir;
        const QString path = dir.filePath("a.mp3");
        QVERIFY(Mp3Fixture::writeTagged(path, OldTag));
        // Only the title is set; the empty artist, album, genre and year must clear the old values
        // in both tags, not keep them.
        const TagFields sparse{"", "", "Only Title", track, "", ""};
        const TagWriteResult result = WriteTag(true, true, sparse, path);
        QVERIFY2(result.ok, qPrintable(result.error));
        const TagFields expected{"", "", "Only Title", "", "", ""};
        QCOMPARE(readV2(path), std::optional(expected));
        QCOMPARE(readV1(path), std::optional(expected));
        QCOMPARE(TagFile::read(path), std::optional(expected));
        TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
        // No TRCK frame remains at all, rather than an empty one.
        QVERIFY(file.ID3v2Tag()->frameList("TRCK").isEmpty());
    }

    void nonLatinText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("inV1");
        QTest::addColumn<int>("v2Encoding"); // 0 Latin-1, 1 UTF-16

        QTest::newRow("Latin-1 accents") << "Café Noël" << "Café Noël" << 0;
        QTest::newRow("Cyrillic") << "Кино" << "????" << 1;
        QTest::newRow("CJK") << "坂本龍一" << "????" << 1;
        QTest::newRow("mixed") << "Björk – 日本" << "Björk ? ??" << 1;
        QTest::newRow("outside the BMP") << "Emoji 🎵" << "Emoji ?" << 1; // one "?" per character
    }

    void nonLatinText()
    {
        QFETCH(QString, text);
        QFETCH(QString, inV1);
        QFETCH(int, v2Encoding);

        QTemporaryDir dir;
        const QString path = dir.filePath("a.mp3");
        QVERIFY(Mp3Fixture::writeAudio(path));
        TagFields tag = NewTag;
        tag.artist = text;
        tag.title = text;
        // Both tags are written, so the same text meets ID3v1's Latin-1 limit and ID3v2's encoding
        // chosen frame by frame.
        QVERIFY(WriteTag(true, true, tag, path));

        QCOMPARE(readV2(path)->artist, text);
        QCOMPARE(TagFile::read(path)->title, text);
        // ID3v1 gets a question mark for each character outside Latin-1.
        QCOMPARE(readV1(path)->artist, inV1);
        QCOMPARE(id3v2MajorVersion(path), 3);
        // The artist frame is Latin-1 when its text fits and UTF-16 otherwise, while the album
        // frame in the same tag is checked separately, so the encoding is chosen per frame.
        QCOMPARE(encodingOfFrame(path, "TPE1"), v2Encoding);
        QCOMPARE(encodingOfFrame(path, "TALB"), 0); // a Latin-1 text stays Latin-1
    }

    void id3v1GetsWhatFits()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.mp3");
        QVERIFY(Mp3Fixture::writeAudio(path));
        // Each field overflows ID3v1 in a different way: a 40-character artist, a track above 255,
        // a genre outside the ID3v1 list, and a full date as the year.
        const TagFields tag{QString(40, u'A'), "Album", "Title", "300", "Not A Standard Genre", "1999-05-01"};
        QVERIFY(WriteTag(true, true, tag, path));

        const std::optional<TagFields> v1 = readV1(path);
        QVERIFY(v1);
        // ID3v1 text fields hold 30 characters, so the artist is cut to its first 30.
        QCOMPARE(v1->artist, QString(30, u'A'));
        QCOMPARE(v1->track, QString()); // 300 does not fit a byte
        QCOMPARE(v1->genre, QString());

        const std::optional<TagFields> read = TagFile::read(path);
        // Reading prefers ID3v2, which holds the full values.
        QCOMPARE(read->artist, tag.artist);
        QCOMPARE(read->track, QString("300"));
        QCOMPARE(read->genre, tag.genre);
        QCOMPARE(read->year, QString("1999")); // the year frame's text, not the date
    }

    void yearAndGenreText_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("readYear");
        QTest::addColumn<QString>("v1Year");
        QTest::addColumn<QString>("genre");
        QTest::addColumn<QString>("v1Genre");

        QTest::newRow("plain year") << "1999" << "1999" << "1999" << "Rock" << "Rock";
        // A full date reads back as its year in both tags, and a lower-case genre still finds its
        // ID3v1 entry, stored in the list's own spelling.
        QTest::newRow("full date") << "1999-05-01" << "1999" << "1999" << "rock" << "Rock";
        // A two-digit year is kept in ID3v2 but left out of ID3v1.
        QTest::newRow("two digits") << "99" << "99" << "" << "Jazz" << "Jazz";
        // Free text is kept in ID3v2; neither value fits ID3v1.
        QTest::newRow("free text") << "c. 1999" << "c. 1999" << "" << "Progressive Psytrance Fusion" << "";
    }

    void yearAndGenreText()
    {
        QFETCH(QString, year);
        QFETCH(QString, readYear);
        QFETCH(QString, v1Year);
        QFETCH(QString, genre);
        QFETCH(QString, v1Genre);

        QTemporaryDir dir;
        const QString path = dir.filePath("a.mp3");
        QVERIFY(Mp3Fixture::writeAudio(path));
        TagFields tag = NewTag;
        tag.year = year;
        tag.genre = genre;
        QVERIFY(WriteTag(true, true, tag, path));

        const std::optional<TagFields> read = TagFile::read(path);
        QCOMPARE(read->year, readYear);
        // The genre reads back exactly as written, whatever ID3v1 received.
        QCOMPARE(read->genre, genre);
        QCOMPARE(readV1(path)->year, v1Year);
        QCOMPARE(readV1(path)->genre, v1Genre);
    }

    void otherFramesAreKept_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("writeV1");
        // Whether the start is 2.3 or 2.4, and whether or not ID3v1 is written too, the result is
        // a 2.3 tag with the extra frames intact.
        QTest::newRow("from 2.3") << 3 << true;
        QTest::newRow("from 2.4") << 4 << false;
    }

    void otherFramesAreKept()
    {
        QFETCH(int, version);
        QFETCH(bool, writeV1);
        QTemporaryDir dir;
        const QString path = dir.filePath("a.mp3");
        QVERIFY(Mp3Fixture::writeTagged(path, OldTag, Mp3Fixture::V1AndV2, version));
        // The extra frames are saved in the same version as the starting tag.
        addOtherFrames(path, version == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4);

        QVERIFY(WriteTag(writeV1, true, NewTag, path));
        verifyOtherFramesKept(path);
        QCOMPARE(readV2(path), std::optional(NewTag));
        QCOMPARE(id3v2MajorVersion(path), 3);
    }

    void version24FramesKeepTheTagAt24()
    {
        // Sort-order frames have no place in 2.3; rewriting must not drop them.
        QTemporaryDir dir;
        const QString path = dir.filePath("a.mp3");
        QVERIFY(Mp3Fixture::writeTagged(path, OldTag, Mp3Fixture::V2Only, 4));
        {
            TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
            auto *sortName = new TagLib::ID3v2::TextIdentificationFrame("TSOP", TagLib::String::UTF8);
            sortName->setText("Artist, Old");
            file.ID3v2Tag()->addFrame(sortName);
            QVERIFY(file.save(TagLib::MPEG::File::ID3v2, TagLib::MPEG::File::StripNone, TagLib::ID3v2::v4));
        }
        QVERIFY(WriteTag(false, true, NewTag, path));
        TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
        // A frame with no 2.3 equivalent keeps the tag at 2.4, unlike otherFramesAreKept, where
        // the tag ends at 2.3.
        QCOMPARE(file.ID3v2Tag()->header()->majorVersion(), 4u);
        QCOMPARE(fromTagLib(file.ID3v2Tag()->frameListMap()["TSOP"].front()->toString()), QString("Artist, Old"));
        QCOMPARE(readV2(path), std::optional(NewTag));
    }

    void badTrackLeavesFileUntouched_data()
    {
        QTest::addColumn<QString>("track");
        QTest::addColumn<bool>("writeV1");
        QTest::addColumn<bool>("writeV2");

        QTest::newRow("letters") << "seven" << true << true;
        // The "3/12" row fails even though only ID3v2 is requested, so the track must be a plain
        // number whichever tag is written.
        QTest::newRow("track of total") << "3/12" << false << true;
        QTest::newRow("negative") << "-1" << true << false;
        QTest::newRow("fraction") << "1.5" << true << true;
        // trackText shows the accepted limit is 2147483647.
        QTest::newRow("beyond 32 bits") << "99999999999" << true << true;
        // No tag requested at all: the call fails either for the bad track or for having nothing
        // to write.
        QTest::newRow("nothing to write") << "x" << false << false;
    }

    void badTrackLeavesFileUntouched()
    {
        QFETCH(QString, track);
        QFETCH(bool, writeV1);
        QFETCH(bool, writeV2);

        QTemporaryDir dir;
        const QString path = dir.filePath("a.mp3");
        QVERIFY(Mp3Fixture::writeTagged(path, OldTag));
        // The extra frames give the file more content, so any partial rewrite would change its
        // bytes.
        addOtherFrames(path, TagLib::ID3v2::v4);
        const QByteArray before = bytesOf(path);

        TagFields tag = NewTag;
        tag.track = track;
        const TagWriteResult result = WriteTag(writeV1, writeV2, tag, path);
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        // A rejected track must be caught before anything is written: the bytes and the folder's
        // contents stay as they were.
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(leftovers(dir), QStringList{"a.mp3"});
    }

    void trackText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number"); // -1: not a track
        QTest::newRow("plain") << "7" << 7;
        QTest::newRow("spaces around") << " 07 " << 7;
        QTest::newRow("zero") << "0" << 0;
        // Empty and blank text parse as 0, the value meaning no track number.
        QTest::newRow("empty: no track number") << "" << 0;
        QTest::newRow("blank: no track number") << " " << 0;
        QTest::newRow("largest") << "2147483647" << 2147483647;
        // One above the largest signed 32-bit int, so that is the accepted range.
        QTest::newRow("too large") << "2147483648" << -1;
        // Only digits with optional surrounding spaces are accepted; a sign or an inner space is
        // rejected.
        QTest::newRow("plus sign") << "+3" << -1;
        QTest::newRow("inner space") << "1 2" << -1;
    }

    void trackText()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        const std::optional<unsigned> parsed = TagFile::parseTrack(text);
        // nullopt is expected exactly when number is -1; otherwise the parsed value must match.
        QCOMPARE(parsed.has_value(), number >= 0);
        if (parsed)
            QCOMPARE(*parsed, unsigned(number));
    }

    void writeKeepsPermissionsAndLinks()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("real.mp3");
        const QString link = dir.filePath("link.mp3");
        QVERIFY(Mp3Fixture::writeTagged(target, OldTag));
        const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(target, permissions));
        const auto before = QFileInfo(target).permissions();
        // The write goes through a symbolic link to the real file.
        QVERIFY(QFile::link(target, link));

        QVERIFY(WriteTag(true, true, NewTag, link));

        // The link stays a link and the target keeps its mode bits, so the new content lands in
        // the target, and no extra file remains beside either.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(target).permissions(), before);
        QCOMPARE(TagFile::read(target), std::optional(NewTag));
        QCOMPARE(leftovers(dir), (QStringList{"link.mp3", "real.mp3"}));
    }

    // A tag that fits is written in place and needs no new file in the
    // folder; one that does not fit needs a copy there, and fails cleanly.
    void unwritableFolder_data()
    {
        QTest::addColumn<int>("kinds");
        QTest::addColumn<bool>("written");
        QTest::newRow("ID3v2 fits in place") << int(Mp3Fixture::V1AndV2) << true;
        QTest::newRow("no ID3v2 yet: needs a copy") << int(Mp3Fixture::V1Only) << false;
    }

    void unwritableFolder()
    {
        if (runningAsRoot())
            QSKIP("root writes into every folder");
        QFETCH(int, kinds);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString path = dir.filePath("a.mp3");
        QVERIFY(Mp3Fixture::writeTagged(path, OldTag, Mp3Fixture::TagKinds(kinds)));
        const QByteArray before = bytesOf(path);
        // The folder becomes read and search only: the file inside stays writable, but no new file
        // can be created next to it.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        const TagWriteResult result = WriteTag(true, true, NewTag, path);
        // Write permission is restored before any check, because a failed QCOMPARE returns at once
        // and the temporary folder could not be removed otherwise.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(result.ok, written);
        if (written)
            QCOMPARE(TagFile::read(path), std::optional(NewTag));
        else
            QCOMPARE(bytesOf(path), before);
        QCOMPARE(leftovers(dir), QStringList{"a.mp3"});
    }

    void readOnlyFileIsNotReplaced()
    {
        if (runningAsRoot())
            QSKIP("root writes every file");
        QTemporaryDir dir;
        const QString path = dir.filePath("a.mp3");
        QVERIFY(Mp3Fixture::writeTagged(path, OldTag));
        // The folder stays writable, so only the file's own mode stops the write.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        const QByteArray before = bytesOf(path);
        QCOMPARE(WriteTag(true, true, NewTag, path).error, QStringLiteral("The file is read-only."));
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(leftovers(dir), QStringList{"a.mp3"});
    }

    void notAnMp3IsNotWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("text.mp3");
        const QByteArray content = QByteArray("plain text, no audio\n").repeated(50);
        writeBytes(path, content);
        // A file with no audio frames is refused outright, with no copy left behind.
        QVERIFY(!WriteTag(true, true, NewTag, path));
        QCOMPARE(bytesOf(path), content);
        QCOMPARE(leftovers(dir), QStringList{"text.mp3"});
    }

    // A writer killed at any moment leaves the old or the new file whole.
    void killedWriteLeavesAWholeFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.mp3");
        // About 10 MB of audio, so a write takes long enough to be cut into.
        const int frameCount = 25000;
        // Kept so that each round can check that the file still holds the full audio unchanged.
        const QByteArray audio = Mp3Fixture::audioFrames(frameCount);
        // Resets the file before each run: old tags in both versions at 2.3, plus the extra
        // frames.
        auto freshFile = [&] {
            QVERIFY(Mp3Fixture::writeTagged(path, OldTag, Mp3Fixture::V1AndV2, 3, frameCount));
            addOtherFrames(path, TagLib::ID3v2::v3);
        };
        // Starts the writer; kills it after `delay` ms unless it is -1. Returns
        // how long the write ran.
        auto runWriter = [&](int delay) {
            QProcess writer;
            // TAG_WRITER names the writer program; it gets the file path as its only argument.
            writer.start(TAG_WRITER, {path});
            // The writer's first output marks the start of the write; a writer that never starts,
            // or stays silent for 10 seconds, gives -1.
            if (!writer.waitForStarted() || !writer.waitForReadyRead(10000))
                return qint64(-1);
            // Timing starts at that output, so the measured time and the kill delay cover the
            // write itself.
            QElapsedTimer timer;
            timer.start();
            if (delay >= 0) {
                QTest::qSleep(delay);
                writer.kill();
            }
            writer.waitForFinished();
            return timer.elapsed();
        };

        freshFile();
        // The first, unkilled run measures the full write time and checks that the writer's new
        // artist text was saved.
        const qint64 writeTime = runWriter(-1);
        QVERIFY(writeTime >= 0);
        QCOMPARE(TagFile::read(path)->artist, QString("Новый исполнитель"));

        int killedOld = 0;
        int killedNew = 0;
        for (int round = 0; round < 16; ++round) {
            freshFile();
            // The delay is drawn from 0 to writeTime inclusive, so kills land anywhere from the
            // very start of the write to its end.
            runWriter(QRandomGenerator::global()->bounded(int(writeTime) + 1));

            const std::optional<TagFields> read = TagFile::read(path);
            // After every kill the file must still read as an MP3, hold all the audio and keep the
            // extra frames.
            QVERIFY2(read, "the file no longer reads as an MP3");
            QVERIFY(bytesOf(path).contains(audio));
            verifyOtherFramesKept(path);
            // The album is either wholly old or the writer's new text; any other value fails the
            // comparison below.
            if (read->album == OldTag.album) {
                ++killedOld;
            } else {
                QCOMPARE(read->album, QString("新しいアルバム"));
                ++killedNew;
            }
            const QStringList names = leftovers(dir);
            QVERIFY(names.contains("a.mp3"));
            for (const QString &name : names) // a killed writer may leave its hidden copy behind
                QVERIFY2(name == "a.mp3" || name.startsWith(".a.mp3."), qPrintable(name));
        }
        // Both counts are only printed, not checked, since which side a kill lands on varies from
        // run to run.
        qDebug("killed writes: %d left the old tag, %d the new one (write takes %lld ms)",
               killedOld, killedNew, writeTime);
    }
};

// Runs the tests without a GUI application; the moc include supplies the meta-object code for the
// Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TestTagFile)
#include "test_tag_file.moc"
