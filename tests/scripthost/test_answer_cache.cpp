// The answers kept for one run: against a real loopback server that counts
// what it is asked, a repeated GET is answered from memory without a request
// and without waiting for the host's turn, only when it may be, and the
// memory is bounded, used least-recently-first, and forgotten with the run.

#include "WebTestServer.h"

#include "scripthost/ScriptHost.h"
#include "scripthost/StatusSink.h"
#include "scripthost/http/AnswerCache.h"
#include "scripthost/http/HttpClient.h"
#include "scripthost/http/HttpTransfer.h"
#include "scripthost/http/HttpWait.h"

#include <QTest>

namespace {

// Keeps every status text it is handed, in arrival order, so a test can compare the whole list at
// once.
class RecordingSink : public StatusSink
{
public:
    void appendStatusText(const QString &text) override { lines.append(text); }
    QStringList lines;
};

// Splits each "Name: value" line at its first colon. The name keeps its spelling and case, and the
// value is trimmed. For example, "ACCEPT: application/json" becomes ("ACCEPT",
// "application/json"). Every line in the data table has a colon.
QList<QPair<QByteArray, QByteArray>> headersOf(const QByteArrayList &lines)
{
    QList<QPair<QByteArray, QByteArray>> headers;
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    return headers;
}

// A 200 answer with no headers whose body is bodyBytes copies of 'b'. The cache test sizes its
// entries with this.
HttpResponse answer(int bodyBytes)
{
    HttpResponse response;
    response.status = 200;
    response.body = QByteArray(bodyBytes, 'b');
    return response;
}

// Only the URL is set; method, headers and body keep HttpRequest's defaults.
HttpRequest get(const QString &address)
{
    HttpRequest request;
    request.url = QUrl(address);
    return request;
}

} // namespace

class TestAnswerCache : public QObject
{
    Q_OBJECT

    WebTestServer server;

    // Starts a transfer, takes ownership of it, blocks in HttpWait until it finishes, and returns
    // its response. A response from memory goes through the same path.
    HttpResponse fetch(HttpClient &client, HttpRequest request)
    {
        std::unique_ptr<HttpTransfer> transfer(client.start(request));
        HttpWait::untilFinished(*transfer, client);
        return transfer->response();
    }
    // Resolves a server path to its full address on the loopback server.
    HttpResponse fetch(HttpClient &client, const QByteArray &path) { return fetch(client, get(server.address(path))); }

private slots:
    // The loopback host by its name, which no other transfer of the test
    // uses: the first ask goes at once, the second could only go after a
    // minute, long after its deadline.
    void keptAnswerDoesNotWaitForTheHostsTurn()
    {
        HttpSettings settings;
        settings.timeoutSeconds = 5;
        settings.minimumIntervals.insert(QStringLiteral("localhost"), 60 * 1000);
        HttpClient client(settings);
        server.page("/paced", "paced body");
        QUrl address = server.url("/paced");
        // Asking by the name instead of the numeric loopback address makes the 60-second interval
        // configured for "localhost" apply to these two asks.
        address.setHost(QStringLiteral("localhost"));
        QCOMPARE(fetch(client, get(address.toString())).body, QByteArray("paced body"));
        // With a 5-second timeout, a second ask that had to wait its turn could not complete. So
        // completed() with the body, plus a single hit on the server, shows the answer came from
        // memory.
        const HttpResponse again = fetch(client, get(address.toString()));
        QVERIFY2(again.completed(), qPrintable(again.errorText));
        QCOMPARE(again.body, QByteArray("paced body"));
        QCOMPARE(server.paths().count("/paced"), 1);
    }

    // Each row gives the method, the headers of the first and second ask, a query added to the
    // second ask, the status and extra headers the server answers with, and the requests the
    // server should see. A value of 1 means the second answer came from memory. Header case and
    // order do not matter, but any change in header value, header set or query asks again. A 404,
    // a 500, no-store on either side, or POST also asks again. A plain max-age=0 answer is still
    // kept.
    void whatIsServedFromMemory_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArrayList>("firstHeaders");
        QTest::addColumn<QByteArrayList>("secondHeaders");
        QTest::addColumn<QByteArray>("secondQuery");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answerHeaders");
        QTest::addColumn<int>("requests");

