// The page DOM scripts read through Web.Document, on a stored page shaped
// like a music service's search results, through the real engine.

#include "WebScriptHarness.h"

#include "scripthost/dom/DomTree.h"
#include "scripthost/browser/WebDocument.h"

#include <QFile>
#include <QTest>

// Every row in members reads the one shared harness. initTestCase must run first, because it is
// where the parsed page becomes the script object doc.
class TestWebDocument : public QObject
{
    Q_OBJECT

    WebScriptHarness harness;

    // Reads a file from the test data web folder as UTF-8. A missing file stops the whole run
    // through qFatal rather than failing one test, since every row depends on the page.
    static QString fixture(const QString &name)
    {
        QFile file(QStringLiteral(VODOVEV_TEST_DATA "/web/") + name);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("missing fixture %s", qPrintable(name));
        return QString::fromUtf8(file.readAll());
    }

private slots:
    void initTestCase()
    {
        // This URL is the base that relative addresses resolve against. For "track/2", the last
        // segment "results" is dropped, giving /search/track/2, and the form's action resolves the
        // same way to /search/search.
        auto tree = DomTree::parseHtml(fixture("search-results.html"),
                                       QUrl("https://music.example.com/search/results?q=x"));
        // The page is registered once under the name doc, and every expression in members_data
        // reaches it through that name.
        harness.engine.addObject("doc", std::make_shared<WebDocument>(tree), false);
    }

    void members_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");

