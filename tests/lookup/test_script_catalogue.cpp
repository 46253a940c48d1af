// The catalogue of lookup scripts: listing, the insertion rule of saved
// positions, icons, unreadable files, the user's folder.

#include "lookup/ScriptCatalogue.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates or truncates the file at path and writes the bytes. A failed open makes QVERIFY record
// the failure and return from this helper only, so the calling test carries on and fails at its
// own checks.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Saves a 16 by 16 ARGB image as an ICO file. rowsKeepSourceAndIcon reads that size back, so the
// two must change together. The failure message names the path.
void writeIcon(const QString &path)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY2(image.save(path, "ICO"), qPrintable(path));
}

// Reduces catalogue rows to their names in row order, so that one QCOMPARE checks a whole
// ordering.
QStringList namesOf(const QList<CatalogueScript> &rows)
{
    QStringList names;
    for (const CatalogueScript &row : rows)
        names.append(row.name);
    return names;
}

} // namespace

// Each *_data slot supplies the rows for the slot of the same name without the suffix. QTest runs
// the slots in the order they are declared.
class ScriptCatalogueTest : public QObject
{
    Q_OBJECT

private slots:
    void savedOrder_data();
    void savedOrder();
    void positionsThatAreNotRowNumbers_data();
    void positionsThatAreNotRowNumbers();
    void rowsKeepSourceAndIcon();
    void namesAreTrimmedAndFilesListedByName();
    void unreadableScriptsAndIcons();
    void userFolderTakesThePlaceOfShippedScript();
    void sourceEncoding_data();
    void sourceEncoding();
};

// Scripts A, B, C are met in this order; `icons` says which have an icon;
// `positions` gives the saved position of each ("" for none).
void ScriptCatalogueTest::savedOrder_data()
{
    QTest::addColumn<QString>("icons");
    QTest::addColumn<QStringList>("positions");
    QTest::addColumn<QStringList>("expected");

    // Positions 3, 2, 1 belong to A, B, C, so sorting by position ascending gives C (1), B (2), A
    // (3).
    QTest::newRow("3 2 1 gives C B A") << "ABC" << QStringList{"3", "2", "1"} << QStringList{"C", "B", "A"};
    QTest::newRow("2 1 3 kept") << "ABC" << QStringList{"2", "1", "3"} << QStringList{"B", "A", "C"};
    QTest::newRow("no positions: listing order") << "ABC" << QStringList{"", "", ""} << QStringList{"A", "B", "C"};
    // Positions are not row numbers: 9, 1, 7 sort as B (1), C (7), A (9), and only their relative
    // order counts.
    QTest::newRow("gaps keep the order") << "ABC" << QStringList{"9", "1", "7"} << QStringList{"B", "C", "A"};
    // Only B has a saved position, so it comes first. A and C, which have none, follow in the
    // order they were met.
    QTest::newRow("new scripts last, as met") << "ABC" << QStringList{"", "1", ""} << QStringList{"B", "A", "C"};
    // A and C both hold 2. B comes first, then A before C, because a tie keeps the order in which
    // the scripts were met.
    QTest::newRow("same position: as met") << "ABC" << QStringList{"2", "1", "2"} << QStringList{"B", "A", "C"};
    QTest::newRow("icon or not alike") << "AC" << QStringList{"2", "1", "3"} << QStringList{"B", "A", "C"};
    QTest::newRow("no icons at all") << "" << QStringList{"3", "2", "1"} << QStringList{"C", "B", "A"};
}

