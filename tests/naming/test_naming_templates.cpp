/*
 * Table-driven checks of the naming templates. NewFileName, AlbumArtName and NewFolder only expand
 * the placeholders, with some guards already applied. The Cleaned variants also drop or replace
 * forbidden characters, and return a NameResult whose ok() tells success and whose error describes
 * a failure. CleanedNewFolder also resolves "~", relative templates and written ".." against the
 * home and current folders. The last test puts hostile values into every field and checks that
 * each placeholder still yields exactly one visible folder level and that the file name stays one
 * visible name.
 */
#include "naming/NamingTemplates.h"

#include <QDir>
#include <QTest>

namespace {

// Genre and year are fixed, and track "7" expands as "07" in every row that uses the defaults.
TagFields tagsOf(const QString &artist, const QString &album = "Album", const QString &title = "Title",
                 const QString &track = "7")
{
    TagFields tags;
    tags.artist = artist;
    tags.album = album;
    tags.title = title;
    tags.track = track;
    tags.genre = "Rock";
    tags.year = "1999";
    return tags;
}

// A track of the second disc of a compilation.
TagFields compilationTrack(const QString &albumArtist = "Various Artists")
{
    // The extra map carries the fields with no member of their own, such as album artist, disc and
    // original date.
    TagFields tags = tagsOf("Dua Lipa", "Now 95", "Blow Your Mind", "3");
    tags.extra = {{"albumartist", albumArtist}, {"discnumber", "2"}, {"totaldiscs", "2"},
                  {"totaltracks", "22"}, {"originaldate", "2016-08-26"}};
    return tags;
}

} // namespace

// Lets TagFields be used as a QTest column and read with QFETCH.
Q_DECLARE_METATYPE(TagFields)

class TestNamingTemplates : public QObject
{
    Q_OBJECT
private slots:
    void fileNames_data();
    void fileNames();
    void mp3ExtensionAdded_data();
    void mp3ExtensionAdded();
    void folders_data();
    void folders();
    void resolvedFolders_data();
    void resolvedFolders();
    void tagValuesStayInsideTheTemplateFolder_data();
    void tagValuesStayInsideTheTemplateFolder();
};

