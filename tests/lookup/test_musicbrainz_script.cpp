// The shipped MusicBrainz script against stored MusicBrainz answers and a
// Cover Art Archive stand-in, served from 127.0.0.1 (tests/lookup/data/README.md
// says where each answer's shape comes from).

#include "LookupTestFiles.h"

#include "lookup/CurrentTagValues.h"
#include "lookup/LookupEngine.h"
#include "lookup/ScriptCatalogue.h"
#include "lookup/ScriptResult.h"
#include "scripthost/CScript.h"
#include "scripthost/StatusSink.h"
#include "scripthost/WebTestServer.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

namespace {

// Release id that the default search answer leads to. init serves its whole-release answer, and
// other tests build cover paths and expected request paths from it.
const QByteArray studioRelease = "0a1b2c3d-4e5f-4a6b-8c7d-8e9f0a1b2c15";
// Release-group id served in init. The genre test expects it to be asked for only when the release
// answer carries no genres.
const QByteArray studioGroup = "b6f8a1c2-d3e4-4f5a-8b6c-7d8e9f0a1b24";
// Built from UTF-8 because the title holds a typographic apostrophe (U+2019). Fields are compared
// as exact strings, so a straight apostrophe would not match.
const QString studioAlbum = QString::fromUtf8("(What\u2019s the Story) Morning Glory?");
// The six fields in the order the rows compare them: artist, album, title, track, genre and year.
// Many rows of different tests expect exactly this list.
const QStringList onTheStudioAlbum{"Oasis", studioAlbum, "Wonderwall", "3", "Britpop", "1995"};
// Only used to give this release a served front cover, so a file found on it alone also gets a
// cover.
const QByteArray compilationRelease = "1d0f5a2b-7c3e-4d1a-8e6f-2b9c0a4d5e12";
// Used only by the retag test, which serves a stored two-disc answer under this id.
const QByteArray nowRelease = "8bd42e63-46cb-43e3-8294-c9c3b9793581"; // two discs, Various Artists
// Suffix the script is expected to put on every whole-release request. Tests compare the full path
// including it, so any change to the inc list or its order fails them.
const QByteArray wholeRelease = "?inc=recordings+artist-credits+release-groups+genres+isrcs+labels+media";

// Stored answers are read relative to tests/lookup/data; a name starting with ../../ reaches a
// data folder outside it, as one row below does.
QByteArray readData(const QString &name)
{
    return sourceFile("tests/lookup/data/" + name);
}

// The shipped script with its service addresses pointing at `musicBrainz`
// and `coverArt`.
QString scriptFor(const QString &musicBrainz, const QString &coverArt)
{
    // The stored script goes through ScriptCatalogue::decodeSource first, so the replacements
    // below work on plain source text.
    QString source = ScriptCatalogue::decodeSource(sourceFile("scripts/MusicBrainz.als"));
    // QString::replace with a pattern rewrites every match. If the script's assignment is written
    // in another shape, nothing matches and the source comes back unchanged, so its requests would
    // not reach this server.
    source.replace(QRegularExpression(R"(MusicBrainzAddress = "[^"]*")"), "MusicBrainzAddress = \"" + musicBrainz + "\"");
    source.replace(QRegularExpression(R"(CoverArtAddress = "[^"]*")"), "CoverArtAddress = \"" + coverArt + "\"");
    return source;
}

// Takes everything after the first "query=" in the raw path and percent-decodes it; any later
// parameters stay in the result. QUrl::fromPercentEncoding leaves '+' as it is, so expected
// queries with spaces need them sent as %20. Without "query=", indexOf gives -1 and mid(5) starts
// just after "/ws/2": "/ws/2/release/x" gives "/release/x", and an empty path gives an empty
// string.
QString queryOf(const WebTestServer::Request &request)
{
    const QByteArray path = request.path;
    return QUrl::fromPercentEncoding(path.mid(path.indexOf("query=") + 6));
}

// Keeps every status text the engine reports, joined with no separator. Tests only look for
// substrings in it.
class RecordedStatus : public StatusSink
{
public:
    void appendStatusText(const QString &text) override { lines += text; }
    QString lines;
};

} // namespace

// QtTest calls init before each test function and before each data row, so every row starts with a
// new server, a new engine and an empty status log.
class MusicBrainzScriptTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fillsTheFields_data();
    void fillsTheFields();
    void searchesForWhatTheFileSays_data();
    void searchesForWhatTheFileSays();
    void asksAgainLooselyWhenTheExactSearchFindsNothing_data();
    void asksAgainLooselyWhenTheExactSearchFindsNothing();
    void picksTheReleaseAListenerExpects_data();
    void picksTheReleaseAListenerExpects();
    void asksAsTheServiceWants();
    void frontCover_data();
    void frontCover();
    void coverInTheChosenSize_data();
    void coverInTheChosenSize();
    void serviceFailureEndsAsNotFound_data();
    void serviceFailureEndsAsNotFound();
    void keepsMusicBrainzRequestsOneSecondApartAcrossFiles();
    void oneFolderEndsWithOneRelease();
    void laterFilesOfTheFolder_data();
    void laterFilesOfTheFolder();
    void genreOfTheReleaseGroupWhenTheReleaseHasNone();
    void extraFieldsOfTheRelease();
    void retagByTheFilesReleaseWithoutSearch();

private:
    // Loads the script again with the current addresses and runs one lookup; any load or run error
    // ends the whole test run.
    ScriptResult lookUp(const QString &path, const QString &artist, const QString &album, const QString &title);
    void answerSearchesWith(const QByteArray &body);
    void answerSearchesByTitle();
    int searchCount() const;
    // Serves a front cover for "release/<id>" or "release-group/<id>" in the size named by file.
    void serveCover(const QByteArray &path, const QByteArray &file = "front-500");
    // Only requests under /ws/2/, in arrival order; cover requests under /caa/ and /archive/ are
    // left out.
    QList<WebTestServer::Request> musicBrainzRequests() const;

    // Records every request it gets, which the tests count and inspect after a lookup.
    std::unique_ptr<WebTestServer> m_server;
    // Read by lookUp on every call. The failure test points it at a closed port before calling
    // lookUp.
    QString m_musicBrainzAddress;
    // A member, not recreated by init, because the engine is handed a pointer to it; init clears
    // its text instead.
    RecordedStatus m_status;
    // Replaced by the pacing test with an engine built from its own HttpSettings.
    std::unique_ptr<LookupEngine> m_engine;
    QString m_coverArtAddress;
};

void MusicBrainzScriptTest::init()
{
    // The server comes first because both addresses below depend on the port it listens on.
    m_server = std::make_unique<WebTestServer>();
    // Both services share one server and are told apart only by path prefix: /ws/2/ for
    // MusicBrainz and /caa/ for covers.
    m_musicBrainzAddress = m_server->address("/ws/2/");
    m_coverArtAddress = m_server->address("/caa/");
    // m_status outlives each test, so the previous test's lines would otherwise still be there.
    m_status.lines.clear();
    m_engine = std::make_unique<LookupEngine>();
    m_engine->setStatusSink(&m_status);
    // Default answer for every search. Tests that need another answer register /ws/2/recording
    // again before their lookup.
    answerSearchesWith(readData("musicbrainz-recording-search-ns2.xml"));
    const QByteArray xml = "application/xml; charset=UTF-8";
    // Release groups and a recording that the script may ask for by id, each answered from its
    // stored file.
    m_server->page("/ws/2/release-group/" + studioGroup, readData("musicbrainz-release-group-album.xml"), xml);
    m_server->page("/ws/2/release-group/0e8b9d9c-8f55-4c7c-9a4a-2b4d9a1c6e21",
                   readData("musicbrainz-release-group-live.xml"), xml);
    m_server->page("/ws/2/release-group/5a9b3c1d-2e4f-4a6b-8c7d-9e0f1a2b3c22",
                   readData("musicbrainz-release-group-compilation.xml"), xml);
    m_server->page("/ws/2/recording/cb4d4d70-930c-4d1a-a157-776de18be66a", readData("musicbrainz-recording-genres.xml"),
                   xml);
    // Whole-release answer for the studio release. Lookups of Wonderwall are expected to ask for
    // it with the wholeRelease suffix.
    m_server->page("/ws/2/release/" + studioRelease, readData("musicbrainz-release-morning-glory.xml"), xml);
}

void MusicBrainzScriptTest::answerSearchesWith(const QByteArray &body)
{
    // Registered for the path without a query, so every recording search gets this same body
    // whatever it asks.
    m_server->page("/ws/2/recording", body, "application/xml; charset=UTF-8");
}

// Each search answered as the service would for its title: the studio
// recording of "Wonderwall", a "Champagne Supernova" found only on the
// compilation, and the older answer for "Thief of Hearts".
void MusicBrainzScriptTest::answerSearchesByTitle()
{
    // All four bodies are read once, before the handler is installed, and not on each request.
    const QByteArray wonderwall = readData("musicbrainz-recording-search-ns2.xml");
    const QByteArray supernova = readData("musicbrainz-recording-search-compilation.xml");
    const QByteArray thief = readData("musicbrainz-recording-search-ext.xml");
    const QByteArray nothing = readData("musicbrainz-recording-search-empty.xml");
    // Captures by value because the handler runs after this function has returned, during later
    // lookups.
    m_server->on("/ws/2/recording", [=](QTcpSocket *socket, const WebTestServer::Request &request) {
        const QString query = queryOf(request);
        // Checks are made in this order on the decoded query. A query naming none of the three
        // titles gets the empty answer, and so does a loose retry for it.
        const QByteArray body = query.contains("Wonderwall") ? wonderwall
                                : query.contains("Supernova") ? supernova
                                : query.contains("Thief")     ? thief
                                                              : nothing;
        socket->write(WebTestServer::answer(200, "application/xml; charset=UTF-8", body));
        // Each search is answered on its own connection, which is closed once the answer is
        // written.
        socket->disconnectFromHost();
    });
}

int MusicBrainzScriptTest::searchCount() const
{
    int count = 0;
    // Only paths starting with "/ws/2/recording?" are counted. A lookup of one recording by id,
    // "/ws/2/recording/<id>", has '/' after "recording" and is not a search.
    for (const auto &request : musicBrainzRequests())
        count += request.path.startsWith("/ws/2/recording?");
    return count;
}

// The archive's front address answers 307 to the picture, as the Cover Art
// Archive does (see the data README); both answer HEAD as a web server does,
// with the length of the body and on a connection kept open.
void MusicBrainzScriptTest::serveCover(const QByteArray &path, const QByteArray &file)
{
    // The part of path after its first '/' names the picture. "release/" + studioRelease with
    // "front-500" gives "/archive/mbid-<id>_front-500.jpg", so a release cover and a group cover
    // get different files.
    const QByteArray picture = "/archive/mbid-" + path.mid(path.indexOf('/') + 1) + "_" + file + ".jpg";
    // The archive address only redirects with 307 to the picture's full address on the same
    // server, leaving the connection open.
    m_server->redirectKeptAlive("/caa/" + path + "/" + file, m_server->address(picture).toUtf8(), 307);
    // Body of four fixed bytes followed by 20000 more, 20004 bytes in all, served as image/jpeg.
    m_server->file(picture, QByteArray("\xFF\xD8\xFF\xE0", 4).append(QByteArray(20000, '\x7f')), "image/jpeg");
}

ScriptResult MusicBrainzScriptTest::lookUp(const QString &path, const QString &artist, const QString &album,
                                           const QString &title)
{
    // The script is loaded on every call, so address or setting changes made before a call take
    // effect. Tests still expect a folder's release to carry over from one call to the next until
    // resetRun.
    if (!m_engine->LoadScript(scriptFor(m_musicBrainzAddress, m_coverArtAddress)))
        qFatal("shipped script does not load: %s line %d", qPrintable(m_engine->lastError().description),
               m_engine->lastError().line);
    vbs::Variant result;
    if (!m_engine->GetTagInfo(path, artist, album, title, &result))
        qFatal("GetTagInfo failed: %d %s line %d", m_engine->lastError().number,
               qPrintable(m_engine->lastError().description), m_engine->lastError().line);
    // ScriptResult::read turns the script's returned Variant into the found flag, the fields and
    // the extra values the tests compare.
    return ScriptResult::read(result);
}

QList<WebTestServer::Request> MusicBrainzScriptTest::musicBrainzRequests() const
{
    QList<WebTestServer::Request> requests;
    for (const auto &request : m_server->requests())
        if (request.path.startsWith("/ws/2/"))
            requests.append(request);
    return requests;
}

void MusicBrainzScriptTest::fillsTheFields_data()
{
    // An empty fields list in a row means the lookup must end as not found.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("album");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("fields");

    const QString ns2 = "musicbrainz-recording-search-ns2.xml";
    // The live recording and the compilation come first in the answer.
    QTest::newRow("studio album before compilation, single and live; original year; genre, not 'seen live'")
        << ns2 << "Oasis" << "" << "Wonderwall" << onTheStudioAlbum;
    // Artist and title are matched without regard to letter case.
    QTest::newRow("other letter case") << ns2 << "oasis" << "" << "wonderwall" << onTheStudioAlbum;
    // With no artist in the tag, the same studio album is still expected.
    QTest::newRow("no artist: earliest of the studio albums")
        << ns2 << "" << "" << "Wonderwall" << onTheStudioAlbum;
    // An album tag steers the choice to the release bearing that name, with its own track number
    // and year and no genre.
    QTest::newRow("album of the tag picks the compilation")
        << ns2 << "Oasis" << "Stop the Clocks" << "Wonderwall"
        << QStringList{"Oasis", "Stop the Clocks", "Wonderwall", "4", "", "2006"};
    // A bracketed "Live" makes the live recording win, with a genre taken from the known genres
    // among its tags.
    QTest::newRow("live in the title picks the live recording; a known genre among the tags")
        << ns2 << "Oasis" << "" << "Wonderwall [Live]"
        << QStringList{"Oasis", "Familiar to Millions", "Wonderwall", "5", "Rock", "2000"};
    // Guest credits and reissue notes in the title do not change the result.
    QTest::newRow("guest in the title") << ns2 << "Oasis" << "" << "Wonderwall (feat. Liam Gallagher)"
                                        << onTheStudioAlbum;
    QTest::newRow("reissue note in the title") << ns2 << "Oasis" << "" << "Wonderwall - Remastered 2009"
                                               << onTheStudioAlbum;
    // The answer holds only recordings by another artist, so nothing is found.
    QTest::newRow("other artist: not found") << ns2 << "Blur" << "" << "Wonderwall" << QStringList();

    // An older answer layout, whose names carry a prefix; the genre comes from the recording's own
    // genres.
    QTest::newRow("older ext: prefix; EP; genres of the recording")
        << "musicbrainz-recording-search-ext.xml" << "Dynamo Go" << "" << "Thief of Hearts"
        << QStringList{"Dynamo Go", "Folly, Vice & Madness", "Thief of Hearts", "4", "Pop Punk", "2006"};
    // A hit whose score is under the script's threshold counts as nothing found.
    QTest::newRow("score under the threshold: not found")
        << "musicbrainz-recording-search-ext.xml" << "Dynamo Go" << "" << "Waiting My Turn" << QStringList();

    // The release group's primary type comes before the release's status.
    QTest::newRow("an album, even a bootleg, before an official EP and single")
        << "musicbrainz-recording-search-ep-single.xml" << "MGMT" << "" << "Time to Pretend"
        << QStringList{"MGMT", "Oracular Spectacular Demos", "Time to Pretend", "5", "", "2004"};

    // Only the credit is expected to be filled. It keeps each join phrase of the answer exactly,
    // so the artist field holds all three names.
    QTest::newRow("join phrases of the credit as given")
        << "../../data/web/musicbrainz-recording-search-joinphrase.xml" << "Madonna" << "" << "Give Me All Your Luvin"
        << QStringList{"Madonna feat. Nicki Minaj & M.I.A.", "", "Give Me All Your Luvin", "", "", ""};

    const QString aliases = "musicbrainz-recording-search-aliases.xml";
    // Both rows expect the artist as the answer credits it, not as it was written in the tag.
    const QStringList sakamoto{QString::fromUtf8("坂本龍一"), "Merry Christmas Mr. Lawrence",
                               "Merry Christmas Mr. Lawrence", "1", "", "1983"};
    QTest::newRow("artist by an alias") << aliases << "Ryuichi Sakamoto" << "" << "Merry Christmas Mr. Lawrence"
                                        << sakamoto;
    QTest::newRow("artist by the sort name") << aliases << "Sakamoto Ryuichi" << ""
                                             << "Merry Christmas Mr. Lawrence" << sakamoto;
}

void MusicBrainzScriptTest::fillsTheFields()
{
    QFETCH(QString, answer);
    QFETCH(QString, artist);
    QFETCH(QString, album);
    QFETCH(QString, title);
    QFETCH(QStringList, fields);

    // Replaces init's default search answer for this row only.
    answerSearchesWith(readData(answer));
    // Every row uses the same neutral path, so the file name adds nothing to the query.
    const ScriptResult result = lookUp("/m/x.mp3", artist, album, title);
    QCOMPARE(result.found, !fields.isEmpty());
    // A not-found row checks only the flag, since its fields are not compared.
    if (result.found)
        QCOMPARE(fieldsOf(result), fields);
}

void MusicBrainzScriptTest::searchesForWhatTheFileSays_data()
{
    // query is the exact decoded search the script must send first.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("query");

    // The expected shape for every row that knows both artist and title.
    const QString oasis = R"(recording:"Wonderwall" AND artist:"Oasis")";
    QTest::newRow("01 - Artist - Title") << "/m/01 - Oasis - Wonderwall.mp3" << "" << "" << oasis;
    // The track number may come before or after the artist, and it is dropped in both cases.
    QTest::newRow("Artist - 01 - Title") << "/m/Oasis - 01 - Wonderwall.mp3" << "" << "" << oasis;
    QTest::newRow("Artist - Title") << "/m/Oasis - Wonderwall.mp3" << "" << "" << oasis;
    // Underscores act as spaces, and the upper-case extension is still stripped.
    QTest::newRow("underscores") << "/m/03_-_Oasis_-_Wonderwall.MP3" << "" << "" << oasis;
    // Artist from the top folder, title from the file name, with its leading number dropped.
    QTest::newRow("Artist/Album/01 Title") << "/m/Oasis/Morning Glory/03 Wonderwall.mp3" << "" << "" << oasis;
    QTest::newRow("tag's artist with the file's title") << "/m/Wonderwall.mp3" << "Oasis" << "" << oasis;
    QTest::newRow("title only") << "/m/Wonderwall.mp3" << "" << "" << R"(recording:"Wonderwall")";
    // A number followed only by words, with no separator, stays part of the title.
    QTest::newRow("a number that is part of the title") << "/m/99 Luftballons.mp3" << "" << ""
                                                         << R"(recording:"99 Luftballons")";
    // Tag values, when given, are used instead of what the file name says.
    QTest::newRow("tag wins over the file name") << "/m/01 - Blur - Song 2.mp3" << "Oasis" << "Wonderwall" << oasis;
    // Guest credits, square-bracket versions and dash-separated notes are cut from the title
    // before searching.
    QTest::newRow("guest in brackets") << "/m/x.mp3" << "Oasis" << "Wonderwall (feat. Liam Gallagher)" << oasis;
    QTest::newRow("guest without brackets") << "/m/x.mp3" << "Oasis" << "Wonderwall ft. Liam" << oasis;
    QTest::newRow("version in square brackets") << "/m/x.mp3" << "Oasis" << "Wonderwall [Live]" << oasis;
    QTest::newRow("reissue after a dash") << "/m/x.mp3" << "Oasis" << "Wonderwall - Remastered 2009" << oasis;
    // Parentheses that are not a guest or version note stay, escaped with backslashes.
    QTest::newRow("brackets that belong to the title, escaped")
        << "/m/x.mp3" << "Dua Lipa" << "Blow Your Mind (Mwah)"
        << R"q(recording:"Blow Your Mind \(Mwah\)" AND artist:"Dua Lipa")q";
    // The colon is escaped too, and non-Latin text goes out as UTF-8.
    QTest::newRow("any script, as UTF-8") << "/m/x.mp3" << QString::fromUtf8("坂本龍一") << "Björk: Jóga"
                                          << QString::fromUtf8(R"(recording:"Björk\: Jóga" AND artist:"坂本龍一")");
}

void MusicBrainzScriptTest::searchesForWhatTheFileSays()
{
    QFETCH(QString, path);
    QFETCH(QString, artist);
    QFETCH(QString, title);
    QFETCH(QString, query);

    // Only the first MusicBrainz request is checked. With no request at all, value(0) gives a
    // default Request whose empty path decodes to an empty query, so the compare fails instead of
    // crashing.
    lookUp(path, artist, "", title);
    QCOMPARE(queryOf(musicBrainzRequests().value(0)), query);
}

void MusicBrainzScriptTest::asksAgainLooselyWhenTheExactSearchFindsNothing_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("looseQuery");
    // Each word of the retry gets a trailing '~' and is grouped in parentheses, the artist too.
    // "Wonderwal" becomes "recording:(Wonderwal~) AND artist:(Oasis~)".
    QTest::newRow("typo") << "Wonderwal" << "recording:(Wonderwal~) AND artist:(Oasis~)";
    QTest::newRow("extra word") << "Wonderwall Acoustic Song"
                                << "recording:(Wonderwall~ Acoustic~ Song~) AND artist:(Oasis~)";
}

