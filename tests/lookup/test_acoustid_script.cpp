// The shipped AcoustID script against answers of AcoustID and MusicBrainz
// served from 127.0.0.1 (see data/README.md for where each answer comes
// from), looking up a real MP3 with a tune in it.

#include "ShippedScriptRun.h"
#include "common/TestTune.h"
#include "scripthost/WebTestServer.h"
#include "scripthost/audio/AudioFingerprint.h"

#include <QTest>
#include <QUrlQuery>

namespace {

// Every JSON page the server gives out is sent with this content type; pages that fake a failure
// pass it along with their own status code.
const QByteArray json = "application/json; charset=utf-8";
// The recording that the default AcoustID answer points to; init serves its MusicBrainz genres
// here, and withoutMusicBrainzTheMatchStillNamesTheSong puts a 503 page in its place.
const QByteArray recordingPath = "/ws/2/recording/af578913-c456-4d27-bb69-612c8cea0799";
// The cover path expected when CoverSize is not set; coverInTheChosenSize shows that CoverSize
// "original" gives the same path without the "-500" ending.
const QString officialAlbumCover = "/caa/release-group/4a9fc107-02b4-3bb6-9206-4e1d74db4357/front-500";

// The recorded request path is put after a placeholder host so that it parses as a whole URL; only
// its query is read.
QUrlQuery queryOf(const QByteArray &path)
{
    return QUrlQuery(QUrl::fromEncoded("http://x" + path));
}

} // namespace

// The MP3 is encoded once, in initTestCase, and shared by every test, while init gives each test
// function its own server and script run.
class AcoustIdScriptTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void sendsTheFingerprintAndKey();
    void picksTheMatch_data();
    void picksTheMatch();
    void withoutMusicBrainzTheMatchStillNamesTheSong();
    void coverInTheChosenSize();
    void failuresFindNothingAndSayWhy_data();
    void failuresFindNothingAndSayWhy();
    void missingKeyAsksNothing();
    void undecodableFileSaysWhy();

private:
    // Holds the encoded MP3 and, in undecodableFileSaysWhy, the file that is not sound;
    // QTemporaryDir removes the folder when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_mp3;
    std::unique_ptr<WebTestServer> m_server;
    std::unique_ptr<ShippedScriptRun> m_run;
};

void AcoustIdScriptTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // sendsTheFingerprintAndKey expects the duration computed from this file to be 12 seconds.
    m_mp3 = encodeMp3(m_dir, "Track 07", 44100, 1, 12, {"-b", "96"});
}

void AcoustIdScriptTest::init()
{
    // A new server for each test starts requests() at zero, and pages that one test replaced are
    // not served in the next.
    m_server = std::make_unique<WebTestServer>();
    m_server->page("/v2/lookup", lookupTestData("acoustid-lookup-focus.json"), json);
    m_server->page(recordingPath, lookupTestData("musicbrainz-recording-focus-genres.json"), json);
    // Each of the three address variables gets its own path prefix on one server, so the recorded
    // requests show which service the script asked.
    m_run = std::make_unique<ShippedScriptRun>(
        "AcoustID.als", QMap<QString, QString>{{"ApiAddress", m_server->address("/v2/")},
                                               {"MusicBrainzAddress", m_server->address("/ws/2/")},
                                               {"CoverArtAddress", m_server->address("/caa/")}});
    // The key holds '+' and '/', so sendsTheFingerprintAndKey can check that it comes back
    // unchanged once the query is fully decoded.
    m_run->setClientKeys({{"AcoustID", "k3y+/test"}});
}

void AcoustIdScriptTest::sendsTheFingerprintAndKey()
{
    QVERIFY(m_run->lookUp(m_mp3, "", "", "").found);

    const AudioFingerprint sound = AudioFingerprint::of(m_mp3);
    const QList<WebTestServer::Request> asked = m_server->requests();
    // The AcoustID lookup comes first and the MusicBrainz genre request second; the indexes below
    // rely on this order.
    QCOMPARE(asked.size(), 2);
    const QUrlQuery lookup = queryOf(asked[0].path);
    QCOMPARE(lookup.queryItemValue("client", QUrl::FullyDecoded), QString("k3y+/test"));
    QCOMPARE(lookup.queryItemValue("meta", QUrl::FullyDecoded),
             QString("recordings+releasegroups+releases+tracks+compress"));
    // The duration is compared as the query holds it, as the plain whole-second number the
    // fingerprint reports.
    QCOMPARE(lookup.queryItemValue("duration"), QString::number(sound.durationSeconds));
    QCOMPARE(sound.durationSeconds, 12);
    QCOMPARE(lookup.queryItemValue("fingerprint", QUrl::FullyDecoded), sound.fingerprint);
    // MusicBrainz only for the genre.
    QCOMPARE(queryOf(asked[1].path).queryItemValue("inc", QUrl::FullyDecoded), QString("genres"));
}

void AcoustIdScriptTest::picksTheMatch_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("cover");

    const QStringList officialAlbum{"Focus", "Ship of Memories", "Hocus Pocus", "10", "Progressive rock", "1988"};
    QTest::newRow("the recording on an official album, not the compilations listed first")
        << "acoustid-lookup-focus.json" << officialAlbum << officialAlbumCover;
    QTest::newRow("the best score among several with recordings, not the first")
        << "acoustid-lookup-scores.json" << officialAlbum << officialAlbumCover;
    QTest::newRow("the credit's join phrases as given; the earliest release's position on its medium")
        << "acoustid-lookup-joinphrase.json"
        << QStringList{"Daft Punk feat. Pharrell Williams & Nile Rodgers", "Random Access Memories", "Get Lucky", "8",
                       "Progressive rock", "2013"}
        << "/caa/release-group/c5ead55f-56b8-50b3-bfe2-7b87c27e840e/front-500";
}

