// DOMDocument and the XMLHTTP family through the real engine: a MusicBrainz
// answer read with XPath, broken and hostile XML, requests against a
// loopback server.

#include "WebScriptHarness.h"
#include "WebTestServer.h"

#include "scripthost/dom/XmlDocument.h"
#include "scripthost/http/XmlHttpRequest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

// The server and its routes live as long as the test object. musicBrainz keeps the fixture's bytes
// for comparing lengths in requestsSynchronously.
class TestXmlObjects : public QObject
{
    Q_OBJECT

    WebTestServer server;
    // These raw bytes are compared with responseText after UTF-8 decoding and with the element
    // count of responseBody.
    QByteArray musicBrainz;

    // Returns raw bytes because the server serves bytes unchanged. Callers that need text decode
    // it themselves.
    static QByteArray fixture(const QString &name)
    {
        QFile file(QStringLiteral(VODOVEV_TEST_DATA "/web/") + name);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("missing fixture %s", qPrintable(name));
        return file.readAll();
    }

    // A harness with `text` in the script variable `src`.
    static void setSource(WebScriptHarness &harness, const QString &text)
    {
        // Passing the text through a Sub argument avoids quoting it into script source, so quotes
        // and newlines in the XML arrive unchanged.
        QVERIFY(harness.engine.addCode("Dim src\nSub SetSource(s) : src = s : End Sub"));
        QVERIFY(harness.engine.run("SetSource", {vbs::Variant(text)}));
    }

    // Wraps the address in double quotes so it can be spliced into script source as a string
    // literal.
    QString address(const char *path) const { return '"' + server.address(path) + '"'; }

private slots:
    void initTestCase()
    {
        musicBrainz = fixture("musicbrainz-recording-search.xml");
        server.page("/mb", musicBrainz, "application/xml");
        server.page("/itunes", fixture("itunes-search.json"), "text/javascript; charset=utf-8");
        // This body decodes correctly only if load follows the encoding named in the XML
        // declaration.
        server.page("/latin-xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>Bj\xf6rk</a>", "text/xml");
        server.page("/text", u"Björk"_qs.toUtf8(), "text/plain");
        // A 404 with a well-formed XML body: load must still report failure.
        server.page("/missing", "<error>Not Found</error>", "application/xml", 404);
        server.on("/echo", [](QTcpSocket *s, const WebTestServer::Request &r) {
            s->write(WebTestServer::answer(200, "text/plain",
                                           r.method + "|" + r.body + "|" + r.headers.value("content-type") + "|"
                                               + r.headers.value("x-custom") + "|" + r.headers.value("authorization")));
            s->disconnectFromHost();
        });
        server.on("/drop", [](QTcpSocket *s, const WebTestServer::Request &) { s->abort(); });
        server.on("/silent", [](QTcpSocket *, const WebTestServer::Request &) {});
    }

    void selectsFromAMusicBrainzAnswer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");

