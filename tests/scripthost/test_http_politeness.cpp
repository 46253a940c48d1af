// Politeness of the transfer layer against a real loopback server: the least
// interval between requests to one host, kept across every transfer of the
// process, and busy answers (503, 429) waited out and asked again. Arrival
// times are taken by the server, so what is checked is what a service sees.

#include "WebTestServer.h"

#include "scripthost/ScriptHost.h"
#include "scripthost/http/HostPacer.h"
#include "scripthost/http/HttpClient.h"
#include "scripthost/http/HttpTransfer.h"
#include "scripthost/http/HttpWait.h"
#include "scripthost/http/RetryAfter.h"

#include "vbscript/Engine.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimeZone>

#include <ctime>

namespace {

// A request is sent when its turn comes; it arrives a moment later, and on a
// busy machine that moment varies by tens of milliseconds from one request to
// the next. Without pacing the gaps are a few milliseconds, far below this.
constexpr qint64 kArrivalJitterMs = 100;

// Stands for a date that is only known when the row runs.
const QByteArray kDateInThreeSeconds = "<date in three seconds>";

HttpSettings pacedLoopback(int milliseconds, int timeoutSeconds = 30)
{
    HttpSettings settings;
    settings.timeoutSeconds = timeoutSeconds;
    settings.minimumIntervals.insert(QStringLiteral("127.0.0.1"), milliseconds);
    return settings;
}

QByteArray httpDate(const QDateTime &when)
{
    return QLocale::c().toString(when.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'")).toLatin1();
}

} // namespace

class TestHttpPoliteness : public QObject
{
    Q_OBJECT

    WebTestServer server;

    HttpResponse fetch(HttpClient &client, const QString &path)
    {
        HttpRequest request;
        request.url = server.url(path);
        std::unique_ptr<HttpTransfer> transfer(client.start(request));
        HttpWait::untilFinished(*transfer, client);
        return transfer->response();
    }

    // The path answers each request with the next of `answers`, the last one
    // again once they run out.
    void answerInTurn(const QByteArray &path, QList<QByteArray> answers)
    {
        auto served = std::make_shared<int>(0);
        server.on(path, [answers, served](QTcpSocket *s, const WebTestServer::Request &) {
            s->write(answers.value(std::min<int>((*served)++, answers.size() - 1)));
            s->disconnectFromHost();
        });
    }

    QList<qint64> gapsBetweenArrivals(int firstRequest) const
    {
        QList<qint64> gaps;
        const QList<WebTestServer::Request> &requests = server.requests();
        for (int i = firstRequest + 1; i < requests.size(); ++i)
            gaps.append(requests[i].receivedMs - requests[i - 1].receivedMs);
        return gaps;
    }

private slots:
    void initTestCase()
    {
        server.page("/page", "<html><body>hello</body></html>");
        server.page("/other-page", "<html><body>hello again</body></html>");
        server.page("/data.xml", "<?xml version=\"1.0\"?><a>1</a>", "application/xml");
        server.redirect("/moved", "/page", 307);
    }

