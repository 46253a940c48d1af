/*
 * Table-driven checks of CleanName and NumberedName. Each data function lists inputs and expected
 * outputs, and the matching test runs the function and compares. The expected values show how
 * CleanName works on a file name, or on a folder path when isPath is set: it turns forbidden and
 * control characters into spaces, trims the ends, and fails on names that end up empty or only
 * dots. They also show overlong names cut to a UTF-8 byte limit without splitting a character, and
 * NumberedName putting " (n)" before the extension while shortening the stem to fit.
 */
#include "naming/CleanName.h"
#include "naming/NameFitting.h"

#include <QTest>

// An empty `expected` means CleanName must fail.
class TestCleanName : public QObject
{
    Q_OBJECT
private slots:
    void cleans_data();
    void cleans();
    void shortensOverlongNames_data();
    void shortensOverlongNames();
    void numberedNames_data();
    void numberedNames();
};

void TestCleanName::cleans_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isPath");
    QTest::addColumn<QString>("expected");

    const bool path = true;
    const bool name = false;

    // Each forbidden character becomes one space rather than being dropped, while runs of spaces
    // already in a name are left as they are.
    QTest::newRow("question mark before extension") << "07 Why?.mp3" << name << "07 Why .mp3";
    QTest::newRow("leading space removed") << " Song.mp3" << name << "Song.mp3";
    QTest::newRow("all eight in a name") << "a/b:c*d?e\"f<g>h|i.mp3" << name << "a b c d e f g h i.mp3";
    QTest::newRow("backslash in a name") << "AC\\DC.mp3" << name << "AC DC.mp3";
    QTest::newRow("runs of spaces kept") << "a  b.mp3" << name << "a  b.mp3";
    // Control characters, NUL included, become spaces just like forbidden ones.
    QTest::newRow("control characters in a name") << QString("a\nb\tc") + QChar(0) + "d.mp3" << name << "a b c d.mp3";
    // Cleaning gives three spaces and trimming leaves an empty name, which fails.
    QTest::newRow("only spaces around a forbidden name") << " ?? " << name << "";
    QTest::newRow("empty name") << "" << name << "";
    QTest::newRow("name of dots") << ".." << name << "";
    QTest::newRow("name of one dot") << " . " << name << "";
    // A leading dot is kept, so hidden names survive cleaning.
    QTest::newRow("hidden name written as such") << ".folder.png" << name << ".folder.png";

    // In a path the slash separates folders and is kept; every other forbidden character is still
    // replaced within each folder name.
    QTest::newRow("colon in a folder") << "/music/a:b/" << path << "/music/a b/";
    QTest::newRow("slash stays in a path") << "/music/a/b/" << path << "/music/a/b/";
    QTest::newRow("backslash is no separator") << "/music/AC\\DC/" << path << "/music/AC DC/";
    // Only the ends of the whole text are trimmed, so a space left inside a folder name just
    // before its slash stays.
    QTest::newRow("space before separator stays") << "/music/Why?/" << path << "/music/Why /";
    QTest::newRow("spaces at both ends") << "  /music/x/  " << path << "/music/x/";
    // A leading "~/", "./" or "../" is kept as a starting point rather than cleaned as a folder
    // name.
    QTest::newRow("home folder root kept") << "~/Music/a|b/" << path << "~/Music/a b/";
    QTest::newRow("home folder alone") << "~/" << path << "~/";
    QTest::newRow("current folder alone") << "./" << path << "./";
    QTest::newRow("parent folder kept") << "../x/" << path << "../x/";
    QTest::newRow("control character in a path") << "/music/a\nb/" << path << "/music/a b/";
    // A path with no folder name, or with a blank or wholly forbidden folder name, fails.
    QTest::newRow("root alone fails") << "/" << path << "";
    QTest::newRow("empty path fails") << "" << path << "";
    QTest::newRow("double separator fails") << "//" << path << "";
    QTest::newRow("blank folder names fail") << "/ / /" << path << "";
    QTest::newRow("only forbidden characters fail") << "/?*:/" << path << "";
    QTest::newRow("spaces only fail") << "   " << path << "";
}

void TestCleanName::cleans()
{
    QFETCH(QString, text);
    QFETCH(bool, isPath);
    QFETCH(QString, expected);

    const NameResult result = CleanName(text, isPath);
    if (expected.isEmpty()) {
        QVERIFY2(!result.ok(), qPrintable(result.value));
        QVERIFY(!result.error.isEmpty());
    } else {
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.value, expected);
    }
}

