/*
 * Table-driven checks of four TextHelpers functions (stripTags, trimExtra, findYear and
 * formatInternet), each fed a QString and compared with exact expected text. The rows pin the edge
 * cases of each rule: tag blanking and entity order, which ends get trimmed, which digit runs
 * count and which characters get escaped. Two tests use inputs of 40,000 characters, so positions
 * and lengths beyond 32,767 are exercised.
 */
#include "scripthost/text/TextHelpers.h"

#include <QTest>

class TestCScriptText : public QObject
{
    Q_OBJECT

private slots:
    void stripTags_data();
    void stripTags();
    void stripTagsKeepsPositionsPastSixteenBits();
    void trimExtra_data();
    void trimExtra();
    void findYear_data();
    void findYear();
    void formatInternet_data();
    void formatInternet();
    void longTextsAreHandled();
};

void TestCScriptText::stripTags_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "";
    // Each tag character becomes a space, so text after a tag keeps its position; "</b>" leaves
    // four spaces before the existing one.
    QTest::newRow("tags keep positions") << "<b>Hello</b> world" << "Hello     world";
    // An opener with no closer blanks everything to the end, and the trailing spaces are trimmed,
    // leaving "a".
    QTest::newRow("unclosed runs to end") << "a < b" << "a";
    QTest::newRow("lone closer is text") << "x > y" << "x > y";
    // A second "<" inside a tag is blanked with it, and the tag ends at the first ">": "<b<c>" is
    // five characters, so five spaces.
    QTest::newRow("nested opener blanked") << "a<b<c>d" << "a     d";
    QTest::newRow("tag at the very end") << "abc<br>" << "abc";
    QTest::newRow("amp") << "Cats &amp; Dogs" << "Cats & Dogs";
    // "&amp;" is replaced in a single pass before "&nbsp;" becomes a space, so "&amp;nbsp;" turns
    // into "&nbsp;" and then into a space; the next row shows the pass does not repeat.
    QTest::newRow("amp then nbsp") << "A&amp;nbsp;B" << "A B";
    QTest::newRow("amp once") << "&amp;amp;" << "&amp;";
    QTest::newRow("amp is case-sensitive") << "&AMP;" << "&AMP;";
    QTest::newRow("other entities stay") << "&lt;x&gt; &quot;" << "&lt;x&gt; &quot;";
    // Tags are blanked first, so an entity inside one disappears with it.
    QTest::newRow("entity inside a tag goes") << "<a title=\"&amp;\">x</a>" << "x";
    QTest::newRow("nbsp at the ends trimmed") << "&nbsp;x&nbsp;" << "x";
    // Only spaces are trimmed: the tab and the CRLF at the ends stay, and the blanks from the tags
    // sit inside them.
    QTest::newRow("only spaces trimmed") << "\t <i>x</i>\r\n" << "\t    x    \r\n";
    QTest::newRow("only a tag") << "<p>" << "";
}

void TestCScriptText::stripTags()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(TextHelpers::stripTags(html), expected);
}

// A page longer than 32,767 characters with mark-up at its end is an ordinary
// web page; it must be stripped like a short one.
void TestCScriptText::stripTagsKeepsPositionsPastSixteenBits()
{
    const QString filler(40000, u'x');
    // The leading "<html>" is blanked and trimmed; "<b>" gives three spaces, "</b>" four, "&amp;"
    // becomes "&", and the unclosed "<br" at the end is blanked and trimmed.
    const QString page = "<html>" + filler + "<b>Title</b>&amp;<br";
    const QString expected = filler + "   Title    &";
    QCOMPARE(TextHelpers::stripTags(page), expected);
}

