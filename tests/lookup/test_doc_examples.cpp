// The two example scripts of docs/writing-lookup-scripts.md, run as the
// wizard runs them against the guide's own example answers, served from
// 127.0.0.1.

#include "LookupTestFiles.h"

#include "lookup/LookupEngine.h"
#include "lookup/ScriptCatalogue.h"
#include "lookup/ScriptResult.h"
#include "scripthost/CScript.h"
#include "scripthost/WebTestServer.h"

#include <QRegularExpression>
#include <QTest>

namespace {

QByteArray readExample(const QString &name)
{
    return sourceFile("docs/examples/" + name);
}

// The example script with the address it names (the first `Dim X : X = "..."`
// holding a web address) pointing at `address`.
QString exampleFor(const QString &name, const QString &address)
{
    // The source is decoded first so the regular expression works on script text.
    QString source = ScriptCatalogue::decodeSource(readExample(name));
    // replace rewrites every match, not only the first. \1 keeps the captured "Dim X : X = " part
    // and only the quoted http or https address is swapped for address.
    source.replace(QRegularExpression(R"re((Dim \w+ : \w+ = )"https?://[^"]*")re"), "\\1\"" + address + "\"");
    return source;
}

QString readGuide()
{
    return QString::fromUtf8(sourceFile("docs/writing-lookup-scripts.md"));
}

// The fenced code blocks of a Markdown text with this language tag.
QStringList codeBlocks(const QString &markdown, const QString &language)
{
    QStringList blocks;
    // The match is lazy and spans lines, so each block ends at the next fence. The tag must be
    // followed directly by a newline, and the captured text keeps the block's final newline.
    const QRegularExpression fence("```" + language + "\\n(.*?)```", QRegularExpression::DotMatchesEverythingOption);
    for (const auto &match : fence.globalMatch(markdown))
        blocks.append(match.captured(1));
    return blocks;
}

// Drops blank lines and surrounding whitespace, so indentation and empty lines do not affect the
// comparison.
QStringList trimmedLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split('\n'))
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    return lines;
}

} // namespace

// One LookupEngine serves every test in this object, so anything set on it must be reset
// afterwards.
class DocExamplesTest : public QObject
{
    Q_OBJECT

private slots:
    void guideShowsTheExamplesAsTheyAre();
    void guideShowsTheAlbumGroupingAsTheShippedScriptHasIt();
    void guideReadsTheCoverSizeAsTheShippedScriptsDo();
    void htmlExample_data();
    void htmlExample();
    void jsonExample_data();
    void jsonExample();
    void extraFieldsExample_data();
    void extraFieldsExample();

private:
    ScriptResult lookUp(const QString &source, const QString &artist, const QString &title);

    LookupEngine m_engine;
};

ScriptResult DocExamplesTest::lookUp(const QString &source, const QString &artist, const QString &title)
{
    // qFatal ends the whole test program, not only the current test.
    if (!m_engine.LoadScript(source))
        qFatal("example does not load: %s line %d", qPrintable(m_engine.lastError().description),
               m_engine.lastError().line);
    vbs::Variant result;
    // The path is fixed and the album is always empty; only artist and title vary.
    if (!m_engine.GetTagInfo("/music/x.mp3", artist, "", title, &result))
        qFatal("GetTagInfo failed: %s line %d", qPrintable(m_engine.lastError().description),
               m_engine.lastError().line);
    return ScriptResult::read(result);
}