void TestNamingTemplates::fileNames_data()
{
    QTest::addColumn<QString>("nameTemplate");
    QTest::addColumn<TagFields>("tags");
    QTest::addColumn<QString>("expanded");
    QTest::addColumn<QString>("cleaned"); // empty: cleaning fails

    const QString defaultName = "%track% %title%.mp3";
    // Track "7" is padded to "07" during expansion, so `expanded` already shows the formatted
    // number.
    QTest::newRow("default template") << defaultName << tagsOf("A") << "07 Title.mp3" << "07 Title.mp3";
    QTest::newRow("every placeholder") << "%artist%-%album%-%title%-%track%-%genre%-%year%" << tagsOf("A")
                                       << "A-Album-Title-07-Rock-1999" << "A-Album-Title-07-Rock-1999";
    // %originalyear% takes only the year of originaldate: "2016-08-26" gives "2016".
    QTest::newRow("extra fields") << "%albumartist% %disc%-%totaldiscs% %track%-%totaltracks% %originalyear%"
                                  << compilationTrack() << "Various Artists 2-2 03-22 2016"
                                  << "Various Artists 2-2 03-22 2016";
    // An empty album artist falls back to the artist, "Dua Lipa".
    QTest::newRow("no album artist: the artist") << "%albumartist% - %title%.mp3" << compilationTrack("")
                                                 << "Dua Lipa - Blow Your Mind.mp3" << "Dua Lipa - Blow Your Mind.mp3";
    // Missing extra fields expand to empty text and leave no trace.
    QTest::newRow("extra fields missing") << "%disc%%totaldiscs%%totaltracks%%originalyear%%title%.mp3"
                                          << tagsOf("A") << "Title.mp3" << "Title.mp3";
    QTest::newRow("every occurrence") << "%title% (%title%)" << tagsOf("A") << "Title (Title)" << "Title (Title)";
    // Placeholders match only in lower case; "%Artist%" is left as written.
    QTest::newRow("other letter case stays") << "%Artist% %title%" << tagsOf("A")
                                             << "%Artist% Title" << "%Artist% Title";
    // Cleaning turns the forbidden "?" into a space and keeps it before ".mp3": "07 Why .mp3".
    QTest::newRow("question mark at the end") << defaultName << tagsOf("A", "B", "Why?")
                                              << "07 Why?.mp3" << "07 Why .mp3";
    // The empty track leaves a leading space in the expansion, which cleaning trims away.
    QTest::newRow("empty track") << defaultName << tagsOf("A", "B", "Song", "")
                                 << " Song.mp3" << "Song.mp3";
    // The artist's value contains "%album%", and the album is substituted after the artist, so it
    // is replaced too: "X Y". The next row shows the reverse order is not replaced.
    QTest::newRow("later placeholder inside a value") << "%artist%" << tagsOf("X %album%", "Y")
                                                      << "X Y" << "X Y";
    QTest::newRow("earlier placeholder inside a value") << "%album%" << tagsOf("X", "Y %artist%")
                                                        << "Y %artist%" << "Y %artist%";
    // A slash in a value already becomes a space during expansion. A backslash survives expansion
    // and only turns into a space when cleaning, as in the next row.
    QTest::newRow("slash in artist") << "%artist% - %title%.mp3" << tagsOf("AC/DC")
                                     << "AC DC - Title.mp3" << "AC DC - Title.mp3";
    QTest::newRow("backslash in artist") << "%artist%.mp3" << tagsOf("AC\\DC")
                                         << "AC\\DC.mp3" << "AC DC.mp3";
    // A value that would make a name start with a dot gets "_" in front, already in the expansion:
    // ".." becomes "_..".
    QTest::newRow("value of two dots") << "%title%" << tagsOf("A", "B", "..") << "_.." << "_..";
    // Empty track and title would leave " .mp3", which trims to a hidden ".mp3". The underscore
    // keeps the name visible: "_.mp3".
    QTest::newRow("empty values hide nothing") << defaultName << tagsOf("A", "B", "", "")
                                               << " _.mp3" << "_.mp3";
    QTest::newRow("title with leading dots") << "%title%.mp3" << tagsOf("A", "B", "...Baby")
                                             << "_...Baby.mp3" << "_...Baby.mp3";
    // A dot written in the template itself is kept; the guard covers only what values bring in.
    QTest::newRow("hidden name written in the template") << ".%title%.png" << tagsOf("A")
                                                         << ".Title.png" << ".Title.png";
    // Nothing to name fails cleaning, and the failed value is empty.
    QTest::newRow("empty template") << "" << tagsOf("A") << "" << "";
    // A template of forbidden characters only expands as written but cleans to nothing, and so
    // fails.
    QTest::newRow("template of forbidden characters") << "???" << tagsOf("A") << "???" << "";
}

void TestNamingTemplates::fileNames()
{
    QFETCH(QString, nameTemplate);
    QFETCH(TagFields, tags);
    QFETCH(QString, expanded);
    QFETCH(QString, cleaned);

    QCOMPARE(NewFileName(nameTemplate, tags), expanded);
    // The album-art name expands exactly like the file name for every row.
    QCOMPARE(AlbumArtName(nameTemplate, tags), expanded);
    // The album-art name is cleaned as written (file names: mp3ExtensionAdded).
    const NameResult result = CleanedAlbumArtName(nameTemplate, tags);
    // ok() must be true exactly when a non-empty value is expected; a failure must also leave
    // value empty.
    QCOMPARE(result.ok(), !cleaned.isEmpty());
    QCOMPARE(result.value, cleaned);
}