void TestCleanName::shortensOverlongNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isPath");
    QTest::addColumn<QString>("expected");

    const QString acute = QString::fromUtf8("e\u0301");   // one character, three bytes
    const QString emoji = QString::fromUtf8("\U0001F600"); // a surrogate pair, four bytes
    const QString eAcute = QString::fromUtf8("\u00e9");    // two bytes

    // 300 letters are cut to 251, so with the four bytes of ".mp3" the name is 255 bytes.
    QTest::newRow("ascii keeps extension") << QString(300, u'a') + ".mp3" << false
                                           << QString(251, u'a') + ".mp3";
    QTest::newRow("exact limit untouched") << QString(251, u'a') + ".mp3" << false
                                           << QString(251, u'a') + ".mp3";
    // Two bytes each: 125 letters make 250 + 4 = 254 bytes, whereas 126 would make 256.
    QTest::newRow("two-byte letters") << eAcute.repeated(200) + ".mp3" << false
                                      << eAcute.repeated(125) + ".mp3";
    // Three bytes per letter with its accent: 83 give 249 + 4 = 253, and the cut falls between
    // letters, never between a letter and its mark.
    QTest::newRow("accent stays with its letter") << acute.repeated(100) + ".mp3" << false
                                                  << acute.repeated(83) + ".mp3";
    // Four bytes each: 62 make 248 + 4 = 252, while 63 would pass 255.
    QTest::newRow("surrogate pair never split") << emoji.repeated(100) + ".mp3" << false
                                                << emoji.repeated(62) + ".mp3";
    // The cut keeps the 250 letters and the space, 251 bytes; the trailing space is then trimmed.
    QTest::newRow("no space left at the cut") << QString(250, u'a') + " bcdef.mp3" << false
                                              << QString(250, u'a') + ".mp3";
    // A folder name keeps no extension, so it is cut to the full 255 bytes.
    QTest::newRow("folder name shortened") << "/music/" + QString(300, u'b') + "/x/" << true
                                           << "/music/" + QString(255, u'b') + "/x/";
    // A letter with 300 accents is one character of 601 bytes; combining
    // marks with no letter before them also make one character.
    const QString longCharacter = "a" + QString(300, QChar(0x0301));
    const QString onlyMarks = QString(200, QChar(0x0301));
    // A single character too long to fit at all becomes "_", so the folder level survives instead
    // of becoming an empty name.
    QTest::newRow("one character past the limit keeps its level") << "~/" + longCharacter + "/" << true << "~/_/";
    QTest::newRow("folder of combining marks keeps its level") << "/m/" + onlyMarks + "/x/" << true << "/m/_/x/";
    QTest::newRow("short folder of combining marks untouched") << "/m/" + onlyMarks.left(3) + "/" << true
                                                               << "/m/" + onlyMarks.left(3) + "/";
    // Cutting before the long character leaves ". ", which trims to "."; a leading underscore
    // makes it a usable name, and two dots work the same way.
    QTest::newRow("folder cut to one dot") << "/m/. " + longCharacter + "/" << true << "/m/_./";
    QTest::newRow("folder cut to two dots") << "/m/.. " + longCharacter + "/" << true << "/m/_../";
    // Only spaces remain after the cut, and they trim to nothing, so "_" alone takes their place.
    QTest::newRow("folder cut to spaces") << "/m/   " + longCharacter + "/x/" << true << "/m/_/x/";
    QTest::newRow("file name of one long character") << longCharacter + ".mp3" << false << "_.mp3";
    QTest::newRow("file name of combining marks") << onlyMarks << false << "_";
    QTest::newRow("file name cut to one dot") << ". " + longCharacter << false << "_.";
    QTest::newRow("file name cut to two dots") << ".. " + longCharacter << false << "_..";
    QTest::newRow("folder name keeps no extension") << "/m/" + QString(300, u'b') + ".x/" << true
                                                    << "/m/" + QString(255, u'b') + "/";
}

void TestCleanName::shortensOverlongNames()
{
    QFETCH(QString, text);
    QFETCH(bool, isPath);
    QFETCH(QString, expected);

    const NameResult result = CleanName(text, isPath);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.value, expected);
    // Every folder or file name in the result must fit the limit; the empty parts split off at the
    // leading and trailing slashes count as 0 bytes.
    for (const QString &name : result.value.split(u'/'))
        QVERIFY(Utf8Length(name) <= NameByteLimit);
}

void TestCleanName::numberedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected");

    QTest::newRow("before the extension") << "01 Song.mp3" << 2 << "01 Song (2).mp3";
    QTest::newRow("without extension") << "Song" << 3 << "Song (3)";
    // A name starting with a dot and containing no other dot counts as having no extension.
    QTest::newRow("hidden name") << ".folder" << 2 << ".folder (2)";
    // The stem is 249 bytes and cannot be cut inside its one character; adding " (2)" would pass
    // the limit, so the stem becomes "_".
    QTest::newRow("stem of one long character") << "a" + QString(124, QChar(0x0301)) + ".mp3" << 2 << "_ (2).mp3";
    // " (12)" is five bytes: 246 + 5 + 4 = 255.
    QTest::newRow("long name shortened to fit") << QString(251, u'a') + ".mp3" << 12
                                                << QString(246, u'a') + " (12).mp3";
}

void TestCleanName::numberedNames()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QFETCH(QString, expected);

    QCOMPARE(NumberedName(name, number), expected);
    // Besides matching, every numbered name must fit the byte limit.
    QVERIFY(Utf8Length(NumberedName(name, number)) <= NameByteLimit);
}

// Runs without creating any application object, since these functions need none.
QTEST_APPLESS_MAIN(TestCleanName)
#include "test_clean_name.moc"