void MusicBrainzScriptTest::asksAgainLooselyWhenTheExactSearchFindsNothing()
{
    QFETCH(QString, title);
    QFETCH(QString, looseQuery);

    const QByteArray found = readData("musicbrainz-recording-search-ns2.xml");
    const QByteArray nothing = readData("musicbrainz-recording-search-empty.xml");
    // Only a query holding '~' gets hits, so the exact first search finds nothing and the lookup
    // can succeed only through the loose second one.
    m_server->on("/ws/2/recording", [&](QTcpSocket *socket, const WebTestServer::Request &request) {
        socket->write(WebTestServer::answer(200, "application/xml; charset=UTF-8",
                                            queryOf(request).contains('~') ? found : nothing));
        socket->disconnectFromHost();
    });
    const ScriptResult result = lookUp("/m/x.mp3", "Oasis", "", title);
    QVERIFY(result.found);
    QCOMPARE(fieldsOf(result), onTheStudioAlbum);
    // value(1) is the second MusicBrainz request, the retry; the first was the exact search.
    QCOMPARE(queryOf(musicBrainzRequests().value(1)), looseQuery);
}

// Recordings whose releases a plain "official album, earliest" rule gets
// wrong; the release taken is the one whose whole track list is asked for.
void MusicBrainzScriptTest::picksTheReleaseAListenerExpects_data()
{
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("release");
    QTest::addColumn<QString>("album");

    // release is the id whose whole-release request is expected; album is the album field that
    // must come back.
    QTest::newRow("a promotional sampler is a compilation: the studio album, promotional too")
        << "Radiohead" << "Karma Police" << QByteArray("66352da0-0444-56fa-9ec9-f6e768ad123d") << "OK Computer";
    QTest::newRow("the album before the official single; promotion before an earlier bootleg and pseudo-release")
        << "Pulp" << "Common People" << QByteArray("b4463d8d-952d-5c54-9f96-5dc87f792aee") << "Different Class";
    QTest::newRow("live asked: the live release group, not an earlier compilation")
        << "Nirvana" << "Lithium (Live)" << QByteArray("506926cc-07ba-57dc-aabe-79bb02aea886") << "Live at Reading";
    QTest::newRow("studio asked: not the live release group")
        << "Nirvana" << "Lithium" << QByteArray("2c29bcc6-c074-57dd-902d-44985bf9ba87") << "Nirvana";
    QTest::newRow("the standard edition before the deluxe one of the same day")
        << "Foo Fighters" << "Everlong" << QByteArray("d18af637-bac5-55b5-847f-50d7717c98b1")
        << "The Colour and the Shape";
}