        // Each row holds a test name, a script expression and the text harness.value gives for it.
        // A script error also comes back as text, as the unknown member row shows.
        auto row = [](const char *name, const char *expression, const QString &expected) {
            QTest::newRow(name) << QString::fromUtf8(expression) << expected;
        };
        // The document.
        row("title collapsed and decoded", "doc.title", u"Search results: Björk & friends"_qs);
        row("URL", "doc.URL", "https://music.example.com/search/results?q=x");
        row("documentElement", "doc.documentElement.tagName", "HTML");
        row("body", "doc.body.className", "search page");
        // Inside a script expression, = compares rather than assigns. The row therefore passes
        // only when both counts are equal.
        row("all and * agree", "doc.all.length = doc.getElementsByTagName(\"*\").length", "True");
        row("tags of all", "doc.all.tags(\"IMG\").length", "2");
        row("missing id", "doc.getElementById(\"nosuch\") Is Nothing", "True");
        // Element text and markup.
        row("tagName upper case", "doc.getElementById(\"heading\").tagName", "H1");
        row("innerText", "doc.getElementById(\"heading\").innerText", "Results for Homogenic");
        row("innerHTML", "doc.getElementById(\"heading\").innerHTML", "Results for <em>Homogenic</em>");
        row("outerHTML", "doc.getElementById(\"heading\").outerHTML", "<h1 id=\"heading\">Results for <em>Homogenic</em></h1>");
        // Replace turns each vbCrLf into a pipe so the expected line break fits in one string. The
        // source's run of spaces and its newline collapse to single spaces.
        row("innerText collapses spaces, br is CR LF",
            "Replace(doc.getElementsByTagName(\"p\")(0).innerText, vbCrLf, \"|\")",
            "Released in 1997 on One Little Indian.|Second line");
        // textContent is compared against the raw source text, so the fixture's spacing and
        // newlines must not change. The br contributes nothing here, unlike in innerText.
        row("textContent keeps the source", "doc.getElementsByTagName(\"p\")(0).textContent",
            "Released   in\n     1997 on One Little Indian.Second line");
        // InStr gives 0 when the text is absent. Adding both searches means the row passes only if
        // neither the script's text nor the style's text appears.
        row("script and style are no text", "InStr(doc.documentElement.innerText, \"not text\") + InStr(doc.body.innerText, \"color\")", "0");
        row("table cells split by tabs", "doc.getElementById(\"tracks\").rows(1).innerText", u"1\tHunter\tBjörk"_qs);
        // Links and addresses, resolved against the page.
        row("links have href", "doc.links.length", "3");
        row("all anchors", "doc.getElementsByTagName(\"a\").length", "4");
        row("absolute path", "doc.links(0).href", "https://music.example.com/track/1?x=1&y=2");
        row("relative path", "doc.links.item(1).href", "https://music.example.com/search/track/2");
        row("other host", "doc.links(2).href", "https://elsewhere.example.org/x");
        row("image src", "doc.images(0).src", "https://music.example.com/covers/homogenic.jpg");
        row("form action", "doc.forms(0).action", "https://music.example.com/search/search");
        row("href of a non-link", "doc.getElementById(\"heading\").href", "");
        // An index past the end yields Nothing instead of raising a script error.
        row("past the end", "doc.links(99) Is Nothing", "True");
        // Attributes.
        row("getAttribute any case", "doc.images(0).getAttribute(\"ALT\")", "Cover");
        row("missing attribute is Null", "IsNull(doc.images(1).getAttribute(\"alt\"))", "True");
        row("getAttribute keeps the written href", "doc.links(1).getAttribute(\"href\")", "track/2");
        row("id", "doc.body.children(0).id", "heading");
        // Form values.
        row("input value", "doc.getElementsByName(\"q\")(0).value", "bjork homogenic");
        row("textarea value by name", "doc.all(\"notes\").value", "some notes");
        row("select value is the selected option", "doc.all(\"kind\").value", "s");
        // Tables.
        row("rows leave nested tables out", "doc.getElementById(\"tracks\").rows.length", "4");
        row("non-ASCII markup stays text", "doc.getElementById(\"tracks\").rows(1).cells(2).innerHTML", u"Björk"_qs);
        row("cells", "doc.getElementById(\"tracks\").rows(1).cells(1).innerText", "Hunter");
        row("row class", "doc.getElementById(\"tracks\").rows(2).className", "hit");
        row("descendant cells", "doc.getElementById(\"tracks\").getElementsByTagName(\"td\").length", "8");
        // Repaired markup.
        row("unclosed li", "doc.getElementById(\"broken\").children.length", "3");
        row("unclosed li text", "doc.getElementById(\"broken\").children(2).innerText", "three");
        row("unclosed span", "doc.getElementById(\"unclosed\").innerText", "open span");
        // Tree walking.
        row("whitespace text node", "doc.getElementById(\"results\").firstChild.nodeName", "#text");
        // & joins the three numbers as text. A text node is 3, the comment 8 and an element 1,
        // which produces "381".
        row("node types", "doc.getElementById(\"results\").firstChild.nodeType & doc.body.childNodes(1).nodeType & doc.body.nodeType", "381");
        row("comment value", "doc.body.childNodes(1).nodeValue", " results start ");
        row("element nodeValue is Null", "IsNull(doc.body.nodeValue)", "True");
        row("parentNode", "doc.getElementById(\"heading\").parentNode.nodeName", "BODY");
        row("nextSibling", "doc.getElementById(\"heading\").nextSibling.nextSibling.id", "results");
        row("document node", "doc.documentElement.parentNode.nodeType", "9");
        // Error 438 comes back as the harness's error text, so it can be compared like any other
        // value.
        row("unknown member", "doc.body.frobnicate", "error 438: Object doesn't support this property or method");
    }
    // This method runs once per row of members_data. QFETCH finds each column by name, so the
    // names must match the addColumn calls.
    void members()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        QCOMPARE(harness.value(expression), expected);
    }

    // run returns an empty string when the script succeeds. The variables the script sets remain
    // readable through value afterwards.
    void forEachWalksCollections()
    {
        QCOMPARE(harness.run("Dim names : names = \"\"\n"
                             "For Each a In doc.links : names = names & a.innerText & \",\" : Next\n"
                             "Dim cells : cells = 0\n"
                             "For Each r In doc.getElementById(\"tracks\").rows\n"
                             "  For Each c In r.cells : cells = cells + 1 : Next\n"
                             "Next\n"),
                 QString());
        // The trailing comma is there because the loop appends one after every link's text.
        QCOMPARE(harness.value("names"), u"Hunter,Jóga,elsewhere,"_qs);
        // This total counts every cell reached by the nested For Each loops over the rows of the
        // tracks table.
        QCOMPARE(harness.value("cells"), "10");
    }

    // Each row is markup that must still give a body. An empty bodyText means only that reading
    // innerText must not produce an error.
    void anyInputGivesABody_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("bodyText");

        QTest::newRow("empty") << "" << "";
        QTest::newRow("text only") << "just text" << "just text";
        // The two unclosed p elements become separate paragraphs, which innerText joins with CR
        // LF.
        QTest::newRow("no closing tags") << "<p>one<p>two" << "one\r\ntwo";
        QTest::newRow("charset meta on decoded text") << u"<meta charset=\"iso-8859-1\"><body>é€"_qs << u"é€"_qs;
        // Only "a" must appear. What the control characters turn into is not checked.
        QTest::newRow("control bytes") << u"<b>a\u0001\u0002b</b>"_qs << "a";
        QTest::newRow("stray end tags") << "</div></div><p>x</p></span>" << "x";
        // libxml2 stops at its depth limit; what matters is that nothing breaks.
        QTest::newRow("deep nesting") << QString("<div>").repeated(100000) + "deep" << "";
        // The body must keep the reference as literal text. That shows the external file was never
        // loaded.
        QTest::newRow("entity from outside is not read")
            << "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><body>&e;</body>" << "&e;";
    }
    void anyInputGivesABody()
    {
        QFETCH(QString, html);
        QFETCH(QString, bodyText);

        // A fresh harness for each row keeps one row's document out of the other rows and out of
        // the shared harness.
        WebScriptHarness local;
        local.engine.addObject("d", std::make_shared<WebDocument>(DomTree::parseHtml(html, QUrl("http://h/"))), false);
        QCOMPARE(local.value("d.body Is Nothing"), "False");
        const QString text = local.value("d.body.innerText");
        // When no text is expected, the row only requires that innerText produced no script error.
        if (bodyText.isEmpty())
            QVERIFY2(!text.startsWith("error"), qPrintable(text));
        else
            QVERIFY2(text.contains(bodyText), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestWebDocument)
#include "test_web_document.moc"
