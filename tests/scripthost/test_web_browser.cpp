// The browser object against a loopback server: loading, redirects, errors,
// stop, history, what scripts and the page view see.

#include "WebScriptHarness.h"
#include "WebTestServer.h"

#include "scripthost/browser/Web.h"
#include "scripthost/browser/WebDocument.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

// Loads pages through Web from a loopback WebTestServer. Each test makes its own client and Web,
// and the server's routes are registered once, in initTestCase.
class TestWebBrowser : public QObject
{
    Q_OBJECT

    WebTestServer server;

    // Polls readyState with the event loop running until it reaches 4, failing after the given
    // time, 10 s by default.
    static void waitUntilLoaded(Web &web, int milliseconds = 10000)
    {
        QTRY_VERIFY_WITH_TIMEOUT(web.readyState() == 4, milliseconds);
    }

    // Reads the page's body text the way a script would, through a WebDocument in a fresh harness.
    static QString bodyText(const Web &web)
    {
        WebScriptHarness harness;
        harness.engine.addObject("d", std::make_shared<WebDocument>(web.document()), false);
        return harness.value("d.body.innerText");
    }

private slots:
    void initTestCase()
    {
        server.page("/page", "<html><head><title>First page</title></head><body><p>hello</p></body></html>");
        server.page("/second", "<html><head><title>Second</title></head><body>two</body></html>");
        server.page("/missing", "<html><body>gone</body></html>", "text/html", 404);
        // /hop1 reaches /page in two redirects, the second a 301.
        server.redirect("/hop1", "/hop2");
        server.redirect("/hop2", "/page", 301);
        // Redirects to itself forever; loadsPages expects it to end as a failure.
        server.redirect("/loop", "/loop");
        server.page("/json", "{\"a\": \"<b>\"}", "application/json");
        // Served as text/html with no charset in the header, so only the page's meta charset
        // decides how its bytes decode.
        server.page("/latin", "<html><head><meta charset=\"windows-1252\"><title>Bj\xf6rk</title></head><body>\x80</body></html>",
                    "text/html");
        server.page("/picture", QByteArray("\xff\xd8\xff\xe0", 4), "image/jpeg");
        server.on("/drop", [](QTcpSocket *s, const WebTestServer::Request &) { s->abort(); });
        server.on("/silent", [](QTcpSocket *, const WebTestServer::Request &) {});
    }

    // A new Web is already complete (readyState 4) and idle, showing about:blank with an empty
    // body.
    void startsOnABlankPage()
    {
        HttpClient client;
        Web web(client);
        QCOMPARE(web.readyState(), 4);
        QVERIFY(!web.busy());
        QCOMPARE(web.locationUrl(), "about:blank");
        QCOMPARE(bodyText(web), "");
    }

    void loadsPages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shownPath");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("failed");