// What the reader sees in the guide is what the tests run.
void DocExamplesTest::guideShowsTheExamplesAsTheyAre()
{
    const QString guide = readGuide();
    // A block must equal a whole example file character for character, final newline included.
    QVERIFY(codeBlocks(guide, "vb").contains(QString::fromUtf8(readExample("ExampleMusic.als"))));
    QVERIFY(codeBlocks(guide, "vb").contains(QString::fromUtf8(readExample("ITunesSearch.als"))));
    QVERIFY(codeBlocks(guide, "vb").contains(QString::fromUtf8(readExample("ITunesFullTag.als"))));
    const QStringList page = trimmedLines(QString::fromUtf8(readExample("example-search.html")));
    const QStringList shown = trimmedLines(codeBlocks(guide, "html").value(0));
    QVERIFY(!shown.isEmpty());
    bool found = false;
    // Slides the guide's lines over the page's lines until they match somewhere in a row. For
    // example, a 3-line excerpt of a 10-line page is tried at offsets 0 to 7.
    for (qsizetype at = 0; at + shown.size() <= page.size() && !found; ++at)
        found = page.mid(at, shown.size()) == shown;
    QVERIFY2(found, "the page's rows in the guide are not in examples/example-search.html");
}

// The guide quotes how the shipped MusicBrainz script groups a folder's files.
void DocExamplesTest::guideShowsTheAlbumGroupingAsTheShippedScriptHasIt()
{
    const QString script = ScriptCatalogue::decodeSource(sourceFile("scripts/MusicBrainz.als"));
    // Exactly one vb block of the guide may hold the GroupKey function, and that whole block must
    // appear in the shipped script.
    const QStringList quoted = codeBlocks(readGuide(), "vb").filter("Function GroupKey");
    QCOMPARE(quoted.size(), 1);
    QVERIFY2(script.contains(quoted[0]), qPrintable(quoted[0]));
}

// The guide's way of reading a setting is the one the shipped scripts of the
// Cover Art Archive use, word for word.
void DocExamplesTest::guideReadsTheCoverSizeAsTheShippedScriptsDo()
{
    const QStringList quoted = codeBlocks(readGuide(), "vb").filter("Setting(\"CoverSize\")");
    QCOMPARE(quoted.size(), 1);
    // The lazy match takes the function only up to its first "End Function" line.
    const QRegularExpression function("Function CoverFile\\(\\).*?End Function\\n",
                                      QRegularExpression::DotMatchesEverythingOption);
    const QString shown = function.match(quoted[0]).captured(0);
    QVERIFY(!shown.isEmpty());
    // Each of the two shipped scripts must contain the guide's function word for word.
    for (const QString name : {"MusicBrainz", "AcoustID"}) {
        const QString script = ScriptCatalogue::decodeSource(sourceFile("scripts/" + name + ".als"));
        QVERIFY2(script.contains(shown), qPrintable(name));
    }
}

void DocExamplesTest::htmlExample_data()
{
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("cover");
    QTest::newRow("second row of the table")
        << "Oasis"
        << QStringList{"Oasis", QString::fromUtf8("(What\u2019s the Story) Morning Glory?"), "Wonderwall", "3",
                       "Britpop", "1995"}
        << "/covers/morning-glory.jpg";
    QTest::newRow("first row") << "Ryan Adams"
                               << QStringList{"Ryan Adams", "Love Is Hell", "Wonderwall", "5", "Alternative", "2004"}
                               << "/covers/love-is-hell.jpg";
    QTest::newRow("no row alike") << "Blur" << QStringList() << "";
}

void DocExamplesTest::htmlExample()
{
    QFETCH(QString, artist);
    QFETCH(QStringList, fields);
    QFETCH(QString, cover);

    WebTestServer server;
    server.page("/search", readExample("example-search.html"));
    const ScriptResult result = lookUp(exampleFor("ExampleMusic.als", server.address("/")), artist, "Wonderwall");
    // The script must ask for the artist, percent-encoded, then a space and the title.
    QCOMPARE(server.requests().value(0).path, "/search?q=" + QUrl::toPercentEncoding(artist) + "%20Wonderwall");
    QCOMPARE(result.found, !fields.isEmpty());
    // For the not-found row neither the fields nor the cover are checked.
    if (!result.found)
        return;
    QCOMPARE(fieldsOf(result), fields);
    // The page's relative cover path must come back resolved against the server's address.
    QCOMPARE(m_engine.GetAlbumCoverURL(), server.address(cover));
}

