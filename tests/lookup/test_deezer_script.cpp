// The shipped Deezer script against answers of the Deezer API served from
// 127.0.0.1 (see data/README.md for where each answer comes from).

#include "ShippedScriptRun.h"
#include "scripthost/WebTestServer.h"

#include <QTest>
#include <QUrlQuery>

namespace {

// Sends one 200 JSON answer and closes the connection, so each request gets exactly one reply.
void serveJson(QTcpSocket *socket, const QByteArray &body)
{
    socket->write(WebTestServer::answer(200, "application/json; charset=utf-8", body));
    socket->disconnectFromHost();
}

// Reads the fully decoded "q" parameter. The scheme and host are prefixed only to make the bare
// path parse as a URL.
QString searchTermsOf(const QByteArray &path)
{
    return QUrlQuery(QUrl::fromEncoded("http://x" + path)).queryItemValue("q", QUrl::FullyDecoded);
}

// Expected fields in the order artist, album, title, track, genre, year, the same order fieldsOf
// returns.
const QStringList discovery{"Daft Punk", "Discovery", "One More Time", "1", "Electro", "2001"};
// The album's picture as the search hit gives it: 500 pixels unless CoverSize says otherwise.
const QString discoveryCover =
    "https://e-cdns-images.dzcdn.net/images/cover/2e018122cb56986277102d2041a592c8/500x500-000000-80-0-0.jpg";

} // namespace

// init runs before each test function and each data row, so every test gets a new server and
// script run. The /search handler reads m_fieldAnswer and m_plainAnswer when a request comes in.
class DeezerScriptTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void picksTheSong_data();
    void picksTheSong();
    void takesTheStudioVersionUnlessTheTagAsks_data();
    void takesTheStudioVersionUnlessTheTagAsks();
    void coverInTheChosenSize_data();
    void coverInTheChosenSize();
    void fieldSearchFirstThenPlainWords();
    void moreFieldsOfTheAlbumAndTrack();
    void nonLatinNames();
    void failuresFindNothingAndSayWhy_data();
    void failuresFindNothingAndSayWhy();

private:
    void serveFixtures(const std::function<QByteArray(QByteArray)> &change);

    std::unique_ptr<WebTestServer> m_server;
    std::unique_ptr<ShippedScriptRun> m_run;
    QByteArray m_fieldAnswer;
    QByteArray m_plainAnswer;
};

void DeezerScriptTest::init()
{
    m_server = std::make_unique<WebTestServer>();
    // The identity change serves the stored answers unaltered.
    serveFixtures([](QByteArray json) { return json; });
    // The script's ApiAddress setting points at the root of the local server.
    m_run = std::make_unique<ShippedScriptRun>("Deezer.als",
                                               QMap<QString, QString>{{"ApiAddress", m_server->address("/")}});
}

// The search answers field queries with m_fieldAnswer and plain words with
// m_plainAnswer; albums and tracks by their id. `change` rewrites every
// stored answer before it is served.
void DeezerScriptTest::serveFixtures(const std::function<QByteArray(QByteArray)> &change)
{
    // The answers are stored in members, and the handler captures this, not copies. A test can
    // therefore replace or swap them after init and the next search serves the new value.
    m_fieldAnswer = change(lookupTestData("deezer-search-one-more-time.json"));
    m_plainAnswer = change(lookupTestData("deezer-search-empty.json"));
    m_server->on("/search", [this](QTcpSocket *socket, const WebTestServer::Request &request) {
        // A decoded query holding "artist:" counts as a field search; every other query gets the
        // plain-words answer.
        serveJson(socket, searchTermsOf(request.path).contains("artist:") ? m_fieldAnswer : m_plainAnswer);
    });
    for (const QByteArray &item : {"album/302127", "album/6575681", "track/3135553", "track/68117091"}) {
        // The served file name comes from the path. For example, "album/302127" becomes
        // "deezer-album-302127.json".
        const QByteArray name = "deezer-" + QByteArray(item).replace('/', '-') + ".json";
        // change is applied to the album and track pages too, so a rewrite such as nonLatinNames
        // reaches every answer the script reads.
        m_server->page("/" + item, change(lookupTestData(name)), "application/json; charset=utf-8");
    }
}