        const QByteArrayList accept{"Accept: application/json", "X-Client: v1"};
        QTest::newRow("same GET") << QByteArray("GET") << accept << accept << QByteArray() << 200 << QByteArray() << 1;
        QTest::newRow("same headers, other order and case")
            << QByteArray("GET") << accept << QByteArrayList{"x-client: v1", "ACCEPT: application/json"}
            << QByteArray() << 200 << QByteArray() << 1;
        QTest::newRow("other header value")
            << QByteArray("GET") << accept << QByteArrayList{"Accept: application/xml", "X-Client: v1"}
            << QByteArray() << 200 << QByteArray() << 2;
        QTest::newRow("header added") << QByteArray("GET") << accept << (accept + QByteArrayList{"X-More: 1"})
                                      << QByteArray() << 200 << QByteArray() << 2;
        QTest::newRow("other query") << QByteArray("GET") << accept << accept << QByteArray("?page=2") << 200
                                     << QByteArray() << 2;
        QTest::newRow("not found") << QByteArray("GET") << accept << accept << QByteArray() << 404 << QByteArray() << 2;
        QTest::newRow("busy answer") << QByteArray("GET") << accept << accept << QByteArray() << 500 << QByteArray()
                                     << 2;
        QTest::newRow("answer says no-store")
            << QByteArray("GET") << accept << accept << QByteArray() << 200
            << QByteArray("Cache-Control: private, no-store\r\n") << 2;
        QTest::newRow("answer says max-age=0 only")
            << QByteArray("GET") << accept << accept << QByteArray() << 200 << QByteArray("Cache-Control: max-age=0\r\n")
            << 1;
        QTest::newRow("request says no-store")
            << QByteArray("GET") << QByteArrayList{"Cache-Control: no-store"}
            << QByteArrayList{"Cache-Control: no-store"} << QByteArray() << 200 << QByteArray() << 2;
        QTest::newRow("POST") << QByteArray("POST") << accept << accept << QByteArray() << 200 << QByteArray() << 2;
    }

    void whatIsServedFromMemory()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArrayList, firstHeaders);
        QFETCH(QByteArrayList, secondHeaders);
        QFETCH(QByteArray, secondQuery);
        QFETCH(int, status);
        QFETCH(QByteArray, answerHeaders);
        QFETCH(int, requests);

        // Each row gets its own path from its tag, so rows never share a server route or a count
        // in the server's log. Percent-encoding makes the spaces and commas in tags usable in a
        // path.
        const QByteArray path = "/rule/" + QByteArray(QTest::currentDataTag()).toPercentEncoding();
        // The handler copies its captures, so the counter sits behind a shared pointer that both
        // the server's copy and the test see. The nth answer the server sends carries the body
        // {"answer": n}.
        auto served = std::make_shared<int>(0);
        const auto answerWith = [=](QTcpSocket *s, const WebTestServer::Request &) {
            s->write(WebTestServer::answer(status, "application/json",
                                           "{\"answer\": " + QByteArray::number(++*served) + "}", answerHeaders));
            s->disconnectFromHost();
        };
        server.on(path, answerWith);
        // The same handler and counter serve the "other query" row's second ask.
        server.on(path + "?page=2", answerWith);

        HttpClient client;
        const auto ask = [&](const QByteArray &query, const QByteArrayList &headers) {
            HttpRequest request = get(server.address(path + query));
            request.method = method;
            request.headers = headersOf(headers);
            if (method == "POST")
                request.body = "q=1";
            return fetch(client, request);
        };
        const HttpResponse first = ask({}, firstHeaders);
        const HttpResponse second = ask(secondQuery, secondHeaders);
        QCOMPARE(first.status, status);
        QCOMPARE(second.status, status);
        // If the second answer came from memory, it repeats the first body, {"answer": 1}.
        // Otherwise the server numbered it 2. So the body number must equal the request count.
        QCOMPARE(*served, requests);
        QCOMPARE(second.body, QByteArray("{\"answer\": ") + QByteArray::number(requests) + "}");
        // A kept answer carries its headers too, not just the body.
        QCOMPARE(second.header("Content-Type"), QByteArray("application/json"));
    }

    // Kept under the address asked for, with where it ended; the status box
    // says which answer came from memory.
    void redirectedAnswerAndTheStatusLine()
    {
        server.redirect("/moved", "/target");
        server.page("/target", "target body");
        HttpClient client;
        RecordingSink sink;
        client.answers().setStatusSink(&sink);
        // The server is shared by every slot, so only requests made after this point are compared.
        const int before = server.requests().size();
        QCOMPARE(fetch(client, "/moved").body, QByteArray("target body"));
        QVERIFY(sink.lines.isEmpty());
        const HttpResponse again = fetch(client, "/moved");
        QCOMPARE(again.body, QByteArray("target body"));
        QCOMPARE(again.finalUrl, server.url("/target"));
        // The first fetch reached the server twice, once for the address asked and once for where
        // it was redirected. The second fetch reached it not at all, yet still reports the
        // redirected address as its finalUrl.
        QCOMPARE(server.paths().mid(before), (QList<QByteArray>{"/moved", "/target"}));
        // A single line is written, only for the answer from memory. It names the address asked
        // for, not the redirect target.
        QCOMPARE(sink.lines, QStringList{"\r\n" + server.address("/moved") + " (cached)"});
    }

    void aNewRunAsksAgain()
    {
        server.page("/run", "run body");
        ScriptHost host;
        // Both fetches go through the same host's client, so the second is answered from memory.
        // resetRun then drops what was kept, and the third ask reaches the server.
        QCOMPARE(fetch(host.http(), "/run").body, QByteArray("run body"));
        QCOMPARE(fetch(host.http(), "/run").body, QByteArray("run body"));
        QCOMPARE(server.paths().count("/run"), 1);
        host.resetRun();
        QCOMPARE(fetch(host.http(), "/run").body, QByteArray("run body"));
        QCOMPARE(server.paths().count("/run"), 2);
    }

    // Three answers of about 1000 bytes fit in 3500: the fourth pushes out the
    // one used least recently; one larger than half the bound is not kept
    // and pushes nothing out.
    void boundedLeastRecentlyUsedFirst()
    {
        // Trace: a, b and c fill about 3000 of 3500 bytes. Finding a makes b the least recently
        // used, so storing d pushes out b alone. Then huge (4000, over the bound) and large (2000,
        // over half of 3500, which is 1750) are refused. c and d remain, showing a refused store
        // evicts nothing.
        AnswerCache cache(3500);
        const QString base = QStringLiteral("http://example.org/");
        for (const char *name : {"a", "b", "c"})
            cache.store(get(base + name), answer(1000));
        QVERIFY(cache.find(get(base + "a")));
        cache.store(get(base + "d"), answer(1000));
        QVERIFY(cache.bytesHeld() <= 3500);
        QVERIFY(cache.find(get(base + "a")));
        QVERIFY(!cache.find(get(base + "b")));
        QVERIFY(cache.find(get(base + "c")));
        QVERIFY(cache.find(get(base + "d")));

        cache.store(get(base + "huge"), answer(4000));
        QVERIFY(!cache.find(get(base + "huge")));
        cache.store(get(base + "large"), answer(2000));
        QVERIFY(!cache.find(get(base + "large")));
        QVERIFY(cache.find(get(base + "c")));
        QVERIFY(cache.find(get(base + "d")));
    }
};

QTEST_MAIN(TestAnswerCache)
#include "test_answer_cache.moc"