void MusicBrainzScriptTest::picksTheReleaseAListenerExpects()
{
    QFETCH(QString, artist);
    QFETCH(QString, title);
    QFETCH(QByteArray, release);
    QFETCH(QString, album);

    // One stored answer holds the recordings of every row; the artist and title pick which ones
    // apply.
    answerSearchesWith(readData("musicbrainz-recording-search-ranking.xml"));
    const ScriptResult result = lookUp("/m/x.mp3", artist, "", title);
    QVERIFY(result.found);
    QCOMPARE(fieldsOf(result).value(1), album);
    QByteArrayList asked;
    // "/ws/2/release/" is 14 characters and an id is 36, so mid(14, 36) keeps only the id and
    // drops the query suffix.
    for (const auto &request : musicBrainzRequests())
        if (request.path.startsWith("/ws/2/release/"))
            asked.append(request.path.mid(14, 36));
    // Exactly one release lookup is expected, and it must be for the chosen release.
    QCOMPARE(asked, QByteArrayList{release});
}

void MusicBrainzScriptTest::asksAsTheServiceWants()
{
    lookUp("/m/x.mp3", "Oasis", "", "Wonderwall");
    const QList<WebTestServer::Request> requests = musicBrainzRequests();
    // Exactly one search and one whole-release request. A release-group or recording lookup here
    // would make the count 3.
    QCOMPARE(requests.size(), 2);
    QVERIFY(requests[0].path.startsWith("/ws/2/recording?"));
    // The whole release with its genres: no release-group lookup is needed.
    QCOMPARE(requests[1].path, "/ws/2/release/" + studioRelease + wholeRelease);
    for (const auto &request : requests) {
        // "AppName/version ( contact )"
        QVERIFY2(QRegularExpression(R"(^\S+/[\d.]+ \( \S+ \)$)").match(request.headers.value("user-agent")).hasMatch(),
                 request.headers.value("user-agent"));
        // The script must ask for XML on every request, not only on searches.
        QCOMPARE(request.headers.value("accept"), "application/xml");
    }
}

