// The shipped iTunes script against answers of the iTunes Search API served
// from 127.0.0.1 (see data/README.md for where each answer comes from).

#include "ShippedScriptRun.h"
#include "scripthost/WebTestServer.h"

#include <QTest>
#include <QUrlQuery>

// Runs the shipped iTunes script against canned Search API answers from a local WebTestServer.
// Page contents, status codes and content types are swapped per test to drive the script's choice
// of song and its failure messages.
class ITunesScriptTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void picksTheSong_data();
    void picksTheSong();
    void asksAsTheServiceWants();
    void failuresFindNothingAndSayWhy_data();
    void failuresFindNothingAndSayWhy();

private:
    std::unique_ptr<WebTestServer> m_server;
    std::unique_ptr<ShippedScriptRun> m_run;
};

void ITunesScriptTest::init()
{
    // A fresh server is built in init, which QTest calls before each test. Because of that,
    // requests().first() in asksAsTheServiceWants is the request made by that test.
    m_server = std::make_unique<WebTestServer>();
    // The default answer for /search, used by picksTheSong. Other tests replace the page before
    // calling lookUp.
    m_server->page("/search", lookupTestData("itunes-search-sick-love.json"), "text/javascript; charset=utf-8");
    // The SearchAddress setting points the script at the local server instead of the public
    // service.
    m_run = std::make_unique<ShippedScriptRun>(
        "iTunes.als", QMap<QString, QString>{{"SearchAddress", m_server->address("/search")}});
}

void ITunesScriptTest::picksTheSong_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("album");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("cover");

    // The expected fields for the album release, in the order artist, album, title, track, genre,
    // year.
    const QStringList getaway{"Red Hot Chili Peppers", "The Getaway", "Sick Love", "6", "Alternative", "2016"};
    const QString getawayCover = "https://is1-ssl.mzstatic.com/image/thumb/Music124/v4/22/3e/ed/"
                                 "223eedeb-3ad1-2bd8-c863-ab6fb39d658a/093624920137.jpg/500x500bb.jpg";
    // In this answer a compilation is listed before the album. With no album in the tag, the
    // script must still pick the album release.
    QTest::newRow("exact: the album, not the compilation listed first")
        << "/m/x.mp3" << "Red Hot Chili Peppers" << "" << "Sick Love" << getaway << getawayCover;
    // Misspelled artist and title ("Chilli", "Lvoe") must still match the same song.
    QTest::newRow("typo in artist and title")
        << "/m/x.mp3" << "Red Hot Chilli Peppers" << "" << "Sick Lvoe" << getaway << getawayCover;
    // The "(feat. …)" part is only in the tag's title, and it must not stop the match.
    QTest::newRow("(feat. X) only in the tag")
        << "/m/x.mp3" << "Red Hot Chili Peppers" << "" << "Sick Love (feat. Elton John)" << getaway << getawayCover;
    // When the tag names the compilation as album, that entry is picked instead, with its own
    // track number 24 and its own cover.
    QTest::newRow("the tag's album picks the compilation")
        << "/m/x.mp3" << "Red Hot Chili Peppers" << "10s Lost & Found" << "Sick Love"
        << QStringList{"Red Hot Chili Peppers", "10s Lost & Found", "Sick Love", "24", "Alternative", "2016"}
        << "https://is1-ssl.mzstatic.com/image/thumb/Music116/v4/cd/ff/22/cdff2281-ffdb-37c9-259c-154b7a889ff9/"
           "5059460191310.jpg/500x500bb.jpg";
    // The same title by another artist in the answer is chosen when the tag's artist names that
    // artist.
    QTest::newRow("another artist of the same title")
        << "/m/x.mp3" << "Ektomorf" << "" << "Sick Love"
        << QStringList{"Ektomorf", "Black Flag", "Sick Love", "11", "Metal", "2012"}
        << "https://is1-ssl.mzstatic.com/image/thumb/Music3/v4/4a/5d/83/4a5d836d-645b-39dd-d65e-f821f2fa7cb1/"
           "cover.jpg/500x500bb.jpg";
    // With an empty tag, artist and title come from the file name "Artist - Title.mp3".
    QTest::newRow("no tag: artist and title from the file name")
        << "/m/Red Hot Chili Peppers - Sick Love.mp3" << "" << "" << "" << getaway << getawayCover;
    // An empty field list means not found. An empty cover means no cover address may be left
    // behind.
    QTest::newRow("artist nobody sings it as: not found")
        << "/m/x.mp3" << "Madonna" << "" << "Sick Love" << QStringList() << QString();
}