void TestNamingTemplates::mp3ExtensionAdded_data()
{
    QTest::addColumn<QString>("nameTemplate");
    QTest::addColumn<QString>("cleaned");
    // CleanedNewFileName appends ".mp3" unless the cleaned name already ends in it, in any letter
    // case.
    QTest::newRow("no extension") << "%artist% - %title%" << "A - Title.mp3";
    QTest::newRow(".mp3 kept") << "%title%.mp3" << "Title.mp3";
    QTest::newRow(".MP3 kept") << "%title%.MP3" << "Title.MP3";
    // Trailing spaces are trimmed before the extension test, so ".mp3" counts as already there.
    QTest::newRow("spaces after .mp3") << "%title%.mp3  " << "Title.mp3";
    QTest::newRow("other extension") << "%title%.ogg" << "Title.ogg.mp3";
    // "Title?" cleans to "Title " and trims to "Title", which then gets ".mp3".
    QTest::newRow("trailing forbidden character") << "%title%?" << "Title.mp3";
    QTest::newRow("nothing left stays refused") << "???" << "";
    // A 300-character name is cut to leave room for the extension: 251 letters plus ".mp3" make
    // 255.
    QTest::newRow("long name keeps the extension") << QString(300, 'x') << QString(251, 'x') + ".mp3";
}

void TestNamingTemplates::mp3ExtensionAdded()
{
    QFETCH(QString, nameTemplate);
    QFETCH(QString, cleaned);
    const NameResult result = CleanedNewFileName(nameTemplate, tagsOf("A"));
    QCOMPARE(result.value, cleaned);
    QCOMPARE(result.ok(), !cleaned.isEmpty());
}

void TestNamingTemplates::folders_data()
{
    QTest::addColumn<QString>("pathTemplate");
    QTest::addColumn<TagFields>("tags");
    QTest::addColumn<QString>("expected");

    // NewFolder always ends the result with '/' and keeps "~" unresolved.
    QTest::newRow("absolute") << "/music/%artist%/%album%/" << tagsOf("A") << "/music/A/Album/";
    QTest::newRow("separator appended") << "/music/%artist%/%album%" << tagsOf("A") << "/music/A/Album/";
    QTest::newRow("home folder") << "~/Music/%artist%/" << tagsOf("A") << "~/Music/A/";
    QTest::newRow("home alone") << "~" << tagsOf("A") << "~/";
    // A relative template gets "./" in front; an empty or blank one gives "/".
    QTest::newRow("relative") << "%artist%/%album%/" << tagsOf("A") << "./A/Album/";
    QTest::newRow("relative to the parent") << "../%artist%" << tagsOf("A") << "../A/";
    QTest::newRow("spaces around the template") << "  /music/%artist%  " << tagsOf("A") << "/music/A/";
    QTest::newRow("empty template") << "" << tagsOf("A") << "/";
    QTest::newRow("blank template") << "   " << tagsOf("A") << "/";
    // "." and ".." written in the template survive NewFolder as written; only CleanedNewFolder
    // collapses them.
    QTest::newRow("dots written in the template") << "/music/./x/../%artist%/" << tagsOf("A")
                                                  << "/music/./x/../A/";
    QTest::newRow("other letter case stays") << "/music/%ARTIST%/" << tagsOf("A") << "/music/%ARTIST%/";
    QTest::newRow("slash in a value") << "/music/%artist%/" << tagsOf("AC/DC") << "/music/AC DC/";
    QTest::newRow("album artist and disc") << "/music/%albumartist%/%album%/CD %disc%/" << compilationTrack()
                                           << "/music/Various Artists/Now 95/CD 2/";
    QTest::newRow("slash in the album artist") << "/music/%albumartist%/" << compilationTrack("AC/DC")
                                               << "/music/AC DC/";
    // An empty value becomes "_" rather than vanishing, so the folder keeps as many levels as the
    // template has.
    QTest::newRow("empty disc keeps its level") << "/music/%album%/%disc%/" << tagsOf("A") << "/music/Album/_/";
    QTest::newRow("value of two dots") << "/music/%artist%/" << tagsOf("..") << "/music/_../";
    QTest::newRow("value of one dot") << "/music/%artist%/" << tagsOf(".") << "/music/_./";
    // The guard looks at the whole level after substitution: "." + "." is "..", which becomes
    // "_..".
    QTest::newRow("dot value next to a written dot") << "/music/.%artist%/" << tagsOf(".") << "/music/_../";
    QTest::newRow("empty value keeps its level") << "/music/%artist%/%album%/" << tagsOf("", "B")
                                                 << "/music/_/B/";
    QTest::newRow("forbidden-only value keeps its level") << "/music/%artist%/" << tagsOf("???")
                                                          << "/music/_/";
    QTest::newRow("hidden value") << "/music/%artist%/" << tagsOf(".hidden") << "/music/_.hidden/";
    // Only a "~" written at the start of the template means the home folder; a value "~" stays a
    // plain name.
    QTest::newRow("tilde value stays a name") << "%artist%/" << tagsOf("~") << "./~/";
    // The leading slash of "/etc" turns into a space, so the value cannot escape "/music/".
    QTest::newRow("absolute-looking value") << "/music/%artist%/" << tagsOf("/etc") << "/music/ etc/";
}

