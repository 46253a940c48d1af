// The shipped MusicBrainz script against a stored MusicBrainz answer and a
// Cover Art Archive index, served from 127.0.0.1.

#include "lookup/LookupEngine.h"
#include "lookup/ScriptCatalogue.h"
#include "lookup/ScriptResult.h"
#include "scripthost/WebTestServer.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

const QByteArray albumRelease = "a4c1a5f4-2f0e-4d8f-b1b0-0f7a0b7b1c33";

QByteArray readData(const QString &name)
{
    QFile file(QStringLiteral(VODOVEV_SOURCE_DIR "/tests/lookup/data/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test data %s", qPrintable(name));
    return file.readAll();
}

// The shipped script with its service addresses pointing at `server`.
QString scriptFor(const WebTestServer &server)
{
    QFile file(QStringLiteral(VODOVEV_SOURCE_DIR "/scripts/MusicBrainz.als"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("shipped script missing");
    QString source = ScriptCatalogue::decodeSource(file.readAll());
    source.replace(QRegularExpression(R"(MusicBrainzAddress = "[^"]*")"),
                   "MusicBrainzAddress = \"" + server.address("/ws/2/") + "\"");
    source.replace(QRegularExpression(R"(CoverArtAddress = "[^"]*")"),
                   "CoverArtAddress = \"" + server.address("/caa/") + "\"");
    return source;
}

QStringList fieldsOf(const ScriptResult &result)
{
    QStringList fields;
    for (const auto &field : result.fields)
        fields.append(field.value_or(QStringLiteral("<none>")));
    return fields;
}

} // namespace

class MusicBrainzScriptTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void findsTheRecording_data();
    void findsTheRecording();
    void asksAsTheServiceWants();
    void coverOnlyWhenTheReleaseHasFrontArt();
    void asksAgainWhenTheServiceIsBusy();
    void serviceFailureFindsNothing();

private:
    ScriptResult lookUp(const QString &path, const QString &artist, const QString &album, const QString &title);

    std::unique_ptr<WebTestServer> m_server;
    LookupEngine m_engine;
};

void MusicBrainzScriptTest::init()
{
    m_server = std::make_unique<WebTestServer>();
    m_server->page("/ws/2/recording", readData("musicbrainz-recording-search.xml"), "application/xml; charset=utf-8");
    m_server->page("/caa/release/" + albumRelease, readData("coverartarchive-release-index.json"),
                   "application/json");
}

ScriptResult MusicBrainzScriptTest::lookUp(const QString &path, const QString &artist, const QString &album,
                                           const QString &title)
{
    if (!m_engine.LoadScript(scriptFor(*m_server)))
        qFatal("shipped script does not load: %s line %d", qPrintable(m_engine.lastError().description),
               m_engine.lastError().line);
    vbs::Variant result;
    if (!m_engine.GetTagInfo(path, artist, album, title, &result))
        qFatal("GetTagInfo failed: %d %s line %d", m_engine.lastError().number,
               qPrintable(m_engine.lastError().description), m_engine.lastError().line);
    return ScriptResult::read(result);
}

void MusicBrainzScriptTest::findsTheRecording_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("album");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QStringList>("fields");

    const QStringList onAlbum{"Dua Lipa", "Dua Lipa", "Blow Your Mind (Mwah)", "5", "Dance Pop", "2016"};
    QTest::newRow("artist and title: the official album")
        << "/m/x.mp3" << "Dua Lipa" << "" << "Blow Your Mind (Mwah)" << true << onAlbum;
    QTest::newRow("title in other case")
        << "/m/x.mp3" << "dua lipa" << "" << "blow your mind (mwah)" << true << onAlbum;
    QTest::newRow("album of the tag picks the release")
        << "/m/x.mp3" << "Dua Lipa" << "Now That's What I Call Music! 95" << "Blow Your Mind (Mwah)" << true
        << QStringList{"Dua Lipa", QString::fromUtf8("Now That\u2019s What I Call Music! 95"),
                       "Blow Your Mind (Mwah)", "36", "Dance Pop", "2016"};
    QTest::newRow("no tag: artist and title from the file name")
        << "/m/Dua Lipa - Blow Your Mind (Mwah).mp3" << "" << "" << "" << true << onAlbum;
    QTest::newRow("join phrase, letter track, no date")
        << "/m/x.mp3" << "Dua Lipa" << "" << "Hotter Than Hell" << true
        << QStringList{"Dua Lipa feat. MC Guest", "Hotter Than Hell", "Hotter Than Hell", "2", "", ""};
    QTest::newRow("other artist: not found")
        << "/m/x.mp3" << "Rolling Stones" << "" << "Blow Your Mind (Mwah)" << false << QStringList();
    QTest::newRow("low score: not found")
        << "/m/x.mp3" << "Somebody Else" << "" << "Blow Your Mind" << false << QStringList();
}

void MusicBrainzScriptTest::findsTheRecording()
{
    QFETCH(QString, path);
    QFETCH(QString, artist);
    QFETCH(QString, album);
    QFETCH(QString, title);
    QFETCH(bool, found);
    QFETCH(QStringList, fields);

    const ScriptResult result = lookUp(path, artist, album, title);
    QCOMPARE(result.found, found);
    if (found)
        QCOMPARE(fieldsOf(result), fields);
}

void MusicBrainzScriptTest::asksAsTheServiceWants()
{
    lookUp("/m/x.mp3", "Dua Lipa", "", "Blow Your Mind (Mwah)");
    const WebTestServer::Request search = m_server->requests().first();
    QVERIFY(search.path.startsWith("/ws/2/recording?"));
    const QString query = QUrl::fromPercentEncoding(search.path.mid(search.path.indexOf("query=") + 6));
    QCOMPARE(query, QString(R"q(recording:"Blow Your Mind \(Mwah\)" AND artist:"Dua Lipa")q"));
    // "AppName/version ( contact )"
    QVERIFY2(QRegularExpression(R"(^\S+/[\d.]+ \( \S+ \)$)").match(search.headers.value("user-agent")).hasMatch(),
             search.headers.value("user-agent"));
}

void MusicBrainzScriptTest::coverOnlyWhenTheReleaseHasFrontArt()
{
    lookUp("/m/x.mp3", "Dua Lipa", "", "Blow Your Mind (Mwah)");
    QCOMPARE(m_engine.GetAlbumCoverURL(), m_server->address("/caa/release/" + albumRelease + "/front-500"));

    // The compilation has no index at the archive (404 here).
    lookUp("/m/x.mp3", "Dua Lipa", "Now That's What I Call Music! 95", "Blow Your Mind (Mwah)");
    QCOMPARE(m_engine.GetAlbumCoverURL(), QString());

    m_server->page("/caa/release/" + albumRelease, R"({"images":[{"front":false,"back":true}]})", "application/json");
    lookUp("/m/x.mp3", "Dua Lipa", "", "Blow Your Mind (Mwah)");
    QCOMPARE(m_engine.GetAlbumCoverURL(), QString());
}

void MusicBrainzScriptTest::asksAgainWhenTheServiceIsBusy()
{
    int asked = 0;
    const QByteArray answer = readData("musicbrainz-recording-search.xml");
    m_server->on("/ws/2/recording", [&](QTcpSocket *socket, const WebTestServer::Request &) {
        ++asked;
        socket->write(asked == 1 ? WebTestServer::answer(503, "application/json", R"({"error": "rate limit"})")
                                 : WebTestServer::answer(200, "application/xml", answer));
        socket->disconnectFromHost();
    });
    QVERIFY(lookUp("/m/x.mp3", "Dua Lipa", "", "Blow Your Mind (Mwah)").found);
    QCOMPARE(asked, 2);
}

void MusicBrainzScriptTest::serviceFailureFindsNothing()
{
    m_server->page("/ws/2/recording", R"({"error":"Not Found"})", "application/json", 404);
    QVERIFY(!lookUp("/m/x.mp3", "Dua Lipa", "", "Blow Your Mind (Mwah)").found);
    m_server->page("/ws/2/recording", "<html>not xml", "text/html");
    QVERIFY(!lookUp("/m/x.mp3", "Dua Lipa", "", "Blow Your Mind (Mwah)").found);
}

QTEST_MAIN(MusicBrainzScriptTest)
#include "test_musicbrainz_script.moc"