// Whether a match is expected is taken from whether the row lists fields. The cover is compared on
// every row, so a miss must also leave coverUrl empty.
void ITunesScriptTest::picksTheSong()
{
    QFETCH(QString, path);
    QFETCH(QString, artist);
    QFETCH(QString, album);
    QFETCH(QString, title);
    QFETCH(QStringList, fields);
    QFETCH(QString, cover);

    const ScriptResult result = m_run->lookUp(path, artist, album, title);
    QCOMPARE(result.found, !fields.isEmpty());
    if (result.found)
        QCOMPARE(fieldsOf(result), fields);
    QCOMPARE(m_run->coverUrl(), cover);
}

// Swaps in an answer for non-Latin terms and inspects the request the script sent, as well as the
// fields it read back.
void ITunesScriptTest::asksAsTheServiceWants()
{
    m_server->page("/search", lookupTestData("itunes-search-kino.json"), "text/javascript; charset=utf-8");
    const ScriptResult result =
        m_run->lookUp("/m/x.mp3", QString::fromUtf8("Кино"), "", QString::fromUtf8("Группа крови"));

    const QByteArray asked = m_server->requests().first().path;
    const QUrlQuery query(QUrl::fromEncoded("http://x" + asked));
    // QUrlQuery does not turn '+' into a space even when fully decoded, so the pluses are replaced
    // before comparing with the space-separated term.
    QCOMPARE(query.queryItemValue("term", QUrl::FullyDecoded).replace(u'+', u' '), QString::fromUtf8("Кино Группа крови"));
    // Checks the raw bytes as well, because the decoded comparison alone cannot tell '+' from %20
    // or see how the text was encoded.
    QVERIFY2(asked.contains("term=%D0%9A%D0%B8%D0%BD%D0%BE+%D0%93"), asked); // UTF-8, spaces as "+"
    QCOMPARE(query.queryItemValue("entity"), QString("song"));

    QVERIFY(result.found);
    QCOMPARE(fieldsOf(result), (QStringList{QString::fromUtf8("Кино"), QString::fromUtf8("Группа крови"),
                                            QString::fromUtf8("Группа крови"), "1", "Rock", "1988"}));
}

// Each row sets the status code, body and content type the server sends, plus a phrase the
// script's status must contain.
void ITunesScriptTest::failuresFindNothingAndSayWhy_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("said");

    QTest::newRow("no result") << 200 << lookupTestData("itunes-search-empty.json")
                               << QByteArray("text/javascript; charset=utf-8") << "iTunes: nothing found";
    // An empty body with status 403 must be reported by its status code rather than as unparsable
    // JSON.
    QTest::newRow("over the rate: 403 with an empty body")
        << 403 << QByteArray() << QByteArray("text/plain") << "iTunes answered 403";
    QTest::newRow("an HTML error page instead of JSON")
        << 200 << QByteArray("<html><body>Service Unavailable</body></html>") << QByteArray("text/html")
        << "iTunes sent an answer that is not JSON";
}

// Replaces the /search page, then requires a miss, the expected phrase in the status, and no cover
// address.
void ITunesScriptTest::failuresFindNothingAndSayWhy()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, said);

    m_server->page("/search", body, contentType, status);
    QVERIFY(!m_run->lookUp("/m/x.mp3", "Red Hot Chili Peppers", "", "Sick Love").found);
    QVERIFY2(m_run->status().contains(said), qPrintable(m_run->status()));
    QCOMPARE(m_run->coverUrl(), QString());
}

QTEST_MAIN(ITunesScriptTest)
#include "test_itunes_script.moc"
