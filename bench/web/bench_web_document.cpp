// Navigate plus a Document walk: a 1 MB search-results page served on
// loopback is loaded by the browser object, then a script visits every
// element (getElementsByTagName("*")) and reads its innerText.
// Prints the figures of several rounds and their median.

#include "scripthost/WebTestServer.h"

#include "scripthost/http/HttpClient.h"
#include "scripthost/browser/Web.h"
#include "scripthost/XmlObjects.h"

#include "vbscript/Coerce.h"
#include "vbscript/Engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>
#include <cstdio>

namespace {

// Rows are added until the page reaches targetBytes, and then the table and document are closed.
// Each row holds a link, a span, an italic cell, a UTF-8 letter outside ASCII and an &amp; entity,
// so the browser has to decode and parse all of them. The year cycles through 70 values: row 75
// gives 1955.
QByteArray searchPage(qsizetype targetBytes)
{
    QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Search results</title>"
                      "<style>td { padding: 2px }</style></head><body><h1>Results</h1>"
                      "<table id=\"results\"><tr><th>#</th><th>Title</th><th>Artist</th><th>Album</th><th>Year</th></tr>\n";
    for (int row = 1; page.size() < targetBytes; ++row) {
        const QByteArray n = QByteArray::number(row);
        page += "<tr class=\"hit\"><td>" + n + "</td><td><a href=\"/track/" + n + "\">Track title number " + n
                + "</a></td><td><span class=\"artist\">Björk &amp; Band " + n + "</span></td><td><i>Album "
                + n + "</i></td><td>" + QByteArray::number(1950 + row % 70) + "</td></tr>\n";
    }
    return page + "</table></body></html>";
}

// Takes the element at index size / 2 after sorting. For five rounds that is index 2, the middle
// value; for an even count it would be the upper of the two middles.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray page = searchPage(1024 * 1024);
    WebTestServer server;
    server.page("/results", page);

    HttpClient client;
    auto web = std::make_shared<Web>(client);
    vbs::Engine engine;
    engine.setLanguage("VBScript");
    engine.reset();
    // The Web object is added to the engine under the name "Web", which is the name the Walk
    // script uses.
    engine.addObject("Web", web, true);
    registerXmlObjects(engine, client);
    // While a script runs, the engine calls this pump, which lets Qt deliver network and loading
    // events.
    engine.setEventPump([] { QCoreApplication::processEvents(); });
    if (!engine.addCode("Function Walk()\n"
                        "  Dim e, n, total : n = 0 : total = 0\n"
                        "  For Each e In Web.Document.getElementsByTagName(\"*\")\n"
                        "    n = n + 1 : total = total + Len(e.innerText)\n"
                        "  Next\n"
                        "  Walk = n & \" elements, \" & total & \" characters of innerText\"\n"
                        "End Function\n")) {
        std::fprintf(stderr, "script failed: %s\n", qPrintable(engine.lastError().description));
        return 1;
    }

    constexpr int kRounds = 5;
    std::vector<double> navigateMs, walkMs;
    QString walked;
    // Each round navigates afresh, so every round repeats transfer, decoding and parsing rather
    // than reusing the previous document.
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        web->navigate(server.address("/results"));
        // The local loop runs until the Web object emits pageLoaded, so the navigate time covers
        // the full load and not just the request.
        QEventLoop loop;
        QObject::connect(web.get(), &Web::pageLoaded, &loop, &QEventLoop::quit);
        loop.exec();
        navigateMs.push_back(clock.nsecsElapsed() / 1e6);

        // The clock restarts, so the walk is timed apart from the navigation.
        clock.restart();
        vbs::Variant result;
        if (!engine.run("Walk", {}, &result)) {
            std::fprintf(stderr, "walk failed: %s\n", qPrintable(engine.lastError().description));
            return 1;
        }
        walkMs.push_back(clock.nsecsElapsed() / 1e6);
        // Only the last round's walk text is kept for the summary line; every round walks the same
        // page.
        walked = vbs::toString(result);
        std::printf("round %d: navigate %.1f ms, walk %.1f ms\n", round + 1, navigateMs.back(), walkMs.back());
    }
    // The page size is shown in units of 1024 * 1024 bytes, matching the size searchPage was asked
    // for.
    std::printf("page: %.2f MB on loopback; walk: %s\n", page.size() / (1024.0 * 1024.0), qPrintable(walked));
    std::printf("median of %d rounds: navigate (transfer, decode, parse) %.1f ms, document walk %.1f ms\n", kRounds,
                median(navigateMs), median(walkMs));
    return 0;
}