void MusicBrainzScriptTest::frontCover_data()
{
    // withFront lists the cover paths the server will answer; any other cover path has no route.
    QTest::addColumn<QByteArrayList>("withFront");
    QTest::addColumn<QString>("cover");
    const QByteArray release = "release/" + studioRelease;
    const QByteArray group = "release-group/" + studioGroup;
    // The release's own cover wins even when its group has one; the expected value is the /caa/
    // address.
    QTest::newRow("the release's own") << QByteArrayList{release, group} << QString(release + "/front-500");
    QTest::newRow("the release group's when the release has none")
        << QByteArrayList{group} << QString(group + "/front-500");
    // An empty cover means GetAlbumCoverURL must return an empty string.
    QTest::newRow("none") << QByteArrayList() << QString();
}

void MusicBrainzScriptTest::frontCover()
{
    QFETCH(QByteArrayList, withFront);
    QFETCH(QString, cover);

    for (const QByteArray &path : withFront)
        serveCover(path);
    QVERIFY(lookUp("/m/x.mp3", "Oasis", "", "Wonderwall").found);
    // The expected URL is the archive's /caa/ address, not the /archive/ one it redirects to.
    QCOMPARE(m_engine->GetAlbumCoverURL(), cover.isEmpty() ? QString() : m_server->address("/caa/" + cover));
    // The picture itself is fetched once, by the program, from that address.
    for (const auto &request : m_server->requests())
        QVERIFY2(!request.path.startsWith("/archive/") || request.method == "HEAD", request.path);
}

