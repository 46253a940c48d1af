// The transfer layer against a real loopback server: answers, redirects,
// compression, bad servers, the bounds, stops, and charset decoding.

#include "SecureWebTestServer.h"
#include "WebTestServer.h"

#include "scripthost/http/HttpClient.h"
#include "scripthost/http/HttpText.h"
#include "scripthost/http/HttpTransfer.h"
#include "scripthost/http/HttpWait.h"

#include <QElapsedTimer>
#include <QTest>

// Registers HttpError as a metatype, which QTest needs before the type can be used as a data
// column and read with QFETCH.
Q_DECLARE_METATYPE(HttpError)

class TestWebHttp : public QObject
{
    Q_OBJECT

    WebTestServer server;

    // Starts a transfer, blocks in HttpWait until it finishes, and returns its response. The
    // unique_ptr deletes the transfer once the response has been taken out.
    HttpResponse fetch(HttpClient &client, const HttpRequest &request)
    {
        std::unique_ptr<HttpTransfer> transfer(client.start(request));
        HttpWait::untilFinished(*transfer, client);
        return transfer->response();
    }
    // Builds a request from only the shared server's path, so method, body and headers keep the
    // HttpRequest defaults.
    HttpResponse fetch(HttpClient &client, const QString &path)
    {
        HttpRequest request;
        request.url = server.url(path);
        return fetch(client, request);
    }

    // Streams bodies until the client goes away; no Content-Length.
    void endlessBody(QTcpSocket *socket)
    {
        // The answer has no Content-Length and closes the connection when done. The body therefore
        // never ends on its own, and only the client's size bound can stop the transfer.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
        const QByteArray chunk(256 * 1024, 'x');
        // guard becomes null if the socket is deleted, so feed writes nothing to a socket that no
        // longer exists.
        QPointer<QTcpSocket> guard(socket);
        auto feed = [guard, chunk] {
            // A new 256 KiB chunk is written only while less than 1 MiB is still queued. The
            // server thus keeps pace with the client's reading instead of queuing without limit.
            if (guard && guard->state() == QAbstractSocket::ConnectedState && guard->bytesToWrite() < 1024 * 1024)
                guard->write(chunk);
        };
        // Each bytesWritten signal refills the queue. The direct call on the next line writes the
        // first chunk.
        connect(socket, &QTcpSocket::bytesWritten, socket, feed);
        feed();
    }

private slots:
    void initTestCase()
    {
        // These routes are registered once and shared by every test. Later tests add further
        // routes to the same server.
        server.page("/page", "<html><body>hello</body></html>");
        server.page("/missing", "<html><body>gone</body></html>", "text/html", 404);
        server.redirect("/hop1", "/hop2");
        // hop1 redirects with a bare path and hop2 with a full address, so one chain covers both
        // forms. The chain ends at /page.
        server.redirect("/hop2", server.address("/page").toLatin1(), 307);
        // Redirecting to itself forces the client to give up at its redirect limit, which the
        // answers rows expect as HttpError::Redirects.
        server.redirect("/loop", "/loop");
        server.on("/gzip", [](QTcpSocket *s, const WebTestServer::Request &) {
            s->write(WebTestServer::answer(200, "text/plain", WebTestServer::gzip("packed text"),
                                           "Content-Encoding: gzip\r\n"));
            s->disconnectFromHost();
        });
        server.on("/deflate", [](QTcpSocket *s, const WebTestServer::Request &) {
            s->write(WebTestServer::answer(200, "text/plain", WebTestServer::deflate("deflated text"),
                                           "Content-Encoding: deflate\r\n"));
            s->disconnectFromHost();
        });
        // abort drops the connection without any answer, which the client must report as a network
        // error.
        server.on("/drop", [](QTcpSocket *s, const WebTestServer::Request &) { s->abort(); });
        // The request is accepted but nothing is ever written, so only the timeout can end the
        // transfer.
        server.on("/silent", [](QTcpSocket *, const WebTestServer::Request &) {});
        server.on("/trickle", [](QTcpSocket *s, const WebTestServer::Request &) {
            // The answer declares 100000 bytes but sends one byte every 100 ms. Its row still
            // expects a Timeout within the 1 s limit, even though data keeps arriving.
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
            auto *timer = new QTimer(s);
            connect(timer, &QTimer::timeout, s, [s] { s->write("x"); });
            timer->start(100);
        });
        server.on("/endless", [this](QTcpSocket *s, const WebTestServer::Request &) { endlessBody(s); });
        server.on("/huge-declared", [](QTcpSocket *s, const WebTestServer::Request &) {
            // The declared length of 100000000000 bytes is far above the 2 MiB bound set in
            // badServersEndWithinTheBounds. Only five body bytes follow, yet the row expects
            // TooLarge.
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 100000000000\r\n\r\nstart");
        });
        // 20 MiB of zeros compresses to a small body, so only the decompressed size can pass the 2
        // MiB bound. The body is built once and copied into the handler.
        const QByteArray bomb = WebTestServer::gzip(QByteArray(20 * 1024 * 1024, '\0'));
        server.on("/bomb", [bomb](QTcpSocket *s, const WebTestServer::Request &) {
            s->write(WebTestServer::answer(200, "text/plain", bomb, "Content-Encoding: gzip\r\n"));
            s->disconnectFromHost();
        });
        // Answers 201 with the method and body that were received, and returns the X-Custom
        // request header as X-Seen, so the test sees exactly what the client sent.
        server.on("/echo", [](QTcpSocket *s, const WebTestServer::Request &r) {
            s->write(WebTestServer::answer(201, "text/plain", r.method + " " + r.body,
                                           "X-Seen: " + r.headers.value("x-custom") + "\r\n"));
            s->disconnectFromHost();
        });
    }

