// ParseJson, as scripts reach it through CScript: today's JSON answers read
// as dictionaries, arrays and plain values, and text that is not JSON
// raising an error that says where.

#include "scripthost/ScriptHost.h"

#include "vbscript/Coerce.h"
#include "vbscript/Engine.h"

#include <QFile>
#include <QTest>

namespace {

// Reads a JSON fixture from the test data's web folder as UTF-8. A missing file aborts the whole
// run through qFatal, not just the current row.
QString fixture(const QString &name)
{
    QFile file(QStringLiteral(VODOVEV_TEST_DATA "/web/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

} // namespace

// One ScriptHost and one engine serve every test. init prepares the engine before each test
// function and each data row, and code added by earlier rows stays in the engine.
class TestScriptJson : public QObject
{
    Q_OBJECT

    ScriptHost host;
    vbs::Engine engine;

    // Hands `text` to the script as the variable `src`.
    void setSource(const QString &text)
    {
        // The text reaches the script as an argument to a Sub, so it never has to be quoted or
        // escaped inside script source.
        QVERIFY(engine.addCode("Dim src\nSub SetSource(s) : src = s : End Sub"));
        QVERIFY(engine.run("SetSource", {vbs::Variant(text)}));
    }

    // Evaluates an expression to text for comparison. A failure comes back as "error <number>:
    // <description>", and Null as the word "Null".
    QString value(const QString &expression)
    {
        vbs::Variant result;
        if (!engine.evaluate(expression, &result))
            return QStringLiteral("error %1: %2").arg(engine.lastError().number).arg(engine.lastError().description);
        return result.isNull() ? QStringLiteral("Null") : vbs::toString(result);
    }

private slots:
    void init()
    {
        host.prepare(engine);
    }

    void readsTodaysAnswers_data()
    {
        QTest::addColumn<QString>("fixtureName");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");

        const QString itunes = QStringLiteral("itunes-search.json");
        QTest::newRow("object is a Dictionary") << itunes << "TypeName(j)" << "Dictionary";
        // A whole number that fits becomes a Long.
        QTest::newRow("count as a Long") << itunes << "TypeName(j(\"resultCount\")) & \" \" & j(\"resultCount\")" << "Long 1";
        // One result gives an array whose UBound is 0.
        QTest::newRow("array of results") << itunes << "IsArray(j(\"results\")) & \" \" & UBound(j(\"results\"))" << "True 0";
        QTest::newRow("chained access") << itunes << "j(\"results\")(0)(\"trackName\")" << "Jack Johnson";
        QTest::newRow("Item and Exists") << itunes << "j.Item(\"results\")(0).Exists(\"collectionName\")" << "True";
        QTest::newRow("keys are case-sensitive") << itunes << "j.Exists(\"ResultCount\")" << "False";
        QTest::newRow("every member counted") << itunes << "j(\"results\")(0).Count" << "17";
        QTest::newRow("year from the date") << itunes << "Left(j(\"results\")(0)(\"releaseDate\"), 4)" << "2004";
        QTest::newRow("Keys") << itunes << "Join(j.Keys, \",\")" << "resultCount,results";

        const QString deezer = QStringLiteral("deezer-search.json");
        // The row expects the cover URL to begin with plain slashes once parsed.
        QTest::newRow("escaped slashes") << deezer << "Left(j(\"data\")(0)(\"album\")(\"cover_xl\"), 31)"
                                         << "https://e-cdns-images.dzcdn.net";
        QTest::newRow("nested object") << deezer << "j(\"data\")(0)(\"artist\")(\"name\")" << "Lou Doillon";
        // An error answer parses like any other object; telling it apart is left to the script.
        QTest::newRow("error answer with status 200") << "deezer-error.json"
                                                      << "j(\"error\")(\"code\") & \" \" & j(\"error\")(\"message\")"
                                                      << "800 no data";
    }
    void readsTodaysAnswers()
    {
        QFETCH(QString, fixtureName);
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        setSource(fixture(fixtureName));
        QVERIFY(engine.addCode("Dim j\nSet j = ParseJson(src)"));
        QCOMPARE(value(expression), expected);
    }

    void forEachWalksKeysAndElements()
    {
        setSource(QStringLiteral("{\"b\": [10, 20, 30], \"a\": {\"x\": 1}}"));
        QVERIFY(engine.addCode("Set j = CScript.ParseJson(src)\n"
                               "keys = \"\" : For Each k In j : keys = keys & k & \";\" : Next\n"
                               "total = 0 : For Each n In j(\"b\") : total = total + n : Next"));
        // Qt's reader gives an object's members in alphabetical order.
        QCOMPARE(value("keys"), "a;b;");
        // For Each over the array yields its elements: 10 + 20 + 30 = 60.
        QCOMPARE(value("total"), "60");
    }

    void valuesBecomeTheMatchingVariants_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole number") << "-2" << "Long" << "-2";
        // 2147483648 is one past the largest Long, so it becomes a Double.
        QTest::newRow("past Long") << "2147483648" << "Double" << "2147483648";
        QTest::newRow("fraction") << "1.5" << "Double" << "1.5";
        // 1e3 is whole, 1000, so it becomes a Long despite the exponent.
        QTest::newRow("exponent, whole") << "1e3" << "Long" << "1000";
        QTest::newRow("string with escapes") << "\"a\\\"b\\\\c\\u00e9\\n\"" << "String" << "a\"b\\c\u00e9\n";
        // The two escaped surrogates combine into a single character.
        QTest::newRow("outside the basic plane") << "\"\\ud83c\\udfb5\"" << "String" << u"\U0001F3B5"_qs;
        QTest::newRow("true") << "true" << "Boolean" << "True";
        QTest::newRow("false") << "false" << "Boolean" << "False";
        QTest::newRow("null") << "null" << "Null" << "Null";
        // An empty array is checked by UBound, which is -1.
        QTest::newRow("empty array") << "[]" << "Variant()" << "-1";
        QTest::newRow("empty object") << "{}" << "Dictionary" << "0";
        QTest::newRow("white space around") << " \n 7 \n" << "Long" << "7";
    }
    void valuesBecomeTheMatchingVariants()
    {
        QFETCH(QString, json);
        QFETCH(QString, typeName);
        QFETCH(QString, text);
        setSource(json);
        // Objects must be assigned with Set and other values without it, so IsObject picks the
        // form and ParseJson runs twice.
        QVERIFY(engine.addCode("Dim v\nIf IsObject(ParseJson(src)) Then Set v = ParseJson(src) Else v = ParseJson(src)"));
        QCOMPARE(value("TypeName(v)"), typeName);
        if (typeName == "Variant()")
            QCOMPARE(value("UBound(v)"), text);
        else if (typeName == "Dictionary")
            QCOMPARE(value("v.Count"), text);
        else
            QCOMPARE(value("v"), text);
    }

    void malformedJsonSaysWhere_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("description");
        // The input is 8 characters, so column 9 is just past its end.
        QTest::newRow("cut short") << "{\"a\": 1," << "Invalid JSON at line 1, column 9 (character 9): ";
        QTest::newRow("on a later line") << "{\n  \"a\": 1\n  \"b\": 2\n}" << "Invalid JSON at line 3, column ";
        // Qt stops one past the stray "x"; the accents count as one character each.
        QTest::newRow("after accents, counted in characters")
            << u"{\"é\": \"ü\" x}"_qs << "Invalid JSON at line 1, column 12 (character 12): ";
        QTest::newRow("garbage after the value") << "{} x" << "Invalid JSON at line 1, column ";
        // Text that does not start like JSON fails at column 1.
        QTest::newRow("an HTML error page") << "<html><body>503</body></html>" << "Invalid JSON at line 1, column 1 ";
        QTest::newRow("nothing") << "" << "Invalid JSON at line 1, column 1 (character 1): no value";
        // The parser stops at the comma in column 2, after a complete first value.
        QTest::newRow("two values") << "1, 2" << "Invalid JSON at line 1, column 2 (character 2): more than one value";
    }
    void malformedJsonSaysWhere()
    {
        QFETCH(QString, json);
        QFETCH(QString, description);
        setSource(json);
        QVERIFY(engine.addCode("On Error Resume Next\nSet v = ParseJson(src)\n"
                               "number = Err.Number : text = Err.Description\nOn Error GoTo 0"));
        // Every malformed input raises error number 5.
        QCOMPARE(value("number"), "5");
        const QString text = value("text");
        // Only the prefix is pinned, since the text that follows comes from the parser. The actual
        // text is printed if the check fails.
        QVERIFY2(text.startsWith(description), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestScriptJson)
#include "test_script_json.moc"