void MusicBrainzScriptTest::coverInTheChosenSize_data()
{
    QTest::addColumn<QString>("coverSize");
    QTest::addColumn<QByteArray>("file");
    // Unset gives front-500; "original" gives the bare "front" with no size.
    QTest::newRow("not set") << "" << QByteArray("front-500");
    QTest::newRow("250") << "250" << QByteArray("front-250");
    QTest::newRow("1200") << "1200" << QByteArray("front-1200");
    QTest::newRow("original") << "original" << QByteArray("front");
}

void MusicBrainzScriptTest::coverInTheChosenSize()
{
    QFETCH(QString, coverSize);
    QFETCH(QByteArray, file);
    if (!coverSize.isEmpty())
        m_engine->cscript().setScriptSettings({{"CoverSize", coverSize}});
    serveCover("release/" + studioRelease, file);
    QVERIFY(lookUp("/m/x.mp3", "Oasis", "", "Wonderwall").found);
    QCOMPARE(m_engine->GetAlbumCoverURL(), m_server->address("/caa/release/" + studioRelease + "/" + file));
}

void MusicBrainzScriptTest::serviceFailureEndsAsNotFound_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("statusLine");

    // Status 0 stands for a port where nothing listens; statusLine is the text the status log must
    // contain.
    QTest::newRow("nobody listening") << 0 << QByteArray() << "MusicBrainz cannot be reached";
    QTest::newRow("server error") << 500 << QByteArray("<html><body>Internal Server Error</body></html>")
                                  << "MusicBrainz answered 500";
    QTest::newRow("busy") << 503
                          << QByteArray(R"({"error": "Your requests are exceeding the allowable rate limit."})")
                          << "MusicBrainz is busy";
    // A 200 answer whose body is not XML must also end as not found.
    QTest::newRow("not XML") << 200 << QByteArray("<html>maintenance") << "not XML";
}

