// Hostile servers against every path that downloads: a body without end and
// a gzip bomb (1 MB that inflates to 1 GB). Each download must end with the
// size-bound error while the process's memory stays bounded.

#include "WebTestServer.h"

#include "lookup/AlbumArtDownload.h"
#include "scripthost/http/HttpClient.h"
#include "scripthost/http/Net.h"
#include "scripthost/ScriptHost.h"
#include "scripthost/browser/Web.h"

#include "vbscript/Coerce.h"
#include "vbscript/Engine.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/resource.h>
#include <zlib.h>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// The bound the issue of a runaway download is measured against: the
// default 50 MB limit, twice over, plus the test program itself.
constexpr qint64 kMemoryBound = 150 * kMiB;

// What reading the text of the answer below twice may add: its text once,
// not its bytes beside it.
constexpr qint64 kHeldOnceBound = 120 * kMiB;

// A body just within the default 50 MB limit, in whole 16-byte lines.
constexpr qint64 kAnswerAtTheLimit = 50 * kMiB - 4096;

// The process's peak resident memory. Linux lets a process restart its
// peak ("5" into clear_refs), so each case is measured on its own; where
// that is refused the peak since start counts, which bounds it too.
namespace PeakMemory {

void restart()
{
    QFile clearRefs("/proc/self/clear_refs");
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

qint64 bytes()
{
    QFile status("/proc/self/status");
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

} // namespace PeakMemory

// A gzip stream of `megabytes` MiB of zeros, built without holding them:
// one MiB deflated and ended with a full flush is a self-contained piece
// that repeats byte for byte.
QByteArray gzipBomb(int megabytes)
{
    const QByteArray zeros(kMiB, '\0');
    QByteArray piece(kMiB, '\0');
    QByteArray finish(64, '\0');
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
    stream.avail_in = uInt(zeros.size());
    stream.next_out = reinterpret_cast<Bytef *>(piece.data());
    stream.avail_out = uInt(piece.size());
    deflate(&stream, Z_FULL_FLUSH);
    piece.resize(piece.size() - stream.avail_out);
    stream.next_out = reinterpret_cast<Bytef *>(finish.data());
    stream.avail_out = uInt(finish.size());
    deflate(&stream, Z_FINISH);
    finish.resize(finish.size() - stream.avail_out);
    deflateEnd(&stream);

    const uLong pieceCrc = crc32(0, reinterpret_cast<const Bytef *>(zeros.constData()), uInt(zeros.size()));
    uLong crc = pieceCrc;
    for (int i = 1; i < megabytes; ++i)
        crc = crc32_combine(crc, pieceCrc, zeros.size());
    const quint32 size = quint32(qint64(megabytes) * kMiB); // modulo 2^32, as gzip keeps it

    QByteArray bomb("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03", 10);
    bomb += piece.repeated(megabytes);
    bomb += finish;
    for (quint32 value : {quint32(crc), size}) {
        for (int shift = 0; shift < 32; shift += 8)
            bomb += char((value >> shift) & 0xFF);
    }
    return bomb;
}

// Streams `size` bytes of UTF-8 text with their Content-Length, as a server
// sends a large page, without holding the body here.
void sizedBody(QTcpSocket *socket, qint64 size)
{
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
                  + QByteArray::number(size) + "\r\nConnection: close\r\n\r\n");
    const QByteArray chunk = QByteArray("line of text \xC3\xA9\n").repeated(16 * 1024);
    QPointer<QTcpSocket> guard(socket);
    auto left = std::make_shared<qint64>(size);
    auto feed = [guard, chunk, left] {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState || guard->bytesToWrite() >= kMiB)
            return;
        if (*left <= 0) {
            guard->disconnectFromHost();
            return;
        }
        const qint64 n = qMin<qint64>(*left, chunk.size());
        guard->write(chunk.constData(), n);
        *left -= n;
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, feed);
    feed();
}

// Streams a body until the client goes away; no Content-Length.
void endlessBody(QTcpSocket *socket)
{
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n");
    const QByteArray chunk(256 * 1024, 'x');
    QPointer<QTcpSocket> guard(socket);
    auto feed = [guard, chunk] {
        if (guard && guard->state() == QAbstractSocket::ConnectedState && guard->bytesToWrite() < kMiB)
            guard->write(chunk);
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, feed);
    feed();
}

// The error text one download path reports for `url`.
using DownloadPath = std::function<QString(ScriptHost &host, const QString &url)>;

QString scriptError(ScriptHost &host, const QString &code)
{
    vbs::Engine engine;
    host.prepare(engine);
    if (engine.addCode(code))
        return QStringLiteral("no error");
    return engine.lastError().description;
}

QString quoted(const QString &url)
{
    return u'"' + url + u'"';
}

} // namespace

Q_DECLARE_METATYPE(DownloadPath)

class TestTransferBounds : public QObject
{
    Q_OBJECT