// The lambda returns an empty string both for a script stored with "" and for any name missing
// from the hash, so "no position" looks the same either way.
void ScriptCatalogueTest::savedOrder()
{
    QFETCH(QString, icons);
    QFETCH(QStringList, positions);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QHash<QString, QString> saved;
    const QStringList names{"A", "B", "C"};
    for (int i = 0; i < names.size(); ++i) {
        // Each script gets a one-line source. Only the letters named in icons get an .ico file
        // beside their .als.
        writeFile(dir.filePath(names[i] + ".als"), "' " + names[i].toUtf8());
        if (icons.contains(names[i]))
            writeIcon(dir.filePath(names[i] + ".ico"));
        saved.insert(names[i], positions[i]);
    }

    // Folders are passed with a trailing slash. build calls the lambda once per script name to get
    // the stored text of its position.
    const auto rows = ScriptCatalogue::build(ScriptCatalogue::listScriptFiles({dir.path() + "/"}),
                                             [&](const QString &name) { return saved.value(name); });
    QCOMPARE(namesOf(rows), expected);
}

void ScriptCatalogueTest::positionsThatAreNotRowNumbers_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected"); // 0: none

    QTest::newRow("1") << "1" << 1;
    QTest::newRow("12") << "12" << 12;
    QTest::newRow("spaces") << " 2 " << 2;
    // Zero gives no position: a valid position starts at 1.
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("negative") << "-3" << 0;
    // Only whole numbers count, so a fraction gives none rather than being rounded down to 2.
    QTest::newRow("fraction") << "2.5" << 0;
    QTest::newRow("text") << "first" << 0;
    QTest::newRow("empty") << "" << 0;
    // A value too large for an int gives no position rather than a wrapped or clamped number.
    QTest::newRow("huge") << "99999999999999999999" << 0;
}

void ScriptCatalogueTest::positionsThatAreNotRowNumbers()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);
    // parsePosition returns an optional. value_or(0) maps "none" to 0, which is why the expected
    // column uses 0 for none.
    QCOMPARE(ScriptCatalogue::parsePosition(stored).value_or(0), expected);
}

void ScriptCatalogueTest::rowsKeepSourceAndIcon()
{
    QTemporaryDir dir;
    // CRLF line ends are included to show that the source comes back byte for byte, not
    // normalised.
    const QByteArray source = "Function GetTagInfo(a, b, c, d)\r\nEnd Function\r\n";
    writeFile(dir.filePath("Site.als"), source);
    writeIcon(dir.filePath("Site.ico"));
    writeFile(dir.filePath("Plain.als"), "' plain");

    // No position lookup is given, and the rows come out in file-name order: Plain before Site.
    const auto rows = ScriptCatalogue::build(ScriptCatalogue::listScriptFiles({dir.path() + "/"}), {});
    QCOMPARE(namesOf(rows), (QStringList{"Plain", "Site"}));
    // The source is plain ASCII, so reading it as Latin-1 gives the same text that decodeSource
    // should produce.
    QCOMPARE(rows[1].source, QString::fromLatin1(source));
    QVERIFY(rows[1].hasIconFile);
    QCOMPARE(rows[1].icon.size(), QSize(16, 16));
    QVERIFY(!rows[0].hasIconFile);
    QVERIFY(rows[0].icon.isNull());
    // basePath is the folder path joined to the script name, without any extension.
    QCOMPARE(rows[1].basePath, dir.filePath("Site"));
}

void ScriptCatalogueTest::namesAreTrimmedAndFilesListedByName()
{
    QTemporaryDir dir;
    // A name with leading and trailing spaces checks that the listed name is trimmed to "Spaced
    // Site".
    writeFile(dir.filePath("  Spaced Site .als"), "'");
    writeFile(dir.filePath("beta.als"), "'");
    // An upper-case .ALS extension is still listed. notes.txt and the directory named folder.als
    // below are expected to be left out.
    writeFile(dir.filePath("Alpha.ALS"), "'");
    writeFile(dir.filePath("notes.txt"), "");
    QDir(dir.path()).mkdir("folder.als");
    writeIcon(dir.filePath("  Spaced Site .ico"));

    QStringList asked;
    const auto rows = ScriptCatalogue::build(ScriptCatalogue::listScriptFiles({dir.path() + "/"}),
                                             [&](const QString &name) {
                                                 asked.append(name);
                                                 return QString("1");
                                             });
    // Every script gets position "1", so the tie keeps listing order. The listing puts the
    // space-led file name first, then Alpha, then beta.
    QCOMPARE(namesOf(rows), (QStringList{"Spaced Site", "Alpha", "beta"}));
    // The lookup is asked once per script, with the trimmed name, in listing order.
    QCOMPARE(asked, (QStringList{"Spaced Site", "Alpha", "beta"}));
}