void MusicBrainzScriptTest::serviceFailureEndsAsNotFound()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, statusLine);

    if (status == 0) {
        // Binds a free port, keeps its number and closes it again, so connections to that port are
        // refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        // lookUp reads this member when it loads the script, so the search goes to the closed
        // port.
        m_musicBrainzAddress = QStringLiteral("http://127.0.0.1:%1/ws/2/").arg(closed.serverPort());
        closed.close();
    } else {
        // Retry-After 0: the program's own waiting stays out of this test.
        m_server->page("/ws/2/recording", body, status == 200 ? "text/html" : "application/json", status,
                       "Retry-After: 0\r\n");
    }
    // lookUp fails the test on a script error.
    QVERIFY(!lookUp("/m/x.mp3", "Oasis", "", "Wonderwall").found);
    // The status log is printed when the expected line is missing.
    QVERIFY2(m_status.lines.contains(statusLine), qPrintable(m_status.lines));
}

// Three files in a row, as the automatic mode looks them up: every request to
// the MusicBrainz host comes at least a second after the one before, also
// from one file to the next. The Cover Art Archive is another host and is not
// held back.
void MusicBrainzScriptTest::keepsMusicBrainzRequestsOneSecondApartAcrossFiles()
{
    HttpSettings settings;
    settings.minimumIntervals.insert(QStringLiteral("127.0.0.1"), 1000);
    m_engine = std::make_unique<LookupEngine>(settings);
    m_coverArtAddress.replace("127.0.0.1", "localhost");

    QElapsedTimer clock;
    clock.start();
    QList<qint64> arrivals;
    // Each handler notes the elapsed time when a request arrives. body is captured by value;
    // arrivals and clock live until this function ends.
    auto timed = [&](const QByteArray &body) {
        return [&arrivals, &clock, body](QTcpSocket *socket, const WebTestServer::Request &) {
            arrivals.append(clock.elapsed());
            socket->write(WebTestServer::answer(200, "application/xml; charset=UTF-8", body));
            socket->disconnectFromHost();
        };
    };
    // Only the search and the release lookup are timed; release-group and other requests keep
    // init's routes.
    m_server->on("/ws/2/recording", timed(readData("musicbrainz-recording-search-ns2.xml")));
    m_server->on("/ws/2/release/" + studioRelease, timed(readData("musicbrainz-release-morning-glory.xml")));

    // Three folders, so three albums of their own; the artist written three
    // ways makes three searches. The release lookup, the same each time, is
    // asked once and then comes from the run's answer cache.
    for (const QString path : {"/a/01 - Oasis - Wonderwall.mp3", "/b/02 - oasis - Wonderwall.mp3",
                               "/c/03 - OASIS - Wonderwall.mp3"})
        QCOMPARE(fieldsOf(lookUp(path, "", "", "")), onTheStudioAlbum);

    // Three searches and one release lookup, in that order of arrival.
    QCOMPARE(arrivals.size(), 4);
    for (qsizetype i = 1; i < arrivals.size(); ++i)
        // The server notes a request when the shared event loop gets to it,
        // which can be late by some tens of milliseconds on a busy machine;
        // the pacing itself is measured exactly in the host's own tests.
        QVERIFY2(arrivals[i] - arrivals[i - 1] >= 900, qPrintable(QStringLiteral("request %1 came %2 ms after the one before")
                                                                    .arg(i).arg(arrivals[i] - arrivals[i - 1])));
}

// On its own, "Champagne Supernova" is found on a compilation; after
// "Wonderwall" of the same folder it is found on the release Wonderwall was
// found on, as is a title with typos, with one release lookup for them all.
void MusicBrainzScriptTest::oneFolderEndsWithOneRelease()
{
    // Titles decide the answers, and both releases serve a front cover, so each lookup can report
    // one.
    answerSearchesByTitle();
    serveCover("release/" + studioRelease);
    serveCover("release/" + compilationRelease);
    // With nothing known yet, "Champagne Supernova" alone is found on the compilation, as its
    // search answer gives.
    QCOMPARE(fieldsOf(lookUp("/m/Oasis/12 Champagne Supernova.mp3", "Oasis", "", "Champagne Supernova")).value(1),
             "Stop the Clocks");

    // A new run: nothing known, nothing kept.
    m_engine->resetRun();
    // Counts are taken after the reset, so only the three lookups below are checked.
    const qsizetype searchesBefore = searchCount();
    const qsizetype requestsBefore = musicBrainzRequests().size();
    // The third title has typos and names none of the answered titles, so a search for it would
    // find nothing; it can only come from the folder's release.
    const QStringList titles{"Wonderwall", "Champagne Supernova", "Dont Look Back in Angr"};
    QList<QStringList> found;
    QStringList covers;
    for (const QString &title : titles) {
        const ScriptResult result = lookUp("/m/Oasis/" + title + ".mp3", "Oasis", "", title);
        QVERIFY2(result.found, qPrintable(title));
        found.append(fieldsOf(result));
        covers.append(m_engine->GetAlbumCoverURL());
    }
    const QString albumCover = m_server->address("/caa/release/" + studioRelease + "/front-500");
    QCOMPARE(found[0], onTheStudioAlbum);
    // Track 6 of the studio release, not the compilation's number for the same song.
    QCOMPARE(found[1], (QStringList{"Oasis", studioAlbum, "Champagne Supernova", "6", "Britpop", "1995"}));
    QCOMPARE(found[2], (QStringList{"Oasis", studioAlbum, QString::fromUtf8("Don’t Look Back in Anger"), "4",
                                    "Britpop", "1995"}));
    // All three files report the studio release's cover.
    QCOMPARE(covers, QStringList(3, albumCover));
    // One search for the first file, one lookup of its release, nothing else.
    const QList<WebTestServer::Request> requests = musicBrainzRequests().mid(requestsBefore);
    QCOMPARE(searchCount() - searchesBefore, 1);
    // The search for Wonderwall and the release lookup; the other two files add no request.
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[1].path, "/ws/2/release/" + studioRelease + wholeRelease);
}

