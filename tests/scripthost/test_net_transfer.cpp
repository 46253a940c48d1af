// The transfer object, as scripts use it and as the album-art download uses
// it, against a loopback server.

#include "WebScriptHarness.h"
#include "WebTestServer.h"

#include "scripthost/http/Net.h"

#include <QElapsedTimer>
#include <QTest>

// Drives Net against a loopback WebTestServer, both through script text run by a harness and
// directly from C++. Each test builds its own Bound, so no request state carries over between
// cases. The server is shared and its routes are registered once, in initTestCase.
class TestNetTransfer : public QObject
{
    Q_OBJECT

    WebTestServer server;

    // Wraps the server address in double quotes so it can be spliced into script source as a
    // string literal.
    QString quoted(const QString &path) const { return '"' + server.address(path) + '"'; }

    // A harness plus a Net object that uses the harness's own client, registered with the engine
    // as "Net". The tests call its members both with the Net. prefix and bare.
    struct Bound
    {
        WebScriptHarness harness;
        std::shared_ptr<Net> net;
        // harness is declared before net, so it is constructed first and harness.client already
        // exists when Net takes it.
        explicit Bound(HttpSettings settings = {}) : harness(settings), net(std::make_shared<Net>(harness.client))
        {
            harness.engine.addObject("Net", net, true);
        }
    };

private slots:
    // Routes used by the tests below. /latin is five bytes declared as Latin-1, and /missing is a
    // 404 whose body is the 12 characters "nothing here".
    void initTestCase()
    {
        server.page("/text", u"Björk – Jóga"_qs.toUtf8(), "text/plain; charset=utf-8");
        server.page("/latin", "Bj\xf6rk", "text/plain; charset=iso-8859-1");
        server.page("/missing", "nothing here", "text/plain", 404);
        // 100000 filler bytes behind two leading bytes make 100002 in all, more than the 40000
        // that albumArtDownload takes.
        server.page("/picture", QByteArray(100000, '\x7f').prepend("\xff\xd8"), "image/jpeg");
        // Replies 201 with the method, body and Content-Type joined by spaces, and returns the
        // request's X-Custom header as X-Seen. Disconnecting marks the end of the body.
        server.on("/echo", [](QTcpSocket *s, const WebTestServer::Request &r) {
            s->write(WebTestServer::answer(201, "text/plain", r.method + " " + r.body + " " + r.headers.value("content-type"),
                                           "X-Seen: " + r.headers.value("x-custom") + "\r\n"));
            s->disconnectFromHost();
        });
        // Closes the connection with no reply at all, which Net reports as kErrorConnect.
        server.on("/drop", [](QTcpSocket *s, const WebTestServer::Request &) { s->abort(); });
        // Accepts the request and never answers, so only a timeout, Cancel or a stop ends the
        // wait.
        server.on("/silent", [](QTcpSocket *, const WebTestServer::Request &) {});
        // Sends a status line with no Content-Length, then adds 256 KiB each time the previous
        // write drains. The body only ends when the client closes the connection.
        server.on("/endless", [](QTcpSocket *s, const WebTestServer::Request &) {
            s->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            // The lambda stays connected after the socket may be gone; the QPointer goes null
            // then, so feed does nothing.
            QPointer<QTcpSocket> guard(s);
            auto feed = [guard] {
                if (guard && guard->state() == QAbstractSocket::ConnectedState)
                    guard->write(QByteArray(256 * 1024, 'x'));
            };
            connect(s, &QTcpSocket::bytesWritten, s, feed);
            feed();
        });
    }

    // In the expressions, %1, %2 and %3 stand for the quoted /text, /latin and /missing addresses.
    // The test substitutes them.
    void openUrlReturnsTheAnswer_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");