void ScriptCatalogueTest::unreadableScriptsAndIcons()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("Locked.als"), "'");
    // Clearing every permission makes Locked.als unreadable for a normal user. The expected list
    // then leaves it out.
    QFile::setPermissions(dir.filePath("Locked.als"), QFileDevice::Permissions());
    writeFile(dir.filePath("BadIcon.als"), "'");
    // An .ico file that holds no image still counts as an icon file (hasIconFile), but its icon
    // stays null.
    writeFile(dir.filePath("BadIcon.ico"), "this is no picture");
    writeFile(dir.filePath("Good.als"), "'");
    writeIcon(dir.filePath("Good.ico"));

    const QHash<QString, QString> saved{{"BadIcon", "2"}, {"Good", "1"}};
    const auto rows = ScriptCatalogue::build(ScriptCatalogue::listScriptFiles({dir.path() + "/"}),
                                             [&](const QString &name) { return saved.value(name); });
    // Running as root reads any file; then the locked script is simply listed.
    QStringList names = namesOf(rows);
    names.removeAll("Locked");
    // Good holds position 1 and BadIcon holds 2, so Good comes first.
    QCOMPARE(names, (QStringList{"Good", "BadIcon"}));
    const auto badIcon = std::find_if(rows.begin(), rows.end(), [](auto &r) { return r.name == "BadIcon"; });
    QVERIFY(badIcon->hasIconFile);
    QVERIFY(badIcon->icon.isNull());
}

void ScriptCatalogueTest::userFolderTakesThePlaceOfShippedScript()
{
    QTemporaryDir shipped;
    QTemporaryDir own;
    writeFile(shipped.filePath("MusicBrainz.als"), "' shipped");
    writeFile(shipped.filePath("Other.als"), "' other");
    writeFile(own.filePath("MusicBrainz.als"), "' mine");
    writeFile(own.filePath("Extra.als"), "' extra");

    // The second folder's file of the same name takes the place of the first folder's file. The
    // folder that does not exist is passed over without failing the listing.
    const auto rows = ScriptCatalogue::build(
        ScriptCatalogue::listScriptFiles({shipped.path() + "/", own.path() + "/", "/no/such/folder/"}), {});
    // The replaced script keeps its row among the first folder's files. Extra, found only in the
    // second folder, comes after them.
    QCOMPARE(namesOf(rows), (QStringList{"MusicBrainz", "Other", "Extra"}));
    QCOMPARE(rows[0].source, QString("' mine"));
}

void ScriptCatalogueTest::sourceEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ascii") << QByteArray("x = 1\r\n") << QString("x = 1\r\n");
    QTest::newRow("utf-8") << QByteArray("s = \"Beyonc\xc3\xa9\"") << QString::fromUtf8("s = \"Beyonc\xc3\xa9\"");
    // A leading UTF-8 byte-order mark is dropped from the text.
    QTest::newRow("utf-8 with mark") << QByteArray("\xef\xbb\xbfx") << QString("x");
    // The expected text is spelled in UTF-8 escapes, so the comparison is between decoded
    // characters, not bytes.
    QTest::newRow("windows-1252") << QByteArray("s = \"Beyonc\xe9 \x80\"")
                                  << QString::fromUtf8("s = \"Beyonc\xc3\xa9 \xe2\x82\xac\"");
}

void ScriptCatalogueTest::sourceEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // decodeSource is given raw bytes directly, with no file involved.
    QCOMPARE(ScriptCatalogue::decodeSource(bytes), text);
}

QTEST_MAIN(ScriptCatalogueTest)
#include "test_script_catalogue.moc"