// Deezer ranks the live song from "Knebworth 1996 (Live)" first; both albums
// are of the kind "album".
void DeezerScriptTest::takesTheStudioVersionUnlessTheTagAsks_data()
{
    QTest::addColumn<QString>("album");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("found"); // album, track

    const QStringList studio{"(What's The Story) Morning Glory? (Remastered)", "3"};
    const QStringList live{"Knebworth 1996 (Live)", "14"};
    QTest::newRow("the studio album, though listed second") << "" << "Wonderwall" << studio;
    QTest::newRow("live in the title") << "" << "Wonderwall [Live]" << live;
    QTest::newRow("the tag's live album") << "Knebworth 1996 (Live)" << "Wonderwall" << live;
}

void DeezerScriptTest::takesTheStudioVersionUnlessTheTagAsks()
{
    QFETCH(QString, album);
    QFETCH(QString, title);
    QFETCH(QStringList, found);

    // Swaps in another field answer for this test alone. The handler set up in init picks it up on
    // the next request.
    m_fieldAnswer = lookupTestData("deezer-search-wonderwall.json");
    // The album and track pages of the new answer, named the same way as in serveFixtures.
    for (const QByteArray &item : {"album/267163472", "album/7776961", "track/1553190552", "track/80213066"}) {
        const QByteArray name = "deezer-" + QByteArray(item).replace('/', '-') + ".json";
        m_server->page("/" + item, lookupTestData(name), "application/json; charset=utf-8");
    }
    const ScriptResult result = m_run->lookUp("/m/x.mp3", "Oasis", album, title);
    QVERIFY2(result.found, qPrintable(m_run->status()));
    // value returns an empty string if the result has fewer fields, so a short result fails the
    // comparison rather than crashing.
    QCOMPARE(QStringList({fieldsOf(result).value(1), fieldsOf(result).value(3)}), found);
}

// Deezer's sizes: cover_medium 250, cover_big 500, cover_xl 1000 (its largest).
void DeezerScriptTest::coverInTheChosenSize_data()
{
    QTest::addColumn<QString>("coverSize");
    QTest::addColumn<QString>("size");
    QTest::newRow("not set") << "" << "500x500";
    QTest::newRow("250") << "250" << "250x250";
    QTest::newRow("500") << "500" << "500x500";
    QTest::newRow("1200: the largest there is") << "1200" << "1000x1000";
    QTest::newRow("original: the largest there is") << "original" << "1000x1000";
}

void DeezerScriptTest::coverInTheChosenSize()
{
    QFETCH(QString, coverSize);
    QFETCH(QString, size);
    // An empty coverSize means the setting is never given. The "not set" row expects the 500 size.
    if (!coverSize.isEmpty())
        m_run->setScriptSettings({{"CoverSize", coverSize}});
    QVERIFY(m_run->lookUp("/m/x.mp3", "Daft Punk", "", "One More Time").found);
    // Only the size segment of the cover address varies between rows.
    QCOMPARE(m_run->coverUrl(), "https://e-cdns-images.dzcdn.net/images/cover/2e018122cb56986277102d2041a592c8/" + size
                                    + "-000000-80-0-0.jpg");
}

void DeezerScriptTest::picksTheSong_data()
{
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("album");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("cover");

    QTest::newRow("exact: the album, not the compilation listed first")
        << "Daft Punk" << "" << "One More Time" << discovery << discoveryCover;
    QTest::newRow("typos") << "Daft Punks" << "" << "One More Tme" << discovery << discoveryCover;
    QTest::newRow("the tag's album picks the compilation")
        << "Daft Punk" << "100 Hits 2000s" << "One More Time"
        << QStringList{"Daft Punk", "100 Hits 2000s", "One More Time", "37", "Pop", "2013"}
        << "https://e-cdns-images.dzcdn.net/images/cover/8c1c3ea9c1b0f4b8d7e3a2b1c0d9e8f7/500x500-000000-80-0-0.jpg";
    // A different artist with the same title must not match, and then no cover is given either.
    QTest::newRow("another artist: not found") << "Madonna" << "" << "One More Time" << QStringList() << QString();
}

void DeezerScriptTest::picksTheSong()
{
    QFETCH(QString, artist);
    QFETCH(QString, album);
    QFETCH(QString, title);
    QFETCH(QStringList, fields);
    QFETCH(QString, cover);

    const ScriptResult result = m_run->lookUp("/m/x.mp3", artist, album, title);
    // found must be true exactly when fields are expected. The cover is checked in both cases,
    // empty for the not-found row.
    QCOMPARE(result.found, !fields.isEmpty());
    if (result.found)
        QCOMPARE(fieldsOf(result), fields);
    QCOMPARE(m_run->coverUrl(), cover);
}