void DocExamplesTest::jsonExample_data()
{
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("cover");
    const QString art = "https://is1-ssl.mzstatic.com/image/thumb/";
    QTest::newRow("second song, guest in the store's title")
        << "P!nk" << "Just Give Me a Reason"
        << QStringList{"P!nk", "The Truth About Love", "Just Give Me a Reason (feat. Nate Ruess)", "4", "Pop", "2012"}
        << art + "Music115/v4/2c/b0/de/2cb0de7b-4559-d885-36f8-271c950cba34/886443562097.jpg/600x600bb.jpg";
    QTest::newRow("first song") << "Ed Sheeran" << "Thinking Out Loud"
                                << QStringList{"Ed Sheeran", "x (Deluxe Edition)", "Thinking Out Loud", "11", "Pop", "2014"}
                                << art + "Features125/v4/a7/7b/92/a77b92fc-d331-dd1b-8772-80597dc51fd0/dj.xllwtvne.jpg/600x600bb.jpg";
    QTest::newRow("no song alike") << "Blur" << "Song 2" << QStringList() << "";
}

void DocExamplesTest::jsonExample()
{
    QFETCH(QString, artist);
    QFETCH(QString, title);
    QFETCH(QStringList, fields);
    QFETCH(QString, cover);

    WebTestServer server;
    // As the store sends it: JSON declared as JavaScript.
    server.page("/search", readExample("itunes-search.json"), "text/javascript; charset=utf-8");
    const ScriptResult result = lookUp(exampleFor("ITunesSearch.als", server.address("/search")), artist, title);
    QCOMPARE(server.requests().value(0).path, "/search?media=music&entity=song&limit=10&term="
                                                  + QUrl::toPercentEncoding(artist + " " + title, "", "!"));
    QCOMPARE(result.found, !fields.isEmpty());
    if (!result.found)
        return;
    QCOMPARE(fieldsOf(result), fields);
    QCOMPARE(m_engine.GetAlbumCoverURL(), cover);
}

void DocExamplesTest::extraFieldsExample_data()
{
    QTest::addColumn<QString>("currentDisc");
    // An empty map marks a row where nothing should be found.
    QTest::addColumn<ExtraFieldMap>("extra"); // empty: not found
    QTest::newRow("no disc in the file")
        << "" << ExtraFieldMap{{"albumartist", "Ed Sheeran"}, {"discnumber", "1"}, {"totaldiscs", "1"},
                               {"totaltracks", "16"}, {"date", "2014-06-20"}};
    QTest::newRow("the file's disc") << "1" << ExtraFieldMap{{"albumartist", "Ed Sheeran"}, {"discnumber", "1"},
                                                             {"totaldiscs", "1"}, {"totaltracks", "16"},
                                                             {"date", "2014-06-20"}};
    QTest::newRow("another disc in the file") << "2" << ExtraFieldMap();
}

void DocExamplesTest::extraFieldsExample()
{
    QFETCH(QString, currentDisc);
    QFETCH(ExtraFieldMap, extra);

    WebTestServer server;
    server.page("/search", readExample("itunes-search.json"), "text/javascript; charset=utf-8");
    // Sets the tag the script sees as the file's current one, then resets it because the engine is
    // shared by the later tests. With disc "2" the script finds nothing.
    m_engine.cscript().setCurrentTag({{"discnumber", currentDisc}});
    const ScriptResult result
        = lookUp(exampleFor("ITunesFullTag.als", server.address("/search")), "Ed Sheeran", "Thinking Out Loud");
    m_engine.cscript().setCurrentTag({});
    QCOMPARE(result.found, !extra.isEmpty());
    if (!result.found)
        return;
    QCOMPARE(fieldsOf(result).mid(0, 3), (QStringList{"Ed Sheeran", "x (Deluxe Edition)", "Thinking Out Loud"}));
    QCOMPARE(result.extra, extra);
    // Every extra field name the script gave is known, so none is reported as unknown.
    QVERIFY(result.unknownNames.isEmpty());
}

QTEST_MAIN(DocExamplesTest)
#include "test_doc_examples.moc"
