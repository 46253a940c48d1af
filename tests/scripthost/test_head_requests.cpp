// HEAD through every transfer object against a loopback server that answers
// as nginx and Apache do for a file: the headers a GET would get, with the
// Content-Length of the body, no body, and the connection kept open. The
// Cover Art Archive answers its front-NNN addresses with a 307 to the
// picture, so HEAD is also asked across a redirect.

#include "WebScriptHarness.h"
#include "WebTestServer.h"

#include "scripthost/http/Net.h"

#include <QTest>

namespace {

const QByteArray picture = QByteArray(48 * 1024, '\x7f').prepend("\xff\xd8\xff\xe0");

// The statements that ask `url` with HEAD and leave the answer in
// status, length (its Content-Length header) and bodyLength.
QString headStatements(const QString &object, const QString &url)
{
    if (object == u"Net")
        return QStringLiteral("Net.Execute \"%1\", \"HEAD\"\n"
                              "Do While Net.StillExecuting : Loop\n"
                              "failure = Net.ResponseCode\n"
                              "status = Mid(GetHeader(), 10, 3)\n"
                              "length = GetHeader(\"Content-Length\")\n"
                              "bodyLength = Len(GetChunk(100000))\n")
            .arg(url);
    return QStringLiteral("Set x = CreateObject(\"%1\")\n"
                          "x.open \"HEAD\", \"%2\", False\n"
                          "x.send\n"
                          "failure = 0\n"
                          "status = x.status\n"
                          "length = x.getResponseHeader(\"Content-Length\")\n"
                          "bodyLength = Len(x.responseText)\n")
        .arg(object, url);
}

} // namespace

class TestHeadRequests : public QObject
{
    Q_OBJECT

    WebTestServer server;

private slots:
    void initTestCase()
    {
        server.file("/release/front.jpg", picture, "image/jpeg");
        server.redirectKeptAlive("/release/front-500", server.address("/release/front.jpg").toUtf8());
        // Larger than the answers the transfers are allowed to hold: HEAD
        // only learns that it is there.
        server.file("/large.jpg", QByteArray(3 * 1024 * 1024, 'x'), "image/jpeg");
    }

    void endsAtTheHeaders_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("length");

        for (const char *object : {"MSXML2.XMLHTTP", "MSXML2.ServerXMLHTTP", "WinHttp.WinHttpRequest.5.1", "Net"}) {
            QTest::addRow("%s, the file", object) << object << "/release/front.jpg" << int(picture.size());
            QTest::addRow("%s, through a 307", object) << object << "/release/front-500" << int(picture.size());
            QTest::addRow("%s, larger than an answer may be", object) << object << "/large.jpg" << 3 * 1024 * 1024;
        }
    }
    void endsAtTheHeaders()
    {
        QFETCH(QString, object);
        QFETCH(QString, path);
        QFETCH(int, length);

        HttpSettings settings;
        // Long enough for any loopback answer, short enough that a transfer
        // waiting for the announced body fails within the test.
        settings.timeoutSeconds = 3;
        settings.maxResponseBytes = 1024 * 1024;
        WebScriptHarness harness(settings);
        auto net = std::make_shared<Net>(harness.client);
        harness.engine.addObject("Net", net, true);
        const qsizetype before = server.requests().size();

        QCOMPARE(harness.run(headStatements(object, server.address(path))), QString());
        QCOMPARE(harness.value("failure"), "0");
        QCOMPARE(harness.value("status"), "200");
        QCOMPARE(harness.value("length"), QString::number(length));
        QCOMPARE(harness.value("bodyLength"), "0");
        // Each hop was asked with HEAD: the redirect too, not a GET after it.
        const QList<WebTestServer::Request> asked = server.requests().mid(before);
        QVERIFY(!asked.isEmpty());
        for (const WebTestServer::Request &request : asked)
            QCOMPARE(request.method, "HEAD");
    }
};

QTEST_GUILESS_MAIN(TestHeadRequests)
#include "test_head_requests.moc"
