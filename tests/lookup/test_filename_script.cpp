// The shipped FileName script: tags read from file and folder names alone.

#include "ShippedScriptRun.h"

#include <QTest>

class FileNameScriptTest : public QObject
{
    Q_OBJECT

private slots:
    void readsTheName_data();
    void readsTheName();

private:
    ShippedScriptRun m_run{"FileName.als", {}};
};

void FileNameScriptTest::readsTheName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("tagArtist");
    QTest::addColumn<QString>("tagAlbum");
    QTest::addColumn<bool>("found");
    // Artist, album, title, track, genre, year
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("Artist/Album/07 - Title")
        << "/home/u/Music/Daft Punk/Discovery/07 - Superheroes.mp3" << "" << "" << true
        << QStringList{"Daft Punk", "Discovery", "Superheroes", "7", "", ""};
    QTest::newRow("Artist/Album/07 Title")
        << "/home/u/Music/Daft Punk/Discovery/07 Superheroes.mp3" << "" << "" << true
        << QStringList{"Daft Punk", "Discovery", "Superheroes", "7", "", ""};
    QTest::newRow("Artist/Album/07. Title")
        << "/m/Daft Punk/Discovery/07. Superheroes.mp3" << "" << "" << true
        << QStringList{"Daft Punk", "Discovery", "Superheroes", "7", "", ""};
    QTest::newRow("07 - Artist - Title in an unrelated folder")
        << "/home/u/Downloads/07 - Lou Doillon - Where To Start.mp3" << "" << "" << true
        << QStringList{"Lou Doillon", "", "Where To Start", "7", "", ""};
    QTest::newRow("07 - Artist - Title under Artist/Album")
        << "/m/Lou Doillon/Lay Low/07 - Lou Doillon - Where To Start.mp3" << "" << "" << true
        << QStringList{"Lou Doillon", "Lay Low", "Where To Start", "7", "", ""};
    QTest::newRow("Artist - 01 - Title")
        << "/m/Dua Lipa - 01 - Genesis.mp3" << "" << "" << true
        << QStringList{"Dua Lipa", "", "Genesis", "1", "", ""};
    QTest::newRow("Artist - Title")
        << "/m/Dua Lipa - Blow Your Mind (Mwah).mp3" << "" << "" << true
        << QStringList{"Dua Lipa", "", "Blow Your Mind (Mwah)", "", "", ""};
    QTest::newRow("feat. kept in the title")
        << "/m/03 - Calvin Harris - This Is What You Came For (feat. Rihanna).mp3" << "" << "" << true
        << QStringList{"Calvin Harris", "", "This Is What You Came For (feat. Rihanna)", "3", "", ""};
    QTest::newRow("underscores")
        << "/m/Lou_Doillon_-_Where_To_Start.mp3" << "" << "" << true
        << QStringList{"Lou Doillon", "", "Where To Start", "", "", ""};
    QTest::newRow("dots as spaces")
        << "/m/Daft.Punk.-.One.More.Time.mp3" << "" << "" << true
        << QStringList{"Daft Punk", "", "One More Time", "", "", ""};
    QTest::newRow("dots in a spaced name stay")
        << "/m/R.E.M. - Losing My Religion.mp3" << "" << "" << true
        << QStringList{"R.E.M.", "", "Losing My Religion", "", "", ""};
    QTest::newRow("disc-track 1-07 under Artist - Album (Year)")
        << "/m/Pink Floyd - The Wall (1979)/1-07 Another Brick in the Wall.mp3" << "" << "" << true
        << QStringList{"Pink Floyd", "The Wall", "Another Brick in the Wall", "7", "", "1979"};
    QTest::newRow("Artist - Album [Year] folder, 07 - Title")
        << "/m/Pink Floyd - The Wall [1979]/07 - Another Brick in the Wall.mp3" << "" << "" << true
        << QStringList{"Pink Floyd", "The Wall", "Another Brick in the Wall", "7", "", "1979"};
    QTest::newRow("number that is a title")
        << "/m/Jay-Z - 99 Problems.mp3" << "" << "" << true
        << QStringList{"Jay-Z", "", "99 Problems", "", "", ""};
    QTest::newRow("non-Latin names")
        << QString::fromUtf8("/m/Кино/Группа крови/01 - Группа крови.mp3") << "" << "" << true
        << QStringList{QString::fromUtf8("Кино"), QString::fromUtf8("Группа крови"),
                       QString::fromUtf8("Группа крови"), "1", "", ""};
    QTest::newRow("title only: the tag's artist and album complete it")
        << "/m/x/04 Holiday.mp3" << "Madonna" << "Madonna" << true
        << QStringList{"Madonna", "Madonna", "Holiday", "4", "", ""};
    QTest::newRow("title only and no artist: not found")
        << "/m/x/Track 07.mp3" << "" << "" << false << QStringList();
    QTest::newRow("bare number: not found") << "/m/07.mp3" << "" << "" << false << QStringList();
}

void FileNameScriptTest::readsTheName()
{
    QFETCH(QString, path);
    QFETCH(QString, tagArtist);
    QFETCH(QString, tagAlbum);
    QFETCH(bool, found);
    QFETCH(QStringList, fields);

    const ScriptResult result = m_run.lookUp(path, tagArtist, tagAlbum, QString());
    QCOMPARE(result.found, found);
    if (found)
        QCOMPARE(fieldsOf(result), fields);
}

QTEST_MAIN(FileNameScriptTest)
#include "test_filename_script.moc"
