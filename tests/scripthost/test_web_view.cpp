// The page-3 view of the pages scripts load: what it shows and what it never
// fetches or follows.

#include "WebTestServer.h"

#include "scripthost/http/HttpClient.h"
#include "scripthost/browser/Web.h"
#include "ui/ScriptWebView.h"

#include <QTest>

class TestWebView : public QObject
{
    Q_OBJECT

private slots:
    // The page holds a script, a stylesheet, two images and a link. The server must see only the
    // page request, so the view fetches none of them and never runs the script.
    void showsWhatTheBrowserLoadsAndNothingElse()
    {
        WebTestServer server;
        server.page("/page", "<html><head><title>T</title><script>document.write('ran')</script>"
                             "<link rel=stylesheet href=\"/style.css\"></head>"
                             "<body><p>Visible text</p><img src=\"/cover.jpg\"><img src=\"file:///etc/passwd\">"
                             "<a href=\"/next\">next</a></body></html>");
        HttpClient client;
        Web web(client);
        QWidget area;
        ScriptWebView *view = ScriptWebView::placeInto(&area);
        // follow ties the view to web, so navigate shows the page. QTRY_COMPARE waits because the
        // page arrives asynchronously.
        view->follow(web);
        area.show();

        web.navigate(server.address("/page"));
        QTRY_COMPARE(view->shownUrl(), server.url("/page"));
        QVERIFY(view->toPlainText().contains("Visible text"));
        QVERIFY(!view->toPlainText().contains("ran"));
        // The pause gives any extra fetch time to reach the server before the requests are
        // counted.
        QTest::qWait(100);
        const qsizetype requests = server.requests().size();
        QCOMPARE(requests, 1); // only the page itself

        // A click on a link goes nowhere.
        emit view->anchorClicked(server.url("/next"));
        // After the emitted anchorClicked, there must be no new request and no change to the shown
        // URL.
        QTest::qWait(100);
        QCOMPARE(server.requests().size(), requests);
        QCOMPARE(view->shownUrl(), server.url("/page"));
        QVERIFY(view->isReadOnly());
    }

    void fitsItsAreaAndCutsHugePages()
    {
        ScriptWebView view;
        QCOMPARE(view.sizeHint(), QSize(241, 273));
        // The text is 10 characters longer than kMaxShownCharacters, so END lies past the cut and
        // a note about the length is shown instead.
        const QString huge = "<p>" + QString(ScriptWebView::kMaxShownCharacters + 10, 'x') + "END</p>";
        view.showPage(huge, QUrl("http://h/"));
        QVERIFY(!view.toPlainText().contains("END"));
        QVERIFY(view.toPlainText().contains("longer than this view shows"));
    }
};

QTEST_MAIN(TestWebView)
#include "test_web_view.moc"
