// The shipped lookup scripts together, as a fresh installation has them: the
// catalogue's order, and the automatic mode over a folder of mixed files,
// each filled by the first source that knows it. Every service is a stand-in
// on 127.0.0.1 answering with the stored answers of the scripts' own tests.

#include "LookupTestFiles.h"
#include "LookupWindowFixture.h"
#include "ui/pages/ScriptsPage.h"

#include <QListWidget>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

// Reads a stored service answer from tests/lookup/data in the source tree.
QByteArray data(const QString &name)
{
    return sourceFile("tests/lookup/data/" + name);
}

QString queryOf(const QByteArray &path, const QString &item)
{
    // request.path holds only the path and query. A placeholder scheme and host are put in front
    // so that QUrl can parse it, and the query item is returned fully decoded.
    return QUrlQuery(QUrl::fromEncoded("http://x" + path)).queryItemValue(item, QUrl::FullyDecoded);
}

void answer(QTcpSocket *socket, const QByteArray &contentType, const QByteArray &body)
{
    // Sends a 200 answer with the given type and body, then closes the connection, so each request
    // gets a connection of its own.
    socket->write(WebTestServer::answer(200, contentType, body));
    socket->disconnectFromHost();
}

} // namespace

class ShippedSourcesTest : public QObject
{
    Q_OBJECT

private slots:
    void freshInstallationOrder();
    void automaticModeFillsEachFileFromTheFirstSourceThatKnowsIt();

private:
    static void installShippedScripts(LookupWindowFixture &f);
    static void serveTheServices(LookupWindowFixture &f);
};