    void hostNamesShareTheIntervalTheyFallUnder_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("secondWaits");
        // Made-up names, each row its own, so no other booking counts.
        QTest::newRow("same host") << "same.example" << "same.example" << "same.example" << true;
        QTest::newRow("sub-domain of the configured name")
            << "sub.example" << "sub.example" << "beta.sub.example" << true;
        QTest::newRow("names compare without case") << "case.example" << "case.example" << "CASE.Example" << true;
        QTest::newRow("a name that only ends alike") << "like.example" << "like.example" << "unlike.example" << false;
        QTest::newRow("host without an interval") << "other.example" << "free.example" << "free.example" << false;
    }
    void hostNamesShareTheIntervalTheyFallUnder()
    {
        QFETCH(QString, configured);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, secondWaits);
        const HostPacer::Intervals intervals{{configured, 60000}};
        HostPacer &pacer = HostPacer::shared();
        QCOMPARE(pacer.book(first, intervals), qint64(0));
        QCOMPARE(pacer.book(second, intervals) > 0, secondWaits);
    }

    // A request whose turn comes while the thread is busy goes out late; the
    // next one still waits the whole interval after it, not after the turn.
    void aLateStartPushesTheNextRequestBack()
    {
        constexpr int kInterval = 500;
        HttpClient client(pacedLoopback(kInterval));
        fetch(client, "/late-start-1");
        const int first = server.requests().size();
        HttpRequest request;
        request.url = server.url("/late-start-2");
        std::unique_ptr<HttpTransfer> late(client.start(request));
        // Its turn comes in about 500 ms; the thread is busy until 800 ms.
        QThread::msleep(800);
        HttpWait::untilFinished(*late, client);
        fetch(client, "/late-start-3");
        const QList<WebTestServer::Request> requests = server.requests().mid(first);
        QCOMPARE(requests.size(), 2);
        const qint64 gap = requests[1].receivedMs - requests[0].receivedMs;
        QVERIFY2(gap >= kInterval - kArrivalJitterMs, qPrintable(QString("%1 ms apart").arg(gap)));
    }

    // Every kind of transfer a script makes, plus a second client of the same
    // process (as the album-art download is): each starts at least the
    // interval after the one before, a redirect's second request included.
    // Each asks for its own address, as a repeated one comes from the run's
    // answer cache.
    void everyTransferToAHostKeepsTheInterval()
    {
        constexpr int kInterval = 400;
        ScriptHost host(pacedLoopback(kInterval));
        vbs::Engine engine;
        host.prepare(engine);
        const int first = server.requests().size();
        const QString script = QStringLiteral(
            "Set x = CreateObject(\"MSXML2.XMLHTTP\")\n"
            "x.open \"GET\", \"%1\", False\n"
            "x.send\n"
            "t = Net.OpenURL(\"%4\")\n"
            "Set d = CreateObject(\"MSXML2.DOMDocument\")\n"
            "d.async = False\n"
            "ok = d.load(\"%2\")\n"
            "Navigate \"%3\"\n")
                                   .arg(server.address("/page"), server.address("/data.xml"), server.address("/moved"),
                                        server.address("/other-page"));
        QVERIFY2(engine.addCode(script), qPrintable(engine.lastError().description));
        HttpClient otherClient(pacedLoopback(kInterval));
        QCOMPARE(fetch(otherClient, "/page").status, 200);

        QCOMPARE(server.paths().mid(first),
                 (QList<QByteArray>{"/page", "/other-page", "/data.xml", "/moved", "/page", "/page"}));
        for (qint64 gap : gapsBetweenArrivals(first))
            QVERIFY2(gap >= kInterval - kArrivalJitterMs, qPrintable(QString("gap of %1 ms").arg(gap)));
    }

    void retryAfterValues_data()
    {
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<int>("retry");
        QTest::addColumn<qint64>("expectedMs");
        QTest::newRow("seconds") << QByteArray("120") << 1 << qint64(120000);
        QTest::newRow("zero seconds") << QByteArray("0") << 2 << qint64(0);
        QTest::newRow("HTTP date") << QByteArray("Wed, 21 Oct 2015 07:28:30 GMT") << 1 << qint64(30000);
        QTest::newRow("older date form") << QByteArray("Wednesday, 21-Oct-15 07:28:30 GMT") << 1 << qint64(30000);
        QTest::newRow("asctime form") << QByteArray("Wed Oct 21 07:28:30 2015") << 1 << qint64(30000);
        QTest::newRow("date in the past") << QByteArray("Wed, 21 Oct 2015 07:27:00 GMT") << 1 << qint64(0);
        QTest::newRow("none: first back-off") << QByteArray() << 1 << qint64(1000);
        QTest::newRow("none: second back-off") << QByteArray() << 2 << qint64(2000);
        QTest::newRow("none: third back-off") << QByteArray() << 3 << qint64(4000);
        QTest::newRow("unreadable: back-off") << QByteArray("soon") << 2 << qint64(2000);
        QTest::newRow("negative: back-off") << QByteArray("-5") << 1 << qint64(1000);
    }
    void retryAfterValues()
    {
        QFETCH(QByteArray, retryAfter);
        QFETCH(int, retry);
        QFETCH(qint64, expectedMs);
        const QDateTime now(QDate(2015, 10, 21), QTime(7, 28), QTimeZone::utc());
        QCOMPARE(RetryAfter::delayMs(retryAfter, retry, now), expectedMs);
    }

    void busyAnswersAreWaitedOutAndAskedAgain_data()
    {
        const QByteArray ok = WebTestServer::answer(200, "text/plain", "fine");
        // MusicBrainz's answer when a client asks too often.
        const QByteArray busy = WebTestServer::answer(
            503, "application/json",
            "{\"error\": \"Your requests are exceeding the allowable rate limit. Please see "
            "http://wiki.musicbrainz.org/XMLWebService for more information.\"}");
        auto busyFor = [](int status, const QByteArray &retryAfter) {
            return WebTestServer::answer(status, "text/plain", "busy", "Retry-After: " + retryAfter + "\r\n");
        };
        QTest::addColumn<QList<QByteArray>>("answers");
        QTest::addColumn<int>("timeoutSeconds");
        QTest::addColumn<int>("expectedStatus");
        QTest::addColumn<QList<qint64>>("leastGaps");

        QTest::newRow("Retry-After in seconds")
            << QList<QByteArray>{busyFor(503, "1"), ok} << 30 << 200 << QList<qint64>{1000};
        QTest::newRow("429 with a date")
            << QList<QByteArray>{busyFor(429, kDateInThreeSeconds), ok} << 30
            << 200 << QList<qint64>{1000};
        QTest::newRow("no Retry-After: growing back-off")
            << QList<QByteArray>{busy, busy, ok} << 30 << 200 << QList<qint64>{1000, 2000};
        QTest::newRow("three retries, then the busy answer is the answer")
            << QList<QByteArray>{busyFor(503, "0")} << 30 << 503 << QList<qint64>{0, 0, 0};
        QTest::newRow("a wait past the time-out is not waited")
            << QList<QByteArray>{busyFor(503, "120"), ok} << 5 << 503 << QList<qint64>{};
    }
    void busyAnswersAreWaitedOutAndAskedAgain()
    {
        QFETCH(QList<QByteArray>, answers);
        QFETCH(int, timeoutSeconds);
        QFETCH(int, expectedStatus);
        QFETCH(QList<qint64>, leastGaps);
        for (QByteArray &answer : answers)
            answer.replace(kDateInThreeSeconds, httpDate(QDateTime::currentDateTimeUtc().addSecs(3)));
        const QByteArray path = "/busy-" + QByteArray::number(qHash(QTest::currentDataTag()));
        answerInTurn(path, answers);
        HttpClient client(pacedLoopback(0, timeoutSeconds));
        const int first = server.requests().size();

        const HttpResponse response = fetch(client, QString::fromLatin1(path));
        QCOMPARE(response.error, HttpError::None);
        QCOMPARE(response.status, expectedStatus);
        const QList<qint64> gaps = gapsBetweenArrivals(first);
        QCOMPARE(gaps.size(), leastGaps.size());
        for (int i = 0; i < gaps.size(); ++i)
            QVERIFY2(gaps[i] >= leastGaps[i] - kArrivalJitterMs, qPrintable(QString("gap %1: %2 ms").arg(i).arg(gaps[i])));
        if (expectedStatus == 503)
            QCOMPARE(response.body, QByteArray("busy"));
    }

    // Runs last: it leaves the loopback host held back for a while, as the
    // server asked.
    void aStopEndsEveryWaitAtOnceWithoutSpinning_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QByteArray>("firstAnswer");
        // Nothing listens on 127.0.0.2: the first request fails at once, yet books its turn.
        QTest::newRow("waiting for the host's turn") << "127.0.0.2" << 60000 << QByteArray();
        QTest::newRow("waiting out Retry-After")
            << "127.0.0.1" << 0 << WebTestServer::answer(503, "text/plain", "busy", "Retry-After: 60\r\n");
    }
    void aStopEndsEveryWaitAtOnceWithoutSpinning()
    {
        QFETCH(QString, host);
        QFETCH(int, interval);
        QFETCH(QByteArray, firstAnswer);
        if (!firstAnswer.isEmpty())
            answerInTurn("/held", {firstAnswer});
        HttpSettings settings;
        settings.timeoutSeconds = 120;
        settings.minimumIntervals.insert(host, interval);
        HttpClient client(settings);
        QUrl url = server.url("/held");
        url.setHost(host);
        HttpRequest request;
        request.url = url;
        if (firstAnswer.isEmpty()) {
            std::unique_ptr<HttpTransfer> booking(client.start(request));
            HttpWait::untilFinished(*booking, client);
        }

        int ticks = 0;
        QTimer window; // stands for the window's own events
        connect(&window, &QTimer::timeout, [&] { ++ticks; });
        window.start(50);
        bool stop = false;
        client.setStopCheck([&] { return stop; });
        QTimer::singleShot(1000, [&] { stop = true; });
        QElapsedTimer clock;
        clock.start();
        const std::clock_t cpuBefore = std::clock();
        std::unique_ptr<HttpTransfer> transfer(client.start(request));
        HttpWait::untilFinished(*transfer, client);
        const double cpuMs = double(std::clock() - cpuBefore) * 1000.0 / CLOCKS_PER_SEC;

        QCOMPARE(transfer->response().error, HttpError::Stopped);
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString("%1 ms").arg(clock.elapsed())));
        QVERIFY2(ticks >= 10, qPrintable(QString("%1 ticks").arg(ticks)));
        QVERIFY2(cpuMs < 0.5 * double(clock.elapsed()), qPrintable(QString("%1 ms of CPU").arg(cpuMs)));
    }
};

QTEST_GUILESS_MAIN(TestHttpPoliteness)
#include "test_http_politeness.moc"