// After "Wonderwall" in /m/Oasis/ has found the studio album: which later
// files are found on it, and which search on their own.
void MusicBrainzScriptTest::laterFilesOfTheFolder_data()
{
    // searched says whether the second lookup must start a new search; empty fields mean not
    // found.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("album");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("searched");
    QTest::addColumn<QStringList>("fields");

    const QStringList supernova{"Oasis", studioAlbum, "Champagne Supernova", "6", "Britpop", "1995"};
    const QStringList compilation{"Oasis", "Stop the Clocks", "Champagne Supernova", "5", "", "2006"};
    // Matched on the folder's release without a search, even with a typo or with no artist.
    QTest::newRow("same folder, on the release") << "/m/Oasis/x.mp3" << "Oasis" << "" << "Champagne Supernova"
                                                 << false << supernova;
    QTest::newRow("typo in the title") << "/m/Oasis/x.mp3" << "Oasis" << "" << "Champagne Supernva" << false
                                       << supernova;
    QTest::newRow("no artist in the tag") << "/m/Oasis/x.mp3" << "" << "" << "Champagne Supernova" << false
                                          << supernova;
    // A track from another side of the release, so matching covers more than its first medium.
    QTest::newRow("on the second side") << "/m/Oasis/x.mp3" << "Oasis" << "" << "Cast No Shadow" << false
                                        << QStringList{"Oasis", studioAlbum, "Cast No Shadow", "2", "Britpop", "1995"};
    // Two "[untitled]" tracks: A6 and B5, the 6th and the 11th of the release.
    QTest::newRow("the file's number picks between equal titles: 6th")
        << "/m/Oasis/06 untitled.mp3" << "Oasis" << "" << "[untitled]" << false
        << QStringList{"Oasis", studioAlbum, "[untitled]", "6", "Britpop", "1995"};
    QTest::newRow("the file's number picks between equal titles: 11th")
        << "/m/Oasis/11 untitled.mp3" << "Oasis" << "" << "[untitled]" << false
        << QStringList{"Oasis", studioAlbum, "[untitled]", "5", "Britpop", "1995"};
    // A title not on the release falls back to a search, which the title-based answers give.
    QTest::newRow("title not on the release: searched")
        << "/m/Oasis/x.mp3" << "Dynamo Go" << "" << "Thief of Hearts" << true
        << QStringList{"Dynamo Go", "Folly, Vice & Madness", "Thief of Hearts", "4", "Pop Punk", "2006"};
    // The search answer for this title is credited to another artist, so the lookup ends as not
    // found.
    QTest::newRow("another artist on the release's title: searched")
        << "/m/Oasis/x.mp3" << "Blur" << "" << "Champagne Supernova" << true << QStringList();
    // Another folder, or another album tag in the same folder, starts afresh and finds the
    // compilation.
    QTest::newRow("another folder starts a new album") << "/n/Oasis/x.mp3" << "Oasis" << "" << "Champagne Supernova"
                                                       << true << compilation;
    QTest::newRow("same folder, another album tag") << "/m/Oasis/x.mp3" << "Oasis" << "Stop the Clocks"
                                                    << "Champagne Supernova" << true << compilation;
}

void MusicBrainzScriptTest::laterFilesOfTheFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, artist);
    QFETCH(QString, album);
    QFETCH(QString, title);
    QFETCH(bool, searched);
    QFETCH(QStringList, fields);

    answerSearchesByTitle();
    // The first lookup ties the folder /m/Oasis/ to the studio release before the row's file is
    // looked up.
    QCOMPARE(fieldsOf(lookUp("/m/Oasis/03 Wonderwall.mp3", "Oasis", "", "Wonderwall")), onTheStudioAlbum);
    const int searchesBefore = searchCount();
    const ScriptResult result = lookUp(path, artist, album, title);
    // Only searches are counted, so a release-group lookup does not make a row count as searched.
    QCOMPARE(searchCount() > searchesBefore, searched);
    QCOMPARE(result.found, !fields.isEmpty());
    if (result.found)
        QCOMPARE(fieldsOf(result), fields);
}

// Genres are mostly voted on release groups: a release without any makes the
// first file ask its release group once; the group's other files ask nothing.
void MusicBrainzScriptTest::genreOfTheReleaseGroupWhenTheReleaseHasNone()
{
    QString release = QString::fromUtf8(readData("musicbrainz-release-morning-glory.xml"));
    // The pattern is greedy, so it removes everything from the first <genre-list> to the last
    // </genre-list>.
    release.remove(QRegularExpression("<genre-list>.*</genre-list>"));
    // Registering the release path again makes this stripped answer the one served instead of
    // init's.
    m_server->page("/ws/2/release/" + studioRelease, release.toUtf8(), "application/xml; charset=UTF-8");
    answerSearchesByTitle();

    QCOMPARE(fieldsOf(lookUp("/m/Oasis/03 Wonderwall.mp3", "Oasis", "", "Wonderwall")), onTheStudioAlbum);
    QCOMPARE(fieldsOf(lookUp("/m/Oasis/12 Champagne Supernova.mp3", "Oasis", "", "Champagne Supernova")).value(4),
             "Britpop");
    QStringList paths;
    for (const auto &request : musicBrainzRequests())
        paths.append(QString::fromUtf8(request.path.left(request.path.indexOf('?'))));
    // Three requests, in this order. The second file, found on the folder's release, adds none,
    // and its genre comes from the group answer already received.
    QCOMPARE(paths, (QStringList{"/ws/2/recording", "/ws/2/release/" + studioRelease,
                                 "/ws/2/release-group/" + studioGroup}));
}