void AcoustIdScriptTest::picksTheMatch()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, fields);
    QFETCH(QString, cover);

    // This replaces init's AcoustID answer; init's MusicBrainz page for recordingPath is still
    // served beside the one added below.
    m_server->page("/v2/lookup", lookupTestData(answer), json);
    // Any recording's genres: the script asks for those of the one it took.
    m_server->page("/ws/2/recording/47bf0070-9ec6-586f-a53a-f1293cdcbf3b",
                   lookupTestData("musicbrainz-recording-focus-genres.json"), json);
    const ScriptResult result = m_run->lookUp(m_mp3, "", "", "");
    // If nothing is found, the failure message prints the status text, which holds the script's
    // reason.
    QVERIFY2(result.found, qPrintable(m_run->status()));
    QCOMPARE(fieldsOf(result), fields);
    // The script builds the cover address from CoverArtAddress, so it begins with the test
    // server's address.
    QCOMPARE(m_run->coverUrl(), m_server->address(cover));
    // One AcoustID request, one MusicBrainz request.
    QCOMPARE(m_server->requests().size(), 2);
}

// AcoustID's album, track and year stay; the genre is left as the file has it.
void AcoustIdScriptTest::withoutMusicBrainzTheMatchStillNamesTheSong()
{
    // Only the MusicBrainz request fails; the AcoustID lookup from init still answers normally.
    m_server->page(recordingPath, "<html>busy</html>", "text/html", 503, "Retry-After: 0\r\n");
    const ScriptResult result = m_run->lookUp(m_mp3, "", "", "");
    QVERIFY(result.found);
    QCOMPARE(fieldsOf(result), (QStringList{"Focus", "Ship of Memories", "Hocus Pocus", "10", "<none>", "1988"}));
    QVERIFY2(m_run->status().contains("MusicBrainz answered 503"), qPrintable(m_run->status()));
    QCOMPARE(m_run->coverUrl(), m_server->address(officialAlbumCover));
    // The extra fields come from the AcoustID answer alone, so they are all there even though
    // MusicBrainz failed.
    QCOMPARE(result.extra, (ExtraFieldMap{{"acoustid_id", "38338eff-b530-498c-a2ef-07e01d642187"},
                                          {"musicbrainz_recordingid", "af578913-c456-4d27-bb69-612c8cea0799"},
                                          {"musicbrainz_releasegroupid", "4a9fc107-02b4-3bb6-9206-4e1d74db4357"}}));
}

void AcoustIdScriptTest::coverInTheChosenSize()
{
    // With "original" the path ends in "front"; without the setting it ends in "front-500", as in
    // officialAlbumCover.
    m_run->setScriptSettings({{"CoverSize", "original"}});
    QVERIFY(m_run->lookUp(m_mp3, "", "", "").found);
    QCOMPARE(m_run->coverUrl(), m_server->address("/caa/release-group/4a9fc107-02b4-3bb6-9206-4e1d74db4357/front"));
}

void AcoustIdScriptTest::failuresFindNothingAndSayWhy_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("said");

    // Each "said" text is looked for as a part of the status text, not compared with all of it.
    QTest::newRow("no result") << 200 << lookupTestData("acoustid-lookup-empty.json") << "AcoustID: nothing found";
    QTest::newRow("only scores of 0.8 or less, or results without recordings")
        << 200 << lookupTestData("acoustid-lookup-low-score.json") << "AcoustID: nothing found";
    QTest::newRow("invalid key (error object with HTTP 400)")
        << 400 << lookupTestData("acoustid-error-invalid-key.json") << "AcoustID: invalid API key";
    QTest::newRow("server error") << 502 << QByteArray("<html>Bad Gateway</html>") << "AcoustID answered 502";
    QTest::newRow("not JSON") << 200 << QByteArray("<html>maintenance</html>")
                              << "AcoustID sent an answer that is not JSON";
}

void AcoustIdScriptTest::failuresFindNothingAndSayWhy()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, said);

    m_server->page("/v2/lookup", body, json, status);
    // In every row the script finds nothing, gives no cover address and stops after the AcoustID
    // request.
    QVERIFY(!m_run->lookUp(m_mp3, "", "", "").found);
    QVERIFY2(m_run->status().contains(said), qPrintable(m_run->status()));
    QCOMPARE(m_run->coverUrl(), QString());
    QCOMPARE(m_server->requests().size(), 1); // MusicBrainz is not asked
}

void AcoustIdScriptTest::missingKeyAsksNothing()
{
    // With no key at all, the status names the missing AcoustIdClientKey and the server gets no
    // request.
    m_run->setClientKeys({});
    QVERIFY(!m_run->lookUp(m_mp3, "", "", "").found);
    QVERIFY2(m_run->status().contains("AcoustIdClientKey"), qPrintable(m_run->status()));
    QVERIFY(m_server->requests().isEmpty());
}

void AcoustIdScriptTest::undecodableFileSaysWhy()
{
    const QString notSound = m_dir.filePath("notes.mp3");
    QFile file(notSound);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' under an .mp3 name cannot be decoded, so no fingerprint is made and no
    // service is asked.
    file.write(QByteArray(4096, 'x'));
    file.close();

    QVERIFY(!m_run->lookUp(notSound, "", "", "").found);
    QVERIFY2(m_run->status().contains("Cannot decode"), qPrintable(m_run->status()));
    QVERIFY(m_server->requests().isEmpty());
}

// Builds main: initTestCase runs once, then init runs before each test function.
QTEST_MAIN(AcoustIdScriptTest)
#include "test_acoustid_script.moc"