void TestNamingTemplates::folders()
{
    QFETCH(QString, pathTemplate);
    QFETCH(TagFields, tags);
    QFETCH(QString, expected);
    QCOMPARE(NewFolder(pathTemplate, tags), expected);
}

void TestNamingTemplates::resolvedFolders_data()
{
    QTest::addColumn<QString>("pathTemplate");
    QTest::addColumn<TagFields>("tags");
    QTest::addColumn<QString>("currentFolder");
    QTest::addColumn<QString>("expected"); // empty: fails

    const QString home = QDir::homePath();
    // CleanedNewFolder resolves "~" to QDir::homePath() and relative templates against
    // currentFolder. A ".." written in the template is collapsed: "/old/dir/" with "../A" gives
    // "/old/A/".
    QTest::newRow("absolute") << "/music/%artist%/" << tagsOf("A") << "/old/" << "/music/A/";
    QTest::newRow("home folder") << "~/Music/%artist%/" << tagsOf("A") << "/old/" << home + "/Music/A/";
    QTest::newRow("relative") << "%artist%/%album%" << tagsOf("A") << "/old/dir/" << "/old/dir/A/Album/";
    QTest::newRow("parent written in the template") << "../%artist%/" << tagsOf("A") << "/old/dir/"
                                                    << "/old/A/";
    // Cleaning replaces the colon with a space: "A: B" becomes "A  B" with two spaces.
    QTest::newRow("colon cleaned") << "/music/%artist%/" << tagsOf("A: B") << "/old/" << "/music/A  B/";
    QTest::newRow("empty template fails") << "" << tagsOf("A") << "/old/" << "";
    // "/A/.." collapses to the bare root, which is refused like an empty template.
    QTest::newRow("only the root fails") << "/%artist%/.." << tagsOf("A") << "/old/" << "";
    QTest::newRow("forbidden characters only fail") << "/?:*/" << tagsOf("A") << "/old/" << "";
    const QString longCharacter = "a" + QString(300, QChar(0x0301)); // one character, 601 bytes
    // The value is over the byte limit but is a single character that cannot be shortened, so the
    // level keeps "_" instead of being dropped.
    QTest::newRow("one character past the limit keeps its level") << "~/%artist%/" << tagsOf(longCharacter)
                                                                    << "/old/" << home + "/_/";
    // Cutting the long character leaves the written dot and the space, which trims to "." and then
    // gets the underscore: "_.".
    QTest::newRow("value cut to a dot after a written dot") << "/music/.%artist%/" << tagsOf(" " + longCharacter)
                                                            << "/old/" << "/music/_./";
    // A relative template has nothing to resolve against when the current folder is empty, so it
    // fails.
    QTest::newRow("relative without a current folder fails") << "%artist%/" << tagsOf("A") << "" << "";
}