        QTest::newRow("UTF-8 text") << "OpenURL(%1)" << u"Björk – Jóga"_qs;
        // A second argument of 0 asks for text, decoded with the charset the server declared.
        QTest::newRow("declared Latin-1") << "Net.OpenURL(%2, 0)" << u"Björk"_qs;
        // A second argument of 1 gives bytes. Five bytes give UBound 4, and (2) is the third byte.
        QTest::newRow("bytes") << "Join(Array(UBound(Net.OpenURL(%2, 1)), Net.OpenURL(%2, 1)(2)), \",\")" << "4,246";
        // A 404 is not a transfer error: OpenURL returns the server's body and ResponseCode stays
        // 0.
        QTest::newRow("error status gives its body") << "OpenURL(%3) & ResponseCode" << "nothing here0";
        // GetHeader with no name returns the status line and every header; Left keeps a fixed
        // prefix of it.
        QTest::newRow("status line and headers") << "Left(OpenURL(%3) & GetHeader(), 32)" << "nothing hereHTTP/1.1 404 Not Fou";
        QTest::newRow("one header") << "OpenURL(%1) & GetHeader(\"content-type\")" << u"Björk – Jógatext/plain; charset=utf-8"_qs;
    }
    void openUrlReturnsTheAnswer()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        Bound bound;
        expression.replace("%1", quoted("/text")).replace("%2", quoted("/latin")).replace("%3", quoted("/missing"));
        QCOMPARE(bound.harness.value(expression), expected);
    }

    void openUrlFailuresRaise_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("number");

        QTest::newRow("dropped") << server.address("/drop") << Net::kErrorConnect;
        QTest::newRow("never answers") << server.address("/silent") << Net::kErrorTimeout;
        QTest::newRow("too large") << server.address("/endless") << Net::kErrorTooLarge;
        // A file: address is refused as kErrorBadUrl without any connection being made.
        QTest::newRow("not a web address") << "file:///etc/passwd" << Net::kErrorBadUrl;
    }
    void openUrlFailuresRaise()
    {
        QFETCH(QString, address);
        QFETCH(int, number);

        HttpSettings settings;
        // A 1 MiB cap makes /endless trip the size error after a few 256 KiB chunks.
        settings.maxResponseBytes = 1024 * 1024;
        Bound bound(settings);
        QElapsedTimer clock;
        clock.start();
        // RequestTimeout = 1 makes /silent fail after about a second. On Error Resume Next lets
        // the script keep Err, so run returns an empty string.
        QCOMPARE(bound.harness.run(QString("Net.RequestTimeout = 1\n"
                                           "On Error Resume Next\n"
                                           "x = OpenURL(\"%1\")\n"
                                           "n = Err.Number : d = Err.Description\n").arg(address)),
                 QString());
        QCOMPARE(bound.harness.value("n"), QString::number(number));
        QVERIFY(!bound.harness.value("d").isEmpty());
        // Every failure, the timeout included, must end well within five seconds.
        QVERIFY(clock.elapsed() < 5000);
        // After a failure, ResponseCode holds the same number as Err.Number.
        QCOMPARE(bound.harness.value("ResponseCode"), QString::number(number));
    }

    // Execute returns before the answer arrives. The script's loop on StillExecuting can only end
    // if each call lets the transfer advance, since the script runs on the test's own thread.
    void executeRunsInTheBackground()
    {
        Bound bound;
        QCOMPARE(bound.harness.run(QString(
                     "Net.Execute %1, \"post\", \"a=1&b=2\", \"X-Custom: mine\" & vbCrLf & \"Content-Type: text/plain\"\n"
                     "busy = StillExecuting\n"
                     "Do While Net.StillExecuting : Loop\n"
                     "s = \"\" : n = 0\n"
                     "Do : c = GetChunk(5) : s = s & c : n = n + 1 : Loop While Len(c) > 0\n")
                     .arg(quoted("/echo"))),
                 QString());
        QCOMPARE(bound.harness.value("busy"), "True");
        QCOMPARE(bound.harness.value("s"), "POST a=1&b=2 text/plain");
        // The echoed body "POST a=1&b=2 text/plain" is 23 characters. GetChunk(5) returns 5, 5, 5,
        // 5 and 3 characters, then an empty string, so the loop runs 6 times.
        QCOMPARE(bound.harness.value("n"), "6");
        // The fourth argument to Execute carries request headers separated by vbCrLf; X-Custom
        // comes back as X-Seen.
        QCOMPARE(bound.harness.value("GetHeader(\"X-Seen\")"), "mine");
        QCOMPARE(bound.harness.value("Left(GetHeader(), 13)"), "HTTP/1.1 201 ");
        // The full header text ends with the blank line that closes an HTTP header.
        QVERIFY(bound.harness.value("GetHeader()").endsWith("\r\n\r\n"));
    }

    // GetChunk is called while the request is still under way and waits for it. The 10 bytes asked
    // for yield only the 5 in the body.
    void aChunkAskedForEarlyWaitsForTheAnswer()
    {
        Bound bound;
        QCOMPARE(bound.harness.run(QString("Net.Execute %1\nb = GetChunk(10, 1)\nt = GetChunk(100)\n").arg(quoted("/latin"))),
                 QString());
        // The test expects both the byte read and the later text read to see the whole five-byte
        // body.
        QCOMPARE(bound.harness.value("UBound(b)"), "4");
        QCOMPARE(bound.harness.value("t"), u"Björk"_qs);
    }

    // Net holds one request at a time. While /silent is pending, a second Execute and an OpenURL
    // each raise kErrorStillExecuting, and Cancel leaves it idle.
    void oneRequestAtATime()
    {
        Bound bound;
        QCOMPARE(bound.harness.run(QString("Net.Execute %1\nOn Error Resume Next\nNet.Execute %1\nn = Err.Number\n"
                                           "Err.Clear\nx = OpenURL(%1)\nm = Err.Number\nCancel\nb = StillExecuting")
                                       .arg(quoted("/silent"))),
                 QString());
        QCOMPARE(bound.harness.value("n"), QString::number(Net::kErrorStillExecuting));
        QCOMPARE(bound.harness.value("m"), QString::number(Net::kErrorStillExecuting));
        QCOMPARE(bound.harness.value("b"), "False");
    }

    // The stop check is consulted while OpenURL waits. The timer flips it after 200 ms, which can
    // only happen if the wait keeps the event loop running.
    void theUserCanStopAWait()
    {
        Bound bound;
        bool stop = false;
        bound.harness.client.setStopCheck([&] { return stop; });
        QTimer::singleShot(200, [&] { stop = true; });
        QElapsedTimer clock;
        clock.start();
        const QString error = bound.harness.run(QString("x = OpenURL(%1)").arg(quoted("/silent")));
        QVERIFY(clock.elapsed() < 3000);
        // run reports the script's failure as "error <number>: <text>" using the engine's stop
        // constants.
        QCOMPARE(error, QString("error %1: %2").arg(vbs::kStoppedErrorNumber).arg(vbs::kStoppedErrorText));
    }

    // httpStatus is the server's status, while responseCode is Net's own error number. A 404 still
    // returns its 12-byte body but counts as not succeeded.
    void albumArtDownload_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<int>("responseCode");

        QTest::newRow("picture, first 40000 bytes") << "/picture" << 40000 << 200 << true << 0;
        QTest::newRow("small answer") << "/latin" << 5 << 200 << true << 0;
        QTest::newRow("missing picture") << "/missing" << 12 << 404 << false << 0;
        QTest::newRow("dropped") << "/drop" << 0 << 0 << false << int(Net::kErrorConnect);
    }
    void albumArtDownload()
    {
        QFETCH(QString, path);
        QFETCH(int, bytes);
        QFETCH(int, status);
        QFETCH(bool, succeeded);
        QFETCH(int, responseCode);

        // Uses Net with no script engine, on a plain HttpClient, the way the album-art download
        // does.
        HttpClient client;
        Net net(client);
        net.startFetch(server.url(path));
        QVERIFY(net.stillExecuting());
        // QTRY_VERIFY keeps the event loop running while it polls, which lets the fetch finish.
        QTRY_VERIFY(!net.stillExecuting());
        // takeBytes caps at 40000, so the 100002-byte picture comes back cut to 40000, and shorter
        // bodies come back whole.
        const QByteArray data = net.takeBytes(40000);
        QCOMPARE(data.size(), bytes);
        QCOMPARE(net.httpStatus(), status);
        QCOMPARE(net.succeeded(), succeeded);
        QCOMPARE(net.responseCode(), responseCode);
        if (path == "/picture")
            QVERIFY(data.startsWith("\xff\xd8"));
    }
};

// A QCoreApplication main; no GUI is needed.
QTEST_GUILESS_MAIN(TestNetTransfer)
#include "test_net_transfer.moc"