// The shipped scripts with their service addresses pointed at the stand-ins.
void ShippedSourcesTest::installShippedScripts(LookupWindowFixture &f)
{
    // Each key is the name of an address variable in the shipped sources. Its quoted value is
    // replaced by the matching path on the local test server.
    const QMap<QString, QString> addresses{
        {"MusicBrainzAddress", f.server.address("/ws/2/")},
        {"CoverArtAddress", f.server.address("/caa/")},
        {"SearchAddress", f.server.address("/itunes/search")},
        {"ApiAddress", f.server.address("/deezer/")},
    };
    for (const QString &name : {"MusicBrainz", "iTunes", "Deezer", "FileName"}) {
        QString source = QString::fromUtf8(sourceFile("scripts/" + name + ".als"));
        for (auto it = addresses.begin(); it != addresses.end(); ++it)
            source.replace(QRegularExpression(it.key() + R"( = "[^"]*")"), it.key() + " = \"" + it.value() + "\"");
        f.writeScript(name, source);
        // Icons are copied from the source tree's scripts folder beside each script. The result of
        // the copy is not checked.
        QFile::copy(QStringLiteral(VODOVEV_SOURCE_DIR "/scripts/") + name + ".ico",
                    f.scriptsFolder() + name + ".ico");
    }
}

// MusicBrainz knows Oasis, the iTunes store the Red Hot Chili Peppers'
// "Sick Love", Deezer Daft Punk; each answers nothing for the rest.
void ShippedSourcesTest::serveTheServices(LookupWindowFixture &f)
{
    const QByteArray xml = "application/xml; charset=UTF-8";
    const QByteArray json = "application/json; charset=utf-8";
    // The recording search returns results only when the query mentions the known artist. Any
    // other query gets the stored empty search.
    f.server.on("/ws/2/recording", [xml](QTcpSocket *socket, const WebTestServer::Request &request) {
        const bool oasis = queryOf(request.path, "query").contains("Oasis", Qt::CaseInsensitive);
        answer(socket, xml, data(oasis ? "musicbrainz-recording-search-ns2.xml"
                                       : "musicbrainz-recording-search-empty.xml"));
    });
    // A fixed page for the one release group that the search result refers to.
    f.server.page("/ws/2/release-group/b6f8a1c2-d3e4-4f5a-8b6c-7d8e9f0a1b24",
                  data("musicbrainz-release-group-album.xml"), xml);
    // The store search is matched on its term parameter. Any term without the known title gets the
    // empty answer.
    f.server.on("/itunes/search", [](QTcpSocket *socket, const WebTestServer::Request &request) {
        const bool known = queryOf(request.path, "term").contains("Sick", Qt::CaseInsensitive);
        answer(socket, "text/javascript; charset=utf-8",
               data(known ? "itunes-search-sick-love.json" : "itunes-search-empty.json"));
    });
    f.server.on("/deezer/search", [json](QTcpSocket *socket, const WebTestServer::Request &request) {
        const bool known = queryOf(request.path, "q").contains("Daft Punk");
        answer(socket, json, data(known ? "deezer-search-one-more-time.json" : "deezer-search-empty.json"));
    });
    // Each item path is served from the data file named after it, with '/' turned into '-'.
    for (const QByteArray &item : {"album/302127", "album/6575681", "track/3135553", "track/68117091"})
        f.server.page("/deezer/" + item, data("deezer-" + QByteArray(item).replace('/', '-') + ".json"), json);
}

void ShippedSourcesTest::freshInstallationOrder()
{
    LookupWindowFixture f;
    installShippedScripts(f);
    // A fresh installation has no saved positions. The expected order is not name order, so it
    // comes from the catalogue's own rule for shipped scripts.
    f.addFile("a.mp3", {"Oasis", "", "Wonderwall", "", "", ""});
    f.goTo(2);

    QStringList names;
    for (int row = 0; row < f.window->scriptsPage->lvWebSites->count(); ++row)
        names.append(f.window->scriptsPage->lvWebSites->item(row)->text());
    QCOMPARE(names, (QStringList{"MusicBrainz", "iTunes", "Deezer", "FileName"}));
}

void ShippedSourcesTest::automaticModeFillsEachFileFromTheFirstSourceThatKnowsIt()
{
    LookupWindowFixture f;
    installShippedScripts(f);
    serveTheServices(f);
    f.addFile("oasis.mp3", {"Oasis", "", "Wonderwall", "", "", ""});
    f.addFile("rhcp.mp3", {"Red Hot Chili Peppers", "", "Sick Love", "", "", ""});
    f.addFile("daft.mp3", {"Daft Punk", "", "One More Time", "", "", ""});
    f.addFile("Lou Doillon - Where To Start.mp3");
    f.addFile("Track 07.mp3");
    f.page().chkAutoRefine->setChecked(false);
    f.goTo(3);
    // The confirmation box that automatic mode shows is answered Yes in advance.
    f.boxes.answerWith({MessageBoxes::Answer::Yes});
    f.page().chkAutomatic->click();

    // Five files and four found: "Track 07.mp3" has no tags, and its name gives no artist or
    // title.
    QCOMPARE(f.boxes.shown.last().text, QString("Out of 5 files, 4 ID3 tags were found."));
    const auto newTag = [&](int row) { return f.window->fileTable().row(row).newTag; };
    const auto fields = [&](int row) {
        const TagFields tag = newTag(row);
        return QStringList{tag.artist, tag.album, tag.title, tag.track, tag.genre, tag.year};
    };
    QCOMPARE(fields(0), (QStringList{"Oasis", QString::fromUtf8("(What\u2019s the Story) Morning Glory?"),
                                     "Wonderwall", "3", "Britpop", "1995"}));
    QCOMPARE(fields(1), (QStringList{"Red Hot Chili Peppers", "The Getaway", "Sick Love", "6", "Alternative", "2016"}));
    QCOMPARE(fields(2), (QStringList{"Daft Punk", "Discovery", "One More Time", "1", "Electro", "2001"}));
    // The file has no tags. Only the file-name script knows it, splitting "Artist - Title" and
    // leaving the other fields empty.
    QCOMPARE(fields(3), (QStringList{"Lou Doillon", "", "Where To Start", "", "", ""}));
    // A file that no source knew is marked with "! " in the file list.
    QCOMPARE(f.fileEntries().last(), QString("! Track 07.mp3"));
}

QTEST_MAIN(ShippedSourcesTest)
#include "test_shipped_sources.moc"