    // The server runs in a thread of its own, as a real one runs apart from
    // the client: it sends as fast as the connection takes, whether or not
    // the client's thread is reading.
    QThread serverThread;
    QObject inServerThread; // moved there: where the server's work is queued
    WebTestServer *server = nullptr;
    QTemporaryDir folder;

private slots:
    void initTestCase()
    {
        const QByteArray bomb = gzipBomb(1024);
        QVERIFY(bomb.size() < 2 * kMiB);
        inServerThread.moveToThread(&serverThread);
        serverThread.start();
        QMetaObject::invokeMethod(
            &inServerThread,
            [this, bomb] {
                server = new WebTestServer;
                server->on("/endless", [](QTcpSocket *s, const WebTestServer::Request &) { endlessBody(s); });
                server->on("/limit", [](QTcpSocket *s, const WebTestServer::Request &) {
                    sizedBody(s, kAnswerAtTheLimit);
                });
                server->on("/bomb", [bomb](QTcpSocket *s, const WebTestServer::Request &) {
                    s->write(WebTestServer::answer(200, "text/html", bomb, "Content-Encoding: gzip\r\n"));
                    s->disconnectFromHost();
                });
            },
            Qt::BlockingQueuedConnection);
    }

    void cleanupTestCase()
    {
        QMetaObject::invokeMethod(&inServerThread, [this] { delete server; }, Qt::BlockingQueuedConnection);
        serverThread.quit();
        serverThread.wait();
    }

    void everyDownloadStopsAtTheBound_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<DownloadPath>("download");

        const QList<std::pair<QString, DownloadPath>> downloads = {
            {"XMLHTTP", [](ScriptHost &host, const QString &url) {
                 return scriptError(host, "Set x = CreateObject(\"MSXML2.XMLHTTP\")\nx.open \"GET\", "
                                              + quoted(url) + ", False\nx.send");
             }},
            {"Net.OpenURL", [](ScriptHost &host, const QString &url) {
                 return scriptError(host, "Net.OpenURL " + quoted(url));
             }},
            {"Navigate", [](ScriptHost &host, const QString &url) {
                 const QString error = scriptError(host, "Navigate " + quoted(url));
                 return error == "no error" ? host.web().lastError() : error;
             }},
            {"DOMDocument.load", [](ScriptHost &host, const QString &url) {
                 return scriptError(host, "Set d = CreateObject(\"MSXML2.DOMDocument\")\nd.async = False\n"
                                          "If Not d.load(" + quoted(url) + ") Then Err.Raise 1, , d.parseError.reason");
             }},
            {"album art", [this](ScriptHost &host, const QString &url) {
                 const QString file = folder.filePath("cover.jpg");
                 if (AlbumArtDownload::fetchInto(host.net(), host.http(), url, file) || QFile::exists(file))
                     return QStringLiteral("picture stored");
                 return host.net().responseInfo();
             }},
        };
        for (const auto &[name, download] : downloads) {
            for (const char *path : {"/endless", "/bomb"})
                QTest::newRow(qPrintable(name + " " + path)) << QString(path) << download;
        }
    }

    void everyDownloadStopsAtTheBound()
    {
        QFETCH(QString, path);
        QFETCH(DownloadPath, download);

        PeakMemory::restart();
        const qint64 before = PeakMemory::bytes();
        QString error;
        {
            ScriptHost host; // the default limits: 50 MB, 30 s
            error = download(host, server->address(path));
        }
        const qint64 peak = PeakMemory::bytes();
        QVERIFY2(error.contains("than the 50 MB allowed"), qPrintable(error));
        QVERIFY2(peak < kMemoryBound, qPrintable(QString("peak %1 MB (%2 MB before)").arg(peak / kMiB).arg(before / kMiB)));
    }

    // An answer just within the 50 MB limit, read as text: the bytes give way
    // to the text as it is decoded, and the text is held once however often
    // the script reads it, instead of bytes and text side by side.
    void answerAtTheLimitIsHeldOnce()
    {
        PeakMemory::restart();
        const qint64 before = PeakMemory::bytes();
        QString result;
        {
            ScriptHost host;
            vbs::Engine engine;
            host.prepare(engine);
            const bool ok = engine.addCode("Set x = CreateObject(\"MSXML2.XMLHTTP\")\nx.open \"GET\", "
                                           + quoted(server->address("/limit")) + ", False\nx.send\n"
                                           "s = x.responseText\nt = x.responseText\n"
                                           "result = Len(s) & \" \" & (s = t) & \" \" & Right(s, 3)");
            QVERIFY2(ok, qPrintable(engine.lastError().description));
            vbs::Variant value;
            QVERIFY(engine.evaluate("result", &value));
            result = vbs::toString(value);
        }
        const qint64 peak = PeakMemory::bytes();
        // Each 16-byte line is 15 characters: "line of text ", an e acute, a line feed.
        const qint64 lines = (kAnswerAtTheLimit) / 16;
        QCOMPARE(result, QString("%1 True %2").arg(lines * 15).arg(QString::fromUtf8(" \xC3\xA9\n")));
        // The answer is about 90 MiB as text; held as text and as bytes it
        // was about 138. Measured as growth, since what earlier cases left
        // in the allocator's hands (the peak starts from there) varies.
        QVERIFY2(peak - before < kHeldOnceBound,
                 qPrintable(QString("grew by %1 MB (%2 MB before)").arg((peak - before) / kMiB).arg(before / kMiB)));
    }
};

QTEST_GUILESS_MAIN(TestTransferBounds)
#include "test_transfer_bounds.moc"