        QTest::newRow("page") << "/page" << "/page" << "First page" << "hello" << false;
        QTest::newRow("redirects end on the target") << "/hop1" << "/page" << "First page" << "hello" << false;
        // An HTTP error status is not a load failure: lastError stays empty and the server's own
        // page is shown.
        QTest::newRow("error status shows the server's page") << "/missing" << "/missing" << "" << "gone" << false;
        QTest::newRow("JSON shown as text") << "/json" << "/json" << "" << "{\"a\": \"<b>\"}" << false;
        QTest::newRow("meta charset") << "/latin" << "/latin" << u"Björk"_qs << u"€"_qs << false;
        QTest::newRow("picture gives an empty page") << "/picture" << "/picture" << "" << "" << false;
        QTest::newRow("dropped connection") << "/drop" << "/drop" << "This page can't be displayed" << "" << true;
        QTest::newRow("redirect loop") << "/loop" << "/loop" << "This page can't be displayed" << "" << true;
    }
    void loadsPages()
    {
        QFETCH(QString, path);
        QFETCH(QString, shownPath);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(bool, failed);

        HttpClient client;
        Web web(client);
        QSignalSpy loaded(&web, &Web::pageLoaded);
        web.navigate(server.address(path));
        // navigate returns at once with readyState 1 and busy set.
        QCOMPARE(web.readyState(), 1);
        QVERIFY(web.busy());
        waitUntilLoaded(web);

        QCOMPARE(web.locationUrl(), server.address(shownPath));
        QCOMPARE(WebDocument(web.document()).title(), title);
        // With no title, the location name falls back to the URL.
        QCOMPARE(web.locationName(), title.isEmpty() ? web.locationUrl() : title);
        QCOMPARE(web.lastError().isEmpty(), !failed);
        if (!failed && !text.isEmpty())
            QCOMPARE(bodyText(web), text);
        // Exactly one pageLoaded per load. Its second argument is the final URL after redirects on
        // success, and the requested one on failure.
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(loaded.at(0).at(1).toUrl(), failed ? server.url(path) : server.url(shownPath));
    }

    void aServerThatNeverAnswersEndsAtTheTimeout()
    {
        HttpSettings settings;
        settings.timeoutSeconds = 1;
        HttpClient client(settings);
        Web web(client);
        QElapsedTimer clock;
        clock.start();
        web.navigate(server.address("/silent"));
        waitUntilLoaded(web, 5000);
        QVERIFY(clock.elapsed() < 4000);
        // The failure text names the configured timeout, here 1 second.
        QVERIFY(web.lastError().contains("1 seconds"));
    }

    void stopKeepsThePageShownBefore()
    {
        HttpClient client;
        Web web(client);
        web.navigate(server.address("/page"));
        waitUntilLoaded(web);
        web.navigate(server.address("/silent"));
        // The location switches to the pending address as soon as navigate is called.
        QCOMPARE(web.locationUrl(), server.address("/silent"));
        web.stop();
        // Stopping restores the previous page's address and content and reports the load as
        // complete.
        QCOMPARE(web.readyState(), 4);
        QCOMPARE(web.locationUrl(), server.address("/page"));
        QCOMPARE(bodyText(web), "hello");

        // The client's stop (the user's Stop) ends a load as a failure.
        web.navigate(server.address("/silent"));
        // Unlike Web::stop, stopping the client ends the load as a failure with lastError set.
        client.stopAll();
        waitUntilLoaded(web);
        QVERIFY(!web.lastError().isEmpty());
    }

    void aNewNavigationReplacesOneUnderWay()
    {
        HttpClient client;
        Web web(client);
        QSignalSpy loaded(&web, &Web::pageLoaded);
        web.navigate(server.address("/silent"));
        web.navigate(server.address("/second"));
        waitUntilLoaded(web);
        // The extra 50 ms gives any late signal from the replaced /silent load time to arrive
        // before the count is checked.
        QTest::qWait(50);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(web.locationUrl(), server.address("/second"));
    }

    void historyAndRefresh()
    {
        HttpClient client;
        Web web(client);
        web.navigate(server.address("/page"));
        waitUntilLoaded(web);
        web.navigate(server.address("/second"));
        waitUntilLoaded(web);
        web.goBack();
        waitUntilLoaded(web);
        QCOMPARE(web.locationUrl(), server.address("/page"));
        // With nothing earlier in history, no load starts and readyState stays 4.
        web.goBack(); // nothing before the first page
        QCOMPARE(web.readyState(), 4);
        web.goForward();
        waitUntilLoaded(web);
        QCOMPARE(web.locationUrl(), server.address("/second"));

        const qsizetype requests = server.requests().size();
        // Refresh sends exactly one new request, for the current page.
        web.refresh();
        waitUntilLoaded(web);
        QCOMPARE(server.requests().size(), requests + 1);
        QCOMPARE(server.lastRequest().path, QByteArray("/second"));
    }

    void scriptsDriveIt()
    {
        WebScriptHarness harness;
        auto web = std::make_shared<Web>(harness.client);
        harness.engine.addObject("Web", web, true);
        QCOMPARE(harness.run(QString("Navigate \"%1\"").arg(server.address("/hop1"))), QString());
        // Right after Navigate, the script sees Busy as True and ReadyState as 1.
        QCOMPARE(harness.value("Web.Busy"), "True");
        QCOMPARE(harness.value("ReadyState"), "1");
        waitUntilLoaded(*web);
        QCOMPARE(harness.value("Web.ReadyState"), "4");
        QCOMPARE(harness.value("LocationURL"), server.address("/page"));
        QCOMPARE(harness.value("LocationName"), "First page");
        QCOMPARE(harness.value("Web.Document.getElementsByTagName(\"p\")(0).innerText"), "hello");
        // Document returns the same object each time it is read.
        QCOMPARE(harness.value("Web.Document Is Web.Document"), "True");
        // A bad address with all five arguments raises nothing in the script. The failure shows up
        // instead as the error page.
        QCOMPARE(harness.run("Web.Navigate \"not even a url\", 0, \"\", Empty, \"\""), QString());
        waitUntilLoaded(*web);
        QCOMPARE(harness.value("Web.Document.title"), "This page can't be displayed");
    }
};

QTEST_GUILESS_MAIN(TestWebBrowser)
#include "test_web_browser.moc"