void DeezerScriptTest::fieldSearchFirstThenPlainWords()
{
    // After the swap the field search finds nothing and only the plain-words search has the hit.
    // The tags are empty, so the search terms must come from the file name.
    std::swap(m_fieldAnswer, m_plainAnswer);
    const ScriptResult result = m_run->lookUp("/m/Daft Punk - One More Time.mp3", "", "", "");
    QVERIFY(result.found);
    QCOMPARE(fieldsOf(result), discovery);

    const QList<WebTestServer::Request> asked = m_server->requests();
    QVERIFY(asked.size() >= 2);
    // The first request is the field search with quoted artist and track; the second is the same
    // words unquoted.
    QCOMPARE(searchTermsOf(asked[0].path), QString(R"(artist:"Daft Punk" track:"One More Time")"));
    QCOMPARE(searchTermsOf(asked[1].path), QString("Daft Punk One More Time"));
}

// Album contributors, disc, number of tracks, date, ISRC, barcode and label
// from the album and track answers the script reads anyway.
void DeezerScriptTest::moreFieldsOfTheAlbumAndTrack()
{
    const ScriptResult result = m_run->lookUp("/m/x.mp3", "Daft Punk", "", "One More Time");
    QVERIFY(result.found);
    QCOMPARE(result.extra, (ExtraFieldMap{{"albumartist", "Daft Punk"},
                                          {"discnumber", "1"},
                                          {"totaltracks", "14"},
                                          {"date", "2001-03-07"},
                                          {"isrc", "GBDUW0000053"},
                                          {"barcode", "724384960650"},
                                          {"label", "Parlophone (France)"}}));
}

void DeezerScriptTest::nonLatinNames()
{
    serveFixtures([](QByteArray json) {
        // Every served answer, album and track pages included, gets the same names replaced.
        return json.replace("Daft Punk", "Кино").replace("One More Time", "Группа крови").replace("Discovery", "Звезда");
    });
    const ScriptResult result =
        m_run->lookUp("/m/x.mp3", QString::fromUtf8("Кино"), "", QString::fromUtf8("Группа крови"));
    QVERIFY(result.found);
    QCOMPARE(fieldsOf(result), (QStringList{QString::fromUtf8("Кино"), QString::fromUtf8("Звезда"),
                                            QString::fromUtf8("Группа крови"), "1", "Electro", "2001"}));
    // Checked on the raw path: the first request must carry the artist name percent-encoded as
    // UTF-8.
    QVERIFY2(m_server->requests().first().path.contains("%D0%9A%D0%B8%D0%BD%D0%BE"), // UTF-8 percent-encoded
             m_server->requests().first().path);
}

void DeezerScriptTest::failuresFindNothingAndSayWhy_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("said");

    // Each row gives the HTTP status, the /search body, and text the status must contain.
    QTest::newRow("no result for fields nor words")
        << 200 << lookupTestData("deezer-search-empty.json") << "Deezer: nothing found";
    // This answer comes with status 200 yet holds an error object, which must still count as a
    // failure.
    QTest::newRow("over the quota (error inside a 200 answer)")
        << 200 << lookupTestData("deezer-error-quota.json") << "Deezer: request limit reached";
    QTest::newRow("other error object")
        << 200 << QByteArray(R"({"error":{"type":"DataException","message":"no data","code":800}})")
        << "Deezer: no data";
    QTest::newRow("server error") << 500 << QByteArray() << "Deezer answered 500";
    QTest::newRow("not JSON") << 200 << QByteArray("<html>maintenance</html>")
                              << "Deezer sent an answer that is not JSON";
}

void DeezerScriptTest::failuresFindNothingAndSayWhy()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, said);

    // Registered after init's handler for /search; the test relies on this answer being what the
    // search gets.
    m_server->page("/search", body, "application/json; charset=utf-8", status);
    QVERIFY(!m_run->lookUp("/m/x.mp3", "Daft Punk", "", "One More Time").found);
    QVERIFY2(m_run->status().contains(said), qPrintable(m_run->status()));
    // No cover address is left behind after a failed lookup.
    QCOMPARE(m_run->coverUrl(), QString());
}

QTEST_MAIN(DeezerScriptTest)
#include "test_deezer_script.moc"