// A file found by a search on a release the script then asks for whole: the
// fields beyond the six come from that release answer.
void MusicBrainzScriptTest::extraFieldsOfTheRelease()
{
    // A cover is served so the whole lookup, cover included, runs as it would for a real file.
    serveCover("release/" + studioRelease);
    const ScriptResult result = lookUp("/m/Oasis/Wonderwall.mp3", "Oasis", "", "Wonderwall");
    QCOMPARE(fieldsOf(result), onTheStudioAlbum);
    // Compared as a whole map, so any missing, extra or different value fails the test.
    const ExtraFieldMap expected{
        {"albumartist", "Oasis"},
        {"albumartistsort", "Oasis"},
        {"artistsort", "Oasis"},
        {"musicbrainz_albumartistid", "39ab1aed-75e0-4140-bd47-540276886b60"},
        {"musicbrainz_artistid", "39ab1aed-75e0-4140-bd47-540276886b60"},
        {"discnumber", "1"},
        {"totaldiscs", "2"},
        {"totaltracks", "6"},
        {"date", "1995-10-02"},
        {"originaldate", "1995-10-02"},
        {"musicbrainz_albumid", QString::fromLatin1(studioRelease)},
        {"musicbrainz_releasegroupid", QString::fromLatin1(studioGroup)},
        {"musicbrainz_recordingid", "7e3c2a4f-0d5b-4b58-8c2e-6f2a1b9d0c02"},
        {"musicbrainz_trackid", "d5e6f7a8-b9c0-4d1e-8f2a-4b5c6d7e8f36"},
        {"releasetype", "album"},
        {"releasestatus", "official"},
        {"releasecountry", "GB"},
    };
    QCOMPARE(result.extra, expected);
    // Alongside that exact map, the result must report no unknown names.
    QVERIFY(result.unknownNames.isEmpty());
}

// Files MusicBrainz tagged carry their release's id: the release is asked
// for once, with no search, and every file of the folder is found on it,
// by its recording id or, without one, by its title.
void MusicBrainzScriptTest::retagByTheFilesReleaseWithoutSearch()
{
    // The album id the files carry; the two-disc answer is served under it.
    m_server->page("/ws/2/release/" + nowRelease, readData("musicbrainz-release-compilation-two-discs.xml"),
                   "application/xml; charset=UTF-8");
    serveCover("release/" + nowRelease);
    struct File
    {
        // Every value is a string because it is compared with string fields; track and disc are
        // counted on the file's own disc.
        QString title, recordingId, artist, track, disc;
    };
    // Only the first file carries a recording id; the other two must be matched by title, one of
    // them on the second disc.
    const QList<File> files{
        {"Blow Your Mind (Mwah)", "026fa041-3917-4c73-9079-ed16e36f20f8", "Dua Lipa", "2", "1"},
        {"Shout Out to My Ex", "", "Little Mix", "1", "1"},
        {"Say You Won't Let Go", "", "James Arthur", "2", "2"},
    };
    QList<ScriptResult> results;
    for (const File &file : files) {
        // The six tag fields come first, with the album id added as an extra value.
        TagFields tag{file.artist, "Now 95", file.title, "", "", ""};
        tag.extra = {{"musicbrainz_albumid", QString::fromLatin1(nowRelease)}};
        if (!file.recordingId.isEmpty())
            tag.extra.insert("musicbrainz_recordingid", file.recordingId);
        // Set before each lookup so the script sees this file's tag, including its ids.
        m_engine->cscript().setCurrentTag(CurrentTagValues::of(tag));
        results.append(lookUp("/m/Now 95/" + file.title + ".mp3", file.artist, "Now 95", file.title));
    }
    // Cleared so the engine keeps no file's tag once the loop ends.
    m_engine->cscript().setCurrentTag({});

    // Uses a typographic apostrophe, so it is built from UTF-8.
    const QString album = QString::fromUtf8("Now That’s What I Call Music! 95");
    for (qsizetype i = 0; i < files.size(); ++i) {
        const ScriptResult &result = results[i];
        QVERIFY2(result.found, qPrintable(files[i].title));
        // Each track keeps its own artist, while genre and year come from the release.
        QCOMPARE(fieldsOf(result), (QStringList{files[i].artist, album, files[i].title, files[i].track, "Pop",
                                                "2016"}));
        QCOMPARE(result.extra.value("albumartist"), QStringLiteral("Various Artists"));
        QCOMPARE(result.extra.value("compilation"), QStringLiteral("1"));
        QCOMPARE(result.extra.value("discnumber"), files[i].disc);
        QCOMPARE(result.extra.value("totaldiscs"), QStringLiteral("2"));
        QCOMPARE(result.extra.value("totaltracks"), QStringLiteral("2"));
        // The primary type and the secondary type are joined with "; ".
        QCOMPARE(result.extra.value("releasetype"), QStringLiteral("album; compilation"));
        QCOMPARE(result.extra.value("media"), QStringLiteral("CD"));
        QCOMPARE(result.extra.value("label"), QString::fromUtf8("Now That’s What I Call Music!"));
        QCOMPARE(result.extra.value("catalognumber"), QStringLiteral("CDNOW95"));
        QCOMPARE(result.extra.value("barcode"), QStringLiteral("0889853889529"));
    }
    // Values that differ per track are checked only where the answer gives them.
    QCOMPARE(results[0].extra.value("isrc"), QStringLiteral("GBAHT1600302"));
    QCOMPARE(results[0].extra.value("artistsort"), QStringLiteral("Lipa, Dua"));
    QCOMPARE(results[0].extra.value("musicbrainz_trackid"), QStringLiteral("a3f1c2d4-5b6e-4f70-8a91-b2c3d4e5f602"));
    // The third file carried no recording id, and the one returned here comes from the release
    // answer.
    QCOMPARE(results[2].extra.value("musicbrainz_recordingid"), QStringLiteral("9b1c5e3a-7d2f-4c8e-b6a0-1f2e3d4c5b62"));

    const QList<WebTestServer::Request> requests = musicBrainzRequests();
    // Carrying the release id spares every search; the release is fetched once, whole, for all
    // three files.
    QCOMPARE(searchCount(), 0);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].path, "/ws/2/release/" + nowRelease + wholeRelease);
}

// Runs every private slot, with init before each one and before each of its data rows.
QTEST_MAIN(MusicBrainzScriptTest)
#include "test_musicbrainz_script.moc"