void TestCScriptText::trimExtra_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "";
    // Everything that is not a letter is removed from both ends, digits included, while the inside
    // stays as it is.
    QTest::newRow("punctuation and spaces") << "  --Some Band!! " << "Some Band";
    QTest::newRow("brackets") << "(A/B)" << "A/B";
    QTest::newRow("leading digits go") << "2nd Street" << "nd Street";
    QTest::newRow("trailing digits go") << "Route 66" << "Route";
    // With no letter at all the result is empty.
    QTest::newRow("no letter") << "1999" << "";
    QTest::newRow("inner text untouched") << "a 1 - 2 b" << "a 1 - 2 b";
    QTest::newRow("one letter") << "..x.." << "x";
    QTest::newRow("accented letters of the code page") << "\"Édith Piaf\"" << "Édith Piaf";
    QTest::newRow("tabs and line breaks") << "\t\r\nAbc\r\n" << "Abc";
    // Letters outside Windows-1252 stand for '?', which is no letter.
    QTest::newRow("outside the code page") << "Кино x" << "x";
}

void TestCScriptText::trimExtra()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TextHelpers::trimExtra(text), expected);
}

void TestCScriptText::findYear_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("in a sentence") << "Released 12 May 1999" << "1999";
    // The first digit run that reaches four digits wins and only its first four are returned, so
    // "12345" gives "1234" while "19 99" has no such run.
    QTest::newRow("first four of a longer run") << "12345" << "1234";
    QTest::newRow("split by a space") << "19 99" << "";
    QTest::newRow("first run of four wins") << "ab2001cd1999" << "2001";
    QTest::newRow("run ends at the text end") << "(c) 2024" << "2024";
    QTest::newRow("three digits only") << "123 456" << "";
    // The signs split the digits into runs of three and one, so neither reaches four.
    QTest::newRow("signs break a run") << "-199+9" << "";
    // Digits of other scripts do not count, so this row finds nothing.
    QTest::newRow("other digits are not numeric") << "١٩٩٩" << "";
}

void TestCScriptText::findYear()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TextHelpers::findYear(text), expected);
}

void TestCScriptText::formatInternet_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("slash") << "A/B" << "A%2FB";
    // Every character but letters and digits becomes %XX with two upper-case hex digits, space
    // included; other characters are escaped byte by byte from their UTF-8 form.
    QTest::newRow("space is never plus") << "a b" << "a%20b";
    QTest::newRow("tab has two digits") << "\t" << "%09";
    QTest::newRow("line feed") << "\n" << "%0A";
    QTest::newRow("nul") << QString(QChar(0)) << "%00";
    QTest::newRow("unreserved marks escaped too") << "-_.~" << "%2D%5F%2E%7E";
    QTest::newRow("digits stay") << "Route 66" << "Route%2066";
    QTest::newRow("accented letter as UTF-8") << "Björk" << "Bj%C3%B6rk";
    QTest::newRow("symbols as UTF-8") << "€©" << "%E2%82%AC%C2%A9";
    QTest::newRow("any script") << "日本" << "%E6%97%A5%E6%9C%AC";
    // A character outside the basic plane, two UTF-16 units, becomes its four UTF-8 bytes and not
    // two escaped surrogates.
    QTest::newRow("outside the basic plane") << QString::fromUtf8("\xF0\x9F\x8E\xB5") << "%F0%9F%8E%B5";
}

void TestCScriptText::formatInternet()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TextHelpers::formatInternet(text), expected);
}

// No overflow past 32,767 characters.
void TestCScriptText::longTextsAreHandled()
{
    const QString filler(40000, u'-');
    // The 40,000 dashes on each side are no letters, so only "Band" remains.
    QCOMPARE(TextHelpers::trimExtra(filler + "Band" + filler), QStringLiteral("Band"));
    QCOMPARE(TextHelpers::findYear(filler + "1987"), QStringLiteral("1987"));
    const QString escaped = TextHelpers::formatInternet(filler + "a");
    // Each "-" becomes "%2D", three characters, so 40,000 dashes and an "a" give 120,001
    // characters ending in "%2Da".
    QCOMPARE(escaped.size(), 40000 * 3 + 1);
    QVERIFY(escaped.endsWith("%2Da"));
}

QTEST_GUILESS_MAIN(TestCScriptText)
#include "test_cscript_text.moc"