        // row uses the main fixture. credit uses a second fixture whose name-credit elements have
        // joinphrase values with spaces at their ends.
        auto row = [](const char *name, const char *expression, const QString &expected) {
            QTest::newRow(name) << "musicbrainz-recording-search.xml" << QString::fromUtf8(expression) << expected;
        };
        // MSXML's documentation ("White Space in Attributes", XML SDK): nodeValue,
        // value and getAttribute give an attribute exactly as written; text gives
        // it without the white space at its ends.
        auto credit = [](const char *name, const char *expression, const QString &expected) {
            QTest::newRow(name) << "musicbrainz-recording-search-joinphrase.xml" << QString::fromUtf8(expression)
                                << expected;
        };
        credit("getAttribute keeps the spaces", "d.selectNodes(\"//mb:name-credit\")(0).getAttribute(\"joinphrase\")",
               " feat. ");
        // The entity is decoded, and the spaces on either side stay.
        credit("getAttribute, an entity", "d.selectNodes(\"//mb:name-credit\")(1).getAttribute(\"joinphrase\")", " & ");
        credit("getAttribute, empty", "d.selectNodes(\"//mb:name-credit\")(2).getAttribute(\"joinphrase\")", "");
        credit("nodeValue of an attribute node", "d.selectSingleNode(\"//mb:name-credit/@joinphrase\").nodeValue",
               " feat. ");
        credit("value of an attribute node", "d.selectSingleNode(\"//mb:name-credit/@joinphrase\").value", " feat. ");
        credit("text of an attribute node is trimmed", "d.selectSingleNode(\"//mb:name-credit/@joinphrase\").text",
               "feat.");
        row("root", "d.documentElement.nodeName", "metadata");
        row("namespace of the root", "d.documentElement.namespaceURI", "http://musicbrainz.org/ns/mmd-2.0#");
        row("selectNodes with a prefix", "d.selectNodes(\"//mb:recording\").length", "2");
        row("selectSingleNode text", "d.selectSingleNode(\"//mb:recording/mb:title\").text", "Blow Your Mind (Mwah)");
        row("prefixed attribute", "d.selectSingleNode(\"//mb:recording\").getAttribute(\"ext:score\")", "100");
        row("missing attribute is Null", "IsNull(d.documentElement.getAttribute(\"nope\"))", "True");
        row("relative query from a node",
            "d.selectNodes(\"//mb:recording\")(1).selectSingleNode(\"mb:artist-credit//mb:name\").text", "Somebody Else");
        row("attribute query", "d.selectSingleNode(\"//mb:track-list/@offset\").text", "35");
        row("no match is Nothing", "d.selectSingleNode(\"//mb:nothing\") Is Nothing", "True");
        // Because of the document's default namespace, an XPath name without a prefix matches
        // nothing. getElementsByTagName matches the written name instead.
        row("default namespace needs a prefix", "d.selectNodes(\"//recording\").length", "0");
        row("getElementsByTagName by qualified name", "d.getElementsByTagName(\"recording\").length", "2");
        row("non-ASCII text", "d.getElementsByTagName(\"title\")(1).text", u"Now That’s What I Call Music! 95"_qs);
        // Whitespace-only text between elements is not kept, so the root's single child is its one
        // element.
        row("whitespace between elements is dropped", "d.documentElement.childNodes.length", "1");
        row("firstChild", "d.documentElement.firstChild.nodeName", "recording-list");
        row("text joins descendants", "d.selectSingleNode(\"//mb:tag\").text", "electropop");
        row("item and default index agree", "d.selectNodes(\"//mb:title\").item(2).text = d.selectNodes(\"//mb:title\")(2).text", "True");
        // nextNode on a fresh list returns the list's first node.
        row("nextNode", "d.selectNodes(\"//mb:recording\").nextNode.getAttribute(\"id\")", "026fa041-3917-4c73-9079-ed16e36f20f8");
        // The qint32 cast makes the number print as the negative signed value that the script's
        // error number shows.
        row("bad query", "d.selectNodes(\"//[\").length", QString("error %1: Invalid query: //[").arg(qint32(0x80004005)));
        row("language kept", "d.getProperty(\"SelectionLanguage\")", "XPath");
    }
    void selectsFromAMusicBrainzAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(QString, expression);
        QFETCH(QString, expected);

        WebScriptHarness harness;
        setSource(harness, QString::fromUtf8(fixture(answer)));
        // SelectionNamespaces binds the mb and ext prefixes so queries can use them. The ext
        // address sits in doubled quotes because the whole value is a script string literal.
        QCOMPARE(harness.run("Set d = CreateObject(\"MSXML2.DOMDocument.6.0\")\n"
                             "d.async = False\n"
                             "ok = d.loadXML(src)\n"
                             "d.setProperty \"SelectionLanguage\", \"XPath\"\n"
                             "d.setProperty \"SelectionNamespaces\", \"xmlns:mb='http://musicbrainz.org/ns/mmd-2.0#' "
                             "xmlns:ext=\"\"http://musicbrainz.org/ns/ext#-2.0\"\"\"\n"),
                 QString());
        QCOMPARE(harness.value("ok"), "True");
        QCOMPARE(harness.value(expression), expected);
    }

    void loadXmlReportsWhatIsWrong_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");

        // For failing rows, line is the line the parser reports. For rows that load, line is
        // unused and text is the root element's text.
        QTest::newRow("empty") << "" << false << 1 << "";
        QTest::newRow("mismatched tags") << "<a>\n<b></a>" << false << 2 << "";
        QTest::newRow("two roots") << "<a/><b/>" << false << 1 << "";
        // A string is already decoded, so its declared encoding is ignored and the é survives.
        QTest::newRow("declared encoding of a string is ignored")
            << u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>é</a>"_qs << true << 0 << u"é"_qs;
        // The reference expands to nothing, leaving the brackets empty. That shows the file was
        // not read.
        QTest::newRow("external entity is not read")
            << "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>[&x;]</a>" << true << 0 << "[]";
        // Each entity repeats the previous one ten times. Starting from a's 10 characters, b is
        // 100, and h reaches 10^8, which loadXML must refuse.
        QTest::newRow("entity bomb")
            << "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
               "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
               "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
               "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]><r>&h;</r>"
            << false << 1 << "";
    }
    void loadXmlReportsWhatIsWrong()
    {
        QFETCH(QString, xml);
        QFETCH(bool, ok);
        QFETCH(int, line);
        QFETCH(QString, text);

        WebScriptHarness harness;
        setSource(harness, xml);
        QCOMPARE(harness.run("Set d = CreateObject(\"Microsoft.XMLDOM\")\nd.async = False\nok = d.loadXML(src)\n"
                             "Set e = d.parseError\n"),
                 QString());
        // ok, errorCode and reason must agree: all clear when loading succeeds, all set when it
        // fails.
        QCOMPARE(harness.value("ok"), ok ? "True" : "False");
        QCOMPARE(harness.value("e.errorCode <> 0"), ok ? "False" : "True");
        QCOMPARE(harness.value("Len(e.reason) > 0"), ok ? "False" : "True");
        if (!ok) {
            QCOMPARE(harness.value("e.line"), QString::number(line));
            // After a failed load, the document keeps no root element.
            QCOMPARE(harness.value("d.documentElement Is Nothing"), "True");
        } else {
            QCOMPARE(harness.value("d.documentElement.text"), text);
        }
    }

    void loadFetchesThroughTheTransferLayer()
    {
        WebScriptHarness harness;
        // %1, %2 and %3 become the quoted addresses of /mb, /latin-xml and /missing. The last
        // document leaves async at its default, so load returns at once and the loop polls
        // readyState until it reaches 4.
        QCOMPARE(harness.run(QString("Set d = CreateObject(\"MSXML2.DOMDocument\")\n"
                                     "d.async = False\n"
                                     "ok = d.load(%1)\n"
                                     "d.setProperty \"SelectionNamespaces\", \"xmlns:mb='http://musicbrainz.org/ns/mmd-2.0#'\"\n"
                                     "n = d.selectNodes(\"//mb:recording\").length\n"
                                     "Set l = CreateObject(\"MSXML2.DOMDocument\")\n"
                                     "l.async = False\n"
                                     "latin = l.load(%2) & \" \" & l.documentElement.text\n"
                                     "Set m = CreateObject(\"MSXML2.DOMDocument\")\n"
                                     "m.async = False\n"
                                     "missing = m.load(%3) & \" \" & (m.parseError.errorCode <> 0)\n"
                                     "Set a = CreateObject(\"MSXML2.DOMDocument\")\n"
                                     "started = a.load(%1)\n"
                                     "Do While a.readyState <> 4 : Loop\n"
                                     "asyncCount = a.getElementsByTagName(\"recording\").length\n")
                                 .arg(address("/mb"), address("/latin-xml"), address("/missing"))),
                 QString());
        QCOMPARE(harness.value("ok"), "True");
        QCOMPARE(harness.value("n"), "2");
        QCOMPARE(harness.value("latin"), u"True Björk"_qs);
        // The 404 makes load return False with a parse error, even though the body is well-formed
        // XML.
        QCOMPARE(harness.value("missing"), "False True");
        QCOMPARE(harness.value("started"), "True");
        QCOMPARE(harness.value("asyncCount"), "2");
    }

    void everyProgIdCreatesItsObject_data()
    {
        QTest::addColumn<QString>("progId");
        QTest::addColumn<QString>("typeName");
        // Each family of ProgIDs maps to one type name. The lower-case ServerXMLHTTP row requires
        // that the name matches regardless of case.
        for (const char *id : {"MSXML2.XMLHTTP", "Microsoft.XMLHTTP", "MSXML2.XMLHTTP.3.0", "MSXML2.XMLHTTP.6.0"})
            QTest::newRow(id) << id << "IXMLHTTPRequest";
        for (const char *id : {"MSXML2.ServerXMLHTTP", "msxml2.serverxmlhttp.6.0"})
            QTest::newRow(id) << id << "IServerXMLHTTPRequest2";
        QTest::newRow("WinHttp") << "WinHttp.WinHttpRequest.5.1" << "IWinHttpRequest";
        for (const char *id : {"MSXML2.DOMDocument", "Microsoft.XMLDOM", "MSXML2.DOMDocument.3.0", "MSXML2.DOMDocument.6.0"})
            QTest::newRow(id) << id << "DOMDocument";
    }
    void everyProgIdCreatesItsObject()
    {
        QFETCH(QString, progId);
        QFETCH(QString, typeName);
        WebScriptHarness harness;
        QCOMPARE(harness.value(QString("TypeName(CreateObject(\"%1\"))").arg(progId)), typeName);
    }

    void requestsSynchronously_data()
    {
        QTest::addColumn<QString>("progId");
        QTest::addColumn<QString>("openArguments");

        // XMLHTTP waits only when open is given False. ServerXMLHTTP and WinHttp wait by default,
        // so their rows pass no extra argument.
        QTest::newRow("XMLHTTP told to wait") << "MSXML2.XMLHTTP" << ", False";
        QTest::newRow("ServerXMLHTTP waits by default") << "MSXML2.ServerXMLHTTP.6.0" << "";
        QTest::newRow("WinHttp waits by default") << "WinHttp.WinHttpRequest.5.1" << "";
    }
    void requestsSynchronously()
    {
        QFETCH(QString, progId);
        QFETCH(QString, openArguments);

        WebScriptHarness harness;
        QCOMPARE(harness.run(QString("Set x = CreateObject(\"%1\")\n"
                                     "x.open \"GET\", %2%3\n"
                                     "x.send\n"
                                     "state = x.readyState\n"
                                     "text = x.responseText\n"
                                     "Set r = x.responseXML\n")
                                 .arg(progId, address("/mb"), openArguments)),
                 QString());
        QCOMPARE(harness.value("state"), "4");
        QCOMPARE(harness.value("x.status & \" \" & x.statusText"), "200 OK");
        // responseText's length is the fixture's character count after UTF-8 decoding.
        // responseBody has one element per byte, giving the raw byte count.
        QCOMPARE(harness.value("Len(text)"), QString::number(QString::fromUtf8(musicBrainz).size()));
        QCOMPARE(harness.value("x.getResponseHeader(\"Content-Type\")"), "application/xml");
        // Each line of getAllResponseHeaders ends with CR LF.
        QCOMPARE(harness.value("InStr(x.getAllResponseHeaders, \"Content-Type: application/xml\" & vbCrLf) > 0"), "True");
        QCOMPARE(harness.value("r.getElementsByTagName(\"recording\").length"), "2");
        QCOMPARE(harness.value("UBound(x.responseBody) + 1"), QString::number(musicBrainz.size()));
    }

    // The 307's own headers must not survive. Only the final answer's Content-Type is reported.
    void responseHeadersAfterARedirectAreTheFinalAnswers()
    {
        server.redirect("/front-500", "/front.jpg", 307);
        server.page("/front.jpg", "\xff\xd8\xff\xe0", "image/jpeg");
        WebScriptHarness harness;
        QCOMPARE(harness.run(QString("Set x = CreateObject(\"MSXML2.XMLHTTP\")\n"
                                     "x.open \"GET\", %1, False\n"
                                     "x.send\n").arg(address("/front-500"))),
                 QString());
        QCOMPARE(harness.value("x.status"), "200");
        QCOMPARE(harness.value("x.getResponseHeader(\"Content-Type\")"), "image/jpeg");
        QCOMPARE(harness.value("InStr(x.getAllResponseHeaders, \"text/plain\")"), "0");
    }

    void requestsAsynchronously()
    {
        WebScriptHarness harness;
        // Reading status before the answer arrives raises kPending, which On Error Resume Next
        // captures in pending. WaitForResponse(5) waits up to five seconds and returns True once
        // the answer is in.
        QCOMPARE(harness.run(QString("Set x = CreateObject(\"Microsoft.XMLHTTP\")\n"
                                     "x.open \"GET\", %1\n"
                                     "x.send\n"
                                     "early = x.readyState\n"
                                     "On Error Resume Next\n"
                                     "s = x.status\n"
                                     "pending = Err.Number\n"
                                     "On Error GoTo 0\n"
                                     "Do While x.readyState <> 4 : Loop\n"
                                     "Set w = CreateObject(\"WinHttp.WinHttpRequest.5.1\")\n"
                                     "w.Open \"GET\", %2, True\n"
                                     "w.Send\n"
                                     "done = w.WaitForResponse(5)\n")
                                 .arg(address("/itunes"), address("/text"))),
                 QString());
        QCOMPARE(harness.value("early < 4"), "True");
        QCOMPARE(harness.value("pending"), QString::number(XmlHttpRequest::kPending));
        QCOMPARE(harness.value("x.status"), "200");
        QCOMPARE(harness.value("InStr(x.responseText, \"\"\"trackName\"\":\"\"Jack Johnson\"\"\") > 0"), "True");
        QCOMPARE(harness.value("done"), "True");
        QCOMPARE(harness.value("w.ResponseText"), u"Björk"_qs);
    }

    void sendsBodyAndHeaders()
    {
        WebScriptHarness harness;
        // open's user and password become the Authorization header, and the lower-case method
        // reaches the server as POST. A string body is sent as UTF-8 text/plain, a DOMDocument
        // body as application/xml. y sets no credentials or custom header, so those fields are
        // empty.
        QCOMPARE(harness.run(QString("Set x = CreateObject(\"MSXML2.ServerXMLHTTP\")\n"
                                     "x.open \"post\", %1, False, \"user\", \"secret\"\n"
                                     "x.setRequestHeader \"X-Custom\", \"mine\"\n"
                                     "x.send \"a=1&b=Björk\"\n"
                                     "Set d = CreateObject(\"MSXML2.DOMDocument\")\n"
                                     "d.loadXML \"<q>x</q>\"\n"
                                     "Set y = CreateObject(\"MSXML2.ServerXMLHTTP\")\n"
                                     "y.open \"POST\", %1\n"
                                     "y.send d\n")
                                 .arg(address("/echo"))),
                 QString());
        QCOMPARE(harness.value("x.responseText"), u"POST|a=1&b=Björk|text/plain; charset=UTF-8|mine|Basic dXNlcjpzZWNyZXQ="_qs);
        QCOMPARE(harness.value("y.responseText"), "POST|<q>x</q>|application/xml||");
    }

    void failuresRaiseClearErrors_data()
    {
        QTest::addColumn<QString>("progId");
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint32>("number");

        // The same dropped connection raises a different number for XMLHTTP than for
        // ServerXMLHTTP. An empty path selects a file address, which open must refuse.
        QTest::newRow("XMLHTTP, dropped") << "MSXML2.XMLHTTP" << "/drop" << XmlHttpRequest::kResourceNotFound;
        QTest::newRow("ServerXMLHTTP, dropped") << "MSXML2.ServerXMLHTTP" << "/drop" << XmlHttpRequest::kCannotConnect;
        QTest::newRow("never answers") << "MSXML2.ServerXMLHTTP" << "/silent" << XmlHttpRequest::kTimedOut;
        QTest::newRow("not a web address") << "MSXML2.XMLHTTP" << "" << XmlHttpRequest::kBadUrl;
    }
    void failuresRaiseClearErrors()
    {
        QFETCH(QString, progId);
        QFETCH(QString, path);
        QFETCH(qint32, number);

        WebScriptHarness harness;
        const QString url = path.isEmpty() ? QStringLiteral("\"file:///etc/passwd\"") : address(path.toUtf8().constData());
        QElapsedTimer clock;
        clock.start();
        // setTimeouts bounds the silent row at one second. An error from open is captured first,
        // and send runs only if open succeeded.
        QCOMPARE(harness.run(QString("Set x = CreateObject(\"%1\")\n"
                                     "x.setTimeouts 1000, 1000, 1000, 1000\n"
                                     "On Error Resume Next\n"
                                     "x.open \"GET\", %2, False\n"
                                     "n = Err.Number : d = Err.Description\n"
                                     "If n = 0 Then x.send\n"
                                     "If n = 0 Then n = Err.Number : d = Err.Description\n")
                                 .arg(progId, url)),
                 QString());
        // Finishing within five seconds shows the one-second timeouts took effect.
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(harness.value("n"), QString::number(number));
        QVERIFY(!harness.value("d").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestXmlObjects)
#include "test_xml_objects.moc"