void TestNamingTemplates::resolvedFolders()
{
    QFETCH(QString, pathTemplate);
    QFETCH(TagFields, tags);
    QFETCH(QString, currentFolder);
    QFETCH(QString, expected);

    const NameResult result = CleanedNewFolder(pathTemplate, tags, currentFolder);
    QCOMPARE(result.ok(), !expected.isEmpty());
    QCOMPARE(result.value, expected);
}

// Whatever the tags hold, the folder is the template's folder plus exactly
// one visible, non-navigating name per placeholder level, and the file name
// is one visible name.
void TestNamingTemplates::tagValuesStayInsideTheTemplateFolder_data()
{
    QTest::addColumn<QString>("value");

    // Each value is written into every tag field, and each must still leave the folder confined
    // and the name visible.
    const QStringList hostile = {"..", ".", "../..", "/", "//", "~", "~/x", " ", "", "?", "..\\..",
                                 "a/../../b", " ..", ".. ", "/..", "\n", QString("x") + QChar(0) + "y",
                                 "%album%", "%artist%", ".hidden", "...", "*", "C:\\Windows"};
    const QString longCharacter = "a" + QString(300, QChar(0x0301));
    const QString manyMarks = QString(300, QChar(0x0301));
    // These values are over the limit in several ways: one long character, marks with no base
    // letter, dots or spaces in front of a long character, and 300 dots.
    const QStringList overlong = {longCharacter, manyMarks, ". " + longCharacter, ".. " + longCharacter,
                                  "  " + longCharacter, "?" + longCharacter, QString(300, u'.')};
    for (const QString &value : overlong)
        QTest::newRow(qPrintable("long value '" + value.left(3).toUtf8().toPercentEncoding(" ") + "...'")) << value;
    for (const QString &value : hostile)
        QTest::newRow(qPrintable("value '" + value.toUtf8().toPercentEncoding(" ") + "'")) << value;
}

void TestNamingTemplates::tagValuesStayInsideTheTemplateFolder()
{
    QFETCH(QString, value);
    TagFields tags = tagsOf(value, value, value, value);
    tags.genre = value;
    tags.year = value;

    // base is the folder the result must start with, and levels is how many names the placeholders
    // may add below it.
    const struct {
        QString pathTemplate;
        QString base;
        int levels;
    } cases[] = {
        {"/music/%artist%/%album%/", "/music/", 2},
        {"%artist% - %year%/%album%", "/old/dir/", 2},
        {"~/Music/%genre%", QDir::homePath() + "/Music/", 1},
        {"~/%artist%/", QDir::homePath() + "/", 1},
    };
    for (const auto &c : cases) {
        const NameResult folder = CleanedNewFolder(c.pathTemplate, tags, "/old/dir/");
        QVERIFY2(folder.ok(), qPrintable(folder.error));
        QVERIFY2(folder.value.startsWith(c.base), qPrintable(folder.value));
        // Splitting with SkipEmptyParts would hide an empty level such as "//", which the slash
        // count below catches.
        const QStringList names = folder.value.mid(c.base.size()).split(u'/', Qt::SkipEmptyParts);
        QCOMPARE(names.size(), c.levels);
        QVERIFY2(folder.value.count(u'/') == c.base.count(u'/') + c.levels, qPrintable(folder.value));
        for (const QString &name : names)
            QVERIFY2(!name.trimmed().isEmpty() && !name.startsWith(u'.'), qPrintable(folder.value));
    }

    // The file name must stay one name: no separator, no NUL and no leading dot, whatever the tags
    // hold.
    const NameResult name = CleanedNewFileName("%track% %title%.mp3", tags);
    QVERIFY2(name.ok(), qPrintable(name.error));
    QVERIFY(!name.value.contains(u'/'));
    QVERIFY(!name.value.contains(QChar(0)));
    QVERIFY2(!name.value.startsWith(u'.'), qPrintable(name.value));
}

QTEST_APPLESS_MAIN(TestNamingTemplates)
#include "test_naming_templates.moc"