    void answers_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<HttpError>("error");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("finalPath");

        QTest::newRow("page") << "/page" << HttpError::None << 200 << QByteArray("<html><body>hello</body></html>") << "/page";
        QTest::newRow("error status keeps its page") << "/missing" << HttpError::None << 404 << QByteArray("<html><body>gone</body></html>") << "/missing";
        QTest::newRow("two redirects") << "/hop1" << HttpError::None << 200 << QByteArray("<html><body>hello</body></html>") << "/page";
        QTest::newRow("gzip") << "/gzip" << HttpError::None << 200 << QByteArray("packed text") << "/gzip";
        QTest::newRow("deflate") << "/deflate" << HttpError::None << 200 << QByteArray("deflated text") << "/deflate";
        // For failed rows, status, body and final path are placeholders. answers compares them
        // only when completed() is true.
        QTest::newRow("redirect loop") << "/loop" << HttpError::Redirects << 0 << QByteArray() << "";
        QTest::newRow("dropped connection") << "/drop" << HttpError::Network << 0 << QByteArray() << "";
    }
    void answers()
    {
        QFETCH(QString, path);
        QFETCH(HttpError, error);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, finalPath);

        HttpClient client;
        const HttpResponse response = fetch(client, path);
        QCOMPARE(response.error, error);
        // completed() must be true exactly when there is no error, and every failure must carry
        // errorText.
        QCOMPARE(response.completed(), error == HttpError::None);
        QVERIFY(response.completed() || !response.errorText.isEmpty());
        if (response.completed()) {
            QCOMPARE(response.status, status);
            QCOMPARE(response.body, body);
            // finalUrl is the address after all redirects, which is /page for the two-hop row.
            QCOMPARE(response.finalUrl, server.url(finalPath));
        }
    }

    void requestCarriesUserAgentMethodBodyAndHeaders()
    {
        HttpClient client;
        HttpRequest request;
        request.url = server.url("/echo");
        request.method = "POST";
        request.body = "a=1&b=2";
        request.headers = {{"X-Custom", "mine"}, {"Content-Type", "application/x-www-form-urlencoded"}};
        const HttpResponse response = fetch(client, request);
        QCOMPARE(response.status, 201);
        QCOMPARE(response.body, QByteArray("POST a=1&b=2"));
        QCOMPARE(response.header("x-seen"), QByteArray("mine"));
        // rawHeaders runs from the status line through the blank line that ends the headers.
        QVERIFY(response.rawHeaders().startsWith("HTTP/1.1 201 "));
        QVERIFY(response.rawHeaders().endsWith("\r\n\r\n"));
        const QByteArray agent = server.lastRequest().headers.value("user-agent");
        // The User-Agent must begin with the product name, the build's VODOVEV_VERSION and a
        // parenthesised http link.
        QVERIFY2(agent.startsWith("Vodovev/" VODOVEV_VERSION " (+http"), agent);
        // The request must offer gzip in Accept-Encoding.
        QVERIFY(server.lastRequest().headers.value("accept-encoding").contains("gzip"));
    }

    // The transfer follows redirects itself, one request at a time.
    void redirectsAreFollowedAsBrowsersDo_data()
    {
        QTest::addColumn<int>("redirectStatus");
        QTest::addColumn<bool>("toAnotherServer");
        QTest::addColumn<QByteArray>("expectedEcho");
        // The echo is: method, body, Authorization, as the last server saw them.
        QTest::newRow("303 after POST: GET without the body") << 303 << false << QByteArray("GET||Basic dTpw");
        QTest::newRow("302 after POST: GET") << 302 << false << QByteArray("GET||Basic dTpw");
        QTest::newRow("307 repeats the POST") << 307 << false << QByteArray("POST|a=1|Basic dTpw");
        QTest::newRow("308 repeats the POST") << 308 << false << QByteArray("POST|a=1|Basic dTpw");
        QTest::newRow("credentials stay with their host") << 307 << true << QByteArray("POST|a=1|");
    }
    void redirectsAreFollowedAsBrowsersDo()
    {
        QFETCH(int, redirectStatus);
        QFETCH(bool, toAnotherServer);
        QFETCH(QByteArray, expectedEcho);
        // other is a second loopback server at its own address. A redirect to it therefore leaves
        // the host that received the credentials.
        WebTestServer other;
        auto echo = [](QTcpSocket *s, const WebTestServer::Request &r) {
            s->write(WebTestServer::answer(200, "text/plain",
                                           r.method + "|" + r.body + "|" + r.headers.value("authorization")));
            s->disconnectFromHost();
        };
        // The echo goes on both servers. /moving is set again in each row to point at that row's
        // target with that row's status.
        server.on("/method-echo", echo);
        other.on("/method-echo", echo);
        const QByteArray target = (toAnotherServer ? other : server).address("/method-echo").toLatin1();
        server.redirect("/moving", target, redirectStatus);

        HttpClient client;
        HttpRequest request;
        request.url = server.url("/moving");
        request.method = "POST";
        request.body = "a=1";
        request.headers = {{"Authorization", "Basic dTpw"}};
        const HttpResponse response = fetch(client, request);
        QCOMPARE(response.error, HttpError::None);
        QCOMPARE(response.body, expectedEcho);
        // finalUrl must equal the redirect target, including when the target is on the other
        // server.
        QCOMPARE(response.finalUrl, QUrl(QString::fromLatin1(target)));
    }

    // The Cover Art Archive answers 307 with a text body; the picture's own
    // headers are the answer's, not a mix of both.
    void headersAfterARedirectAreTheFinalAnswers()
    {
        server.redirect("/release/front-500", "/picture.jpg", 307);
        server.page("/picture.jpg", "\xff\xd8\xff\xe0", "image/jpeg");
        HttpClient client;
        const HttpResponse response = fetch(client, "/release/front-500");
        QCOMPARE(response.status, 200);
        // Content-Type must come from the final 200 answer, not from the redirect.
        QCOMPARE(response.header("Content-Type"), QByteArray("image/jpeg"));
        QVERIFY2(!response.rawHeaders().contains("text/plain"), response.rawHeaders());
        QVERIFY2(!response.rawHeaders().contains("Location"), response.rawHeaders());
    }

    void badServersEndWithinTheBounds_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<HttpError>("error");

        QTest::newRow("never answers") << "/silent" << HttpError::Timeout;
        QTest::newRow("trickles forever") << "/trickle" << HttpError::Timeout;
        QTest::newRow("body without end") << "/endless" << HttpError::TooLarge;
        QTest::newRow("declares 100 GB") << "/huge-declared" << HttpError::TooLarge;
        QTest::newRow("gzip bomb") << "/bomb" << HttpError::TooLarge;
    }
    void badServersEndWithinTheBounds()
    {
        QFETCH(QString, path);
        QFETCH(HttpError, error);

        // A 1 s timeout and a 2 MiB bound let each bad route cross a limit quickly. The 5 s check
        // below leaves room above the timeout.
        HttpSettings settings;
        settings.timeoutSeconds = 1;
        settings.maxResponseBytes = 2 * 1024 * 1024;
        HttpClient client(settings);
        QElapsedTimer clock;
        clock.start();
        const HttpResponse response = fetch(client, path);
        QCOMPARE(response.error, error);
        QVERIFY(!response.errorText.isEmpty());
        // Even when a transfer ends with TooLarge, the body it kept must not exceed the bound.
        QVERIFY(response.body.size() <= settings.maxResponseBytes);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    // No TrustedTestCertificate is made here, so the client must refuse the server. An empty
    // requests() list shows that no HTTP request reached the server.
    void refusesACertificateItCannotVerify()
    {
        SecureWebTestServer secure;
        secure.page("/", "secret page", "text/plain");

        HttpClient client;
        HttpRequest request;
        request.url = secure.url("/");
        const HttpResponse response = fetch(client, request);
        QCOMPARE(response.error, HttpError::Network);
        QVERIFY(response.body.isEmpty());
        QVERIFY2(response.errorText.contains("certificate", Qt::CaseInsensitive), qPrintable(response.errorText));
        QVERIFY(secure.requests().isEmpty());
    }

    // A redirect stays on https, or the transfer ends there: what was asked
    // over TLS (and the answer) never crosses the network in the clear.
    void secureRedirectsStaySecure_data()
    {
        QTest::addColumn<int>("redirectStatus");
        QTest::newRow("302") << 302;
        QTest::newRow("307") << 307;
    }
    void secureRedirectsStaySecure()
    {
        QFETCH(int, redirectStatus);
        // This is constructed before the servers and kept for the whole test. The https fetch to
        // /page is expected to succeed, unlike in refusesACertificateItCannotVerify, which makes
        // none.
        const TrustedTestCertificate trust;
        SecureWebTestServer secure;
        WebTestServer plain;
        secure.page("/page", "secure page", "text/plain");
        secure.redirect("/to-https", secure.address("/page").toLatin1(), redirectStatus);
        secure.redirect("/to-http", plain.address("/page").toLatin1(), redirectStatus);
        plain.page("/page", "plain page", "text/plain");
        HttpClient client;
        HttpRequest request;

        request.url = secure.url("/to-https");
        HttpResponse response = fetch(client, request);
        QCOMPARE(response.error, HttpError::None);
        QCOMPARE(response.body, QByteArray("secure page"));
        QCOMPARE(response.finalUrl, secure.url("/page"));

        request.url = secure.url("/to-http");
        response = fetch(client, request);
        // The redirect to plain http ends the transfer with a Redirects error. Its text must name
        // the refused address.
        QCOMPARE(response.error, HttpError::Redirects);
        QVERIFY(response.body.isEmpty());
        QVERIFY2(response.errorText.contains("insecure") && response.errorText.contains(plain.address("/page")),
                 qPrintable(response.errorText));
        QVERIFY(plain.requests().isEmpty());
        // The secure server must have seen exactly these three requests, in this order, while the
        // plain server saw none.
        QCOMPARE(secure.paths(), (QList<QByteArray>{"/to-https", "/page", "/to-http"}));
    }

    void notAWebAddressFails_data()
    {
        QTest::addColumn<QString>("address");
        // Every row must be refused with BadUrl, and its error text must mention http.
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("ftp") << "ftp://example.org/x";
        QTest::newRow("no host") << "http://";
        QTest::newRow("garbage") << "::not a url::";
    }
    void notAWebAddressFails()
    {
        QFETCH(QString, address);
        HttpClient client;
        HttpRequest request;
        request.url = QUrl(address);
        const HttpResponse response = fetch(client, request);
        QCOMPARE(response.error, HttpError::BadUrl);
        QVERIFY(response.errorText.contains("http"));
    }

    void stopEndsAWaitAtOnce()
    {
        HttpClient client;
        bool stop = false;
        // The client calls this check while waiting. Setting stop after 200 ms must end the wait
        // on /silent well within 2 s.
        client.setStopCheck([&] { return stop; });
        QTimer::singleShot(200, [&] { stop = true; });
        QElapsedTimer clock;
        clock.start();
        HttpResponse response = fetch(client, "/silent");
        QCOMPARE(response.error, HttpError::Stopped);
        QVERIFY(clock.elapsed() < 2000);

        // The flag is reset so that only stopAll ends the second fetch. Its timer fires 100 ms
        // later, which needs the event loop to run during the wait, and the result must still be
        // Stopped.
        stop = false;
        QTimer::singleShot(100, &client, &HttpClient::stopAll);
        response = fetch(client, "/silent");
        QCOMPARE(response.error, HttpError::Stopped);
    }

    void decodesByDeclaredCharset_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("text");

        // With no charset, the body is read as UTF-8, and an invalid byte becomes U+FFFD.
        QTest::newRow("no charset is UTF-8") << QByteArray("caf\xc3\xa9") << QByteArray("text/plain") << u"café"_qs;
        QTest::newRow("invalid UTF-8 replaced") << QByteArray("a\xff" "b") << QByteArray("text/plain") << u"a\uFFFDb"_qs;
        // An ISO-8859-1 label is decoded as windows-1252. The first byte here, a control character
        // in ISO-8859-1, therefore comes out as a printable character.
        QTest::newRow("latin1 label reads as 1252") << QByteArray("\x80 \xe9") << QByteArray("text/html; charset=ISO-8859-1") << u"€ é"_qs;
        QTest::newRow("quoted charset") << QByteArray("\xb1") << QByteArray("text/plain; charset=\"iso-8859-2\"") << u"ą"_qs;
        // For HTML without a header charset, a meta charset or an http-equiv Content-Type in the
        // body decides. A charset in the header beats the meta, and a byte order mark beats the
        // header.
        QTest::newRow("html meta charset") << QByteArray("<meta charset=\"windows-1251\"><p>\xcf") << QByteArray("text/html") << u"<meta charset=\"windows-1251\"><p>П"_qs;
        QTest::newRow("http-equiv meta") << QByteArray("<meta http-equiv=Content-Type content=\"text/html; charset=koi8-r\">\xf0") << QByteArray("text/html") << u"<meta http-equiv=Content-Type content=\"text/html; charset=koi8-r\">П"_qs;
        QTest::newRow("header wins over meta") << QByteArray("<meta charset=windows-1251>\xc3\xa9") << QByteArray("text/html; charset=utf-8") << u"<meta charset=windows-1251>é"_qs;
        QTest::newRow("BOM wins over header") << QByteArray("\xef\xbb\xbf\xc3\xa9") << QByteArray("text/html; charset=windows-1252") << u"é"_qs;
        QTest::newRow("UTF-16 BOM") << QByteArray("\xff\xfeh\0i\0", 6) << QByteArray("text/plain") << u"hi"_qs;
        // An unknown label does not fail the decoding but falls back to UTF-8.
        QTest::newRow("unknown charset falls back to UTF-8") << QByteArray("\xc3\xa9") << QByteArray("text/plain; charset=x-nonsense") << u"é"_qs;
    }
    void decodesByDeclaredCharset()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, text);

        // The response is built by hand, so no server is involved. The second argument is derived
        // from the content type, as it would be for a fetched answer.
        HttpResponse response;
        response.headers = {{"Content-Type", contentType}};
        response.body = bytes;
        QCOMPARE(HttpText::decodeResponse(response, HttpText::isHtml(contentType)), text);
    }
};

QTEST_GUILESS_MAIN(TestWebHttp)
#include "test_web_http.moc"
