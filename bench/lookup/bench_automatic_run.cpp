// The automatic mode over many files on the real window (offscreen), each
// file looked up by a script that loads one small page from a server on
// 127.0.0.1 into the browser object (parsed into its DOM and shown on the
// page) and takes the tag out of it. Prints the time per file, and the
// same run with a script that fetches nothing, so that the cost of the
// engine, the script and the window can be told from the transfer.
//
//   QT_QPA_PLATFORM=offscreen ./bench_automatic_run [files]

#include "BenchWindow.h"

#include "scripthost/WebTestServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QByteArray page = "<html><head><title>Search</title></head><body>"
                        "<div class=\"hit\"><span class=\"artist\">Some Artist</span>"
                        "<span class=\"album\">Some Album</span><span class=\"title\">Song %1</span>"
                        "<span class=\"track\">3</span><span class=\"year\">2001</span></div>"
                        "</body></html>";

QString fetchingScript(const QString &address)
{
    return QStringLiteral(
        "Function Between(s, a, b)\n"
        "  Dim i, j\n"
        "  i = InStr(s, a)\n"
        "  If i = 0 Then Exit Function\n"
        "  i = i + Len(a)\n"
        "  j = InStr(i, s, b)\n"
        "  Between = Mid(s, i, j - i)\n"
        "End Function\n"
        "Function GetTagInfo(p, a, b, t)\n"
        "  Dim s\n"
        "  Navigate \"%1?q=\" & FormatInternet(t)\n"
        "  s = Web.Document.body.innerHTML\n"
        "  GetTagInfo = Array(True, Between(s, \"\"\"artist\"\">\", \"<\"), Between(s, \"\"\"album\"\">\", \"<\"), _\n"
        "      Between(s, \"\"\"title\"\">\", \"<\"), Between(s, \"\"\"track\"\">\", \"<\"), \"Pop\", _\n"
        "      Between(s, \"\"\"year\"\">\", \"<\"))\n"
        "End Function\n").arg(address);
}

const QString localScript = QStringLiteral(
    "Function GetTagInfo(p, a, b, t)\n"
    "  GetTagInfo = Array(True, \"Some Artist\", \"Some Album\", t, \"3\", \"Pop\", \"2001\")\n"
    "End Function\n");

// Milliseconds for one automatic run over `files` files with `script`.
double timeRun(int files, const QString &script)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("scripts"));
    QFile file(dir.filePath("scripts/Bench.als"));
    file.open(QIODevice::WriteOnly);
    file.write(script.toUtf8());
    file.close();

    BenchWindow bench(dir.path());
    for (int i = 0; i < files; ++i)
        bench.window.fileTable().appendFile(dir.filePath(QStringLiteral("song %1.mp3").arg(i)),
                                            {"Artist", "", QStringLiteral("Song %1").arg(i), "", "", ""});
    QElapsedTimer clock;
    clock.start();
    bench.runAutomatic();
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    if (!bench.lastBox().startsWith(QStringLiteral("Out of %1 files, %1").arg(files)))
        std::fprintf(stderr, "unexpected end of the run: %s\n", qPrintable(bench.lastBox()));
    return elapsed;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int files = argc > 1 ? QByteArray(argv[1]).toInt() : 500;

    WebTestServer server;
    server.on("/search", [](QTcpSocket *socket, const WebTestServer::Request &request) {
        socket->write(WebTestServer::answer(200, "text/html; charset=utf-8", page));
        socket->disconnectFromHost();
        Q_UNUSED(request);
    });

    const double fetching = timeRun(files, fetchingScript(server.address("/search")));
    const double local = timeRun(files, localScript);
    std::printf("automatic run over %d files\n", files);
    std::printf("  script fetching one page each from 127.0.0.1: %8.1f ms total, %6.3f ms per file\n",
                fetching, fetching / files);
    std::printf("  script fetching nothing (engine, script, window): %8.1f ms total, %6.3f ms per file\n",
                local, local / files);
    std::printf("  requests served: %lld\n", qlonglong(server.requests().size()));
    return 0;
}
