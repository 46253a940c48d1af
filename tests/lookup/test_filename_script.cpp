// The shipped FileName script: tags read from file and folder names alone.

#include "ShippedScriptRun.h"

#include <QTest>

// Data-driven test of the shipped FileName script, with one ShippedScriptRun for every row. Each
// row passes a path and the current tag's artist, album and title. It checks either the six fields
// the script returns or, when nothing is found, the status text.
class FileNameScriptTest : public QObject
{
    Q_OBJECT

private slots:
    void readsTheName_data();
    void readsTheName();

private:
    // Built with the script's file name and an empty settings map. It is a member, so it is
    // created once with the test object and serves every data row of readsTheName.
    ShippedScriptRun m_run{"FileName.als", {}};
};

// A field the name does not give is Null: the tag keeps it.
const QString N = QStringLiteral("<none>");

// The tag columns go to lookUp as the file's current tag. The last column lists the expected
// fields in the order artist, album, title, track, genre, year, with N where the script must leave
// a field Null.
void FileNameScriptTest::readsTheName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("tagArtist");
    QTest::addColumn<QString>("tagAlbum");
    QTest::addColumn<QString>("tagTitle");
    QTest::addColumn<bool>("found");
    // Artist, album, title, track, genre, year
    QTest::addColumn<QStringList>("fields");

    // The leading "07" comes back as track "7", so the script drops leading zeros. The two folders
    // above the file give album and artist.
    QTest::newRow("Artist/Album/07 - Title")
        << "/home/u/Music/Daft Punk/Discovery/07 - Superheroes.mp3" << "" << "" << QString() << true
        << QStringList{"Daft Punk", "Discovery", "Superheroes", "7", N, N};
    QTest::newRow("Artist/Album/07 Title")
        << "/home/u/Music/Daft Punk/Discovery/07 Superheroes.mp3" << "" << "" << QString() << true
        << QStringList{"Daft Punk", "Discovery", "Superheroes", "7", N, N};
    QTest::newRow("Artist/Album/07. Title")
        << "/m/Daft Punk/Discovery/07. Superheroes.mp3" << "" << "" << QString() << true
        << QStringList{"Daft Punk", "Discovery", "Superheroes", "7", N, N};
    // The "07 - Artist - Title" form takes the artist from the name itself. The unrelated folder
    // above gives no album, so album stays N.
    QTest::newRow("07 - Artist - Title in an unrelated folder")
        << "/home/u/Downloads/07 - Lou Doillon - Where To Start.mp3" << "" << "" << QString() << true
        << QStringList{"Lou Doillon", N, "Where To Start", "7", N, N};
    // The same file name under Artist/Album folders keeps the artist from the name and takes the
    // album from the parent folder.
    QTest::newRow("07 - Artist - Title under Artist/Album")
        << "/m/Lou Doillon/Lay Low/07 - Lou Doillon - Where To Start.mp3" << "" << "" << QString() << true
        << QStringList{"Lou Doillon", "Lay Low", "Where To Start", "7", N, N};
    // The number can also stand between artist and title. Here "01" becomes track "1".
    QTest::newRow("Artist - 01 - Title")
        << "/m/Dua Lipa - 01 - Genesis.mp3" << "" << "" << QString() << true
        << QStringList{"Dua Lipa", N, "Genesis", "1", N, N};
    // With no number in the name, track stays N. The parenthesised part stays in the title rather
    // than being split off.
    QTest::newRow("Artist - Title")
        << "/m/Dua Lipa - Blow Your Mind (Mwah).mp3" << "" << "" << QString() << true
        << QStringList{"Dua Lipa", N, "Blow Your Mind (Mwah)", N, N, N};
    QTest::newRow("feat. kept in the title")
        << "/m/03 - Calvin Harris - This Is What You Came For (feat. Rihanna).mp3" << "" << "" << QString() << true
        << QStringList{"Calvin Harris", N, "This Is What You Came For (feat. Rihanna)", "3", N, N};
    // With no spaces in the name, underscores act as spaces, so "_-_" becomes the " - " separator.
    QTest::newRow("underscores")
        << "/m/Lou_Doillon_-_Where_To_Start.mp3" << "" << "" << QString() << true
        << QStringList{"Lou Doillon", N, "Where To Start", N, N, N};
    // Dots act as spaces the same way when the name has no spaces. Compare the next row, where
    // they are kept.
    QTest::newRow("dots as spaces")
        << "/m/Daft.Punk.-.One.More.Time.mp3" << "" << "" << QString() << true
        << QStringList{"Daft Punk", N, "One More Time", N, N, N};
    // Because this name already has spaces, the dots in the artist are kept as written.
    QTest::newRow("dots in a spaced name stay")
        << "/m/R.E.M. - Losing My Religion.mp3" << "" << "" << QString() << true
        << QStringList{"R.E.M.", N, "Losing My Religion", N, N, N};
    // From "1-07", only 7 is taken as the track. The folder "Artist - Album (Year)" is split into
    // artist, album and year 1979.
    QTest::newRow("disc-track 1-07 under Artist - Album (Year)")
        << "/m/Pink Floyd - The Wall (1979)/1-07 Another Brick in the Wall.mp3" << "" << "" << QString() << true
        << QStringList{"Pink Floyd", "The Wall", "Another Brick in the Wall", "7", N, "1979"};
    // A year in square brackets in the folder name is read the same way as one in parentheses.
    QTest::newRow("Artist - Album [Year] folder, 07 - Title")
        << "/m/Pink Floyd - The Wall [1979]/07 - Another Brick in the Wall.mp3" << "" << "" << QString() << true
        << QStringList{"Pink Floyd", "The Wall", "Another Brick in the Wall", "7", N, "1979"};
    // A number after the " - " separator belongs to the title, so track stays N and the title
    // keeps "99".
    QTest::newRow("number that is a title")
        << "/m/Jay-Z - 99 Problems.mp3" << "" << "" << QString() << true
        << QStringList{"Jay-Z", N, "99 Problems", N, N, N};
    // Non-Latin names go through the same Artist/Album/NN - Title pattern.
    QTest::newRow("non-Latin names")
        << QString::fromUtf8("/m/Кино/Группа крови/01 - Группа крови.mp3") << "" << "" << QString() << true
        << QStringList{QString::fromUtf8("Кино"), QString::fromUtf8("Группа крови"),
                       QString::fromUtf8("Группа крови"), "1", N, N};
    // The tag already has artist and album, and folder "x" gives nothing. Only title and track
    // come back, while artist and album stay N so the tag keeps its values.
    QTest::newRow("title only: the tag's artist and album stay")
        << "/m/x/04 Holiday.mp3" << "Madonna" << "Madonna" << QString() << true
        << QStringList{N, N, "Holiday", "4", N, N};
    // "Track 07" matches no pattern, so found is false and the status must carry the not-found
    // text checked in readsTheName.
    QTest::newRow("a name without a pattern: not found")
        << "/m/x/Track 07.mp3" << "" << "" << QString() << false << QStringList();
    // A tag that is complete: Кино / Группа крови, track 1, 1988.
    const QString kino = QString::fromUtf8("Кино");
    // These two values form a complete current tag, used by the following rows as artist and
    // title.
    const QString krovi = QString::fromUtf8("Группа крови");
    // A bare name equal to the tag's artist adds nothing the tag lacks, so the lookup counts as
    // not found.
    QTest::newRow("bare name under a complete tag: not found")
        << QString::fromUtf8("/m/Кино.mp3") << kino << "" << krovi << false << QStringList();
    // A different spelling of values the tag already holds is not taken as new, so this is also
    // not found.
    QTest::newRow("the name's other spelling does not replace the tag's: not found")
        << "/m/Kino - Gruppa krovi.mp3" << kino << "" << krovi << false << QStringList();
    // The tag has artist, album and title, so only the track from "01" is returned and all other
    // fields stay N.
    QTest::newRow("only the track is new")
        << QString::fromUtf8("/m/Кино/Группа крови/01 - Группа крови.mp3") << kino << krovi << krovi << true
        << QStringList{N, N, N, "1", N, N};
    // The tag already holds the title, so only the artist is returned even though the name also
    // carries the title.
    QTest::newRow("only the artist is lacking")
        << "/m/Dua Lipa - Blow Your Mind (Mwah).mp3" << "" << "" << "Blow Your Mind (Mwah)" << true
        << QStringList{"Dua Lipa", N, N, N, N, N};
    // A name that is only a number gives no artist or title, so it is not found.
    QTest::newRow("bare number: not found") << "/m/07.mp3" << "" << "" << QString() << false << QStringList();
}

// Runs the script on one row. On a miss, the check requires one fixed status phrase for every
// not-found row, and on failure QVERIFY2 prints the actual status.
void FileNameScriptTest::readsTheName()
{
    QFETCH(QString, path);
    QFETCH(QString, tagArtist);
    QFETCH(QString, tagAlbum);
    QFETCH(QString, tagTitle);
    QFETCH(bool, found);
    QFETCH(QStringList, fields);

    const ScriptResult result = m_run.lookUp(path, tagArtist, tagAlbum, tagTitle);
    QCOMPARE(result.found, found);
    if (found)
        QCOMPARE(fieldsOf(result), fields);
    else
        QVERIFY2(m_run.status().contains("gives nothing the tag lacks"), qPrintable(m_run.status()));
}

QTEST_MAIN(FileNameScriptTest)
#include "test_filename_script.moc"
