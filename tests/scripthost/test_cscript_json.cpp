// ParseJson: JSON answers as Dictionaries, arrays and plain values in a script.

#include "CScriptFunction.h"

#include <QTest>

class TestCScriptJson : public QObject
{
    Q_OBJECT

private slots:
    void readsValues_data();
    void readsValues();
    void malformedTextNamesThePlace_data();
    void malformedTextNamesThePlace();
};


// Each body is script source. Doubled quotes inside a script string stand for one quote of the
// JSON, and the result is read from F.
void TestCScriptJson::readsValues_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");

    // The array of four items has UBound 3. true becomes a Boolean and null tests True with
    // IsNull. The empty object is a Dictionary whose Count 0 is joined straight on, giving
    // "Dictionary0".
    QTest::newRow("object members, types and null")
        << "Set o = ParseJson(\"{\"\"a\"\":1,\"\"b\"\":[10,\"\"x\"\",true,null],\"\"c\"\":{}}\")\n"
           "F = TypeName(o) & \"|\" & o(\"a\") & \"|\" & UBound(o(\"b\")) & \"|\" & o(\"b\")(1) & \"|\" & "
           "TypeName(o(\"b\")(2)) & \"|\" & IsNull(o(\"b\")(3)) & \"|\" & TypeName(o(\"c\")) & o(\"c\").Count"
        << "Dictionary|1|3|x|Boolean|True|Dictionary0";
    // Keys come out as a then b although the text lists b first. Exists tells "a" from "A", and a
    // missing key reads as Empty.
    QTest::newRow("Exists, Count and For Each over keys")
        << "Set o = ParseJson(\"{\"\"b\"\":2,\"\"a\"\":1}\")\n"
           "For Each k In o : F = F & k & \"=\" & o(k) & \" \" : Next\n"
           "F = F & o.Count & o.Exists(\"a\") & o.Exists(\"A\") & IsEmpty(o(\"missing\"))"
        << "a=1 b=2 2TrueFalseTrue";
    // 7 and -2147483648, the lowest 32-bit value, are Long. 3000000000 does not fit 32 bits and
    // 1.5 is not whole, so both are Double. 1e2 is the whole number 100, so it is Long.
    QTest::newRow("numbers: whole ones that fit are Long, the rest Double")
        << "a = ParseJson(\"[7, -2147483648, 3000000000, 1.5, 1e2]\")\n"
           "For Each x In a : F = F & TypeName(x) & \" \" : Next"
        << "Long Long Double Double Long ";
    QTest::newRow("escaped slashes and Unicode escapes")
        << "F = ParseJson(\"{\"\"u\"\":\"\"https:\\/\\/e.x\\/a \\u00e9\\u4e2d\"\"}\")(\"u\")"
        << QString::fromUtf8("https://e.x/a é中");
    QTest::newRow("chained access into an answer")
        << "F = ParseJson(\"{\"\"results\"\":[{\"\"trackName\"\":\"\"One\"\"}]}\")(\"results\")(0)(\"trackName\")"
        << "One";
    // An empty JSON array is still an array, with UBound -1.
    QTest::newRow("an empty array has no elements")
        << "a = ParseJson(\"{\"\"data\"\":[]}\")(\"data\") : F = IsArray(a) & UBound(a)" << "True-1";
    QTest::newRow("a top-level array")
        << "a = ParseJson(\"[\"\"x\"\", \"\"y\"\"]\") : F = Join(a, \"+\")" << "x+y";
}

void TestCScriptJson::readsValues()
{
    QFETCH(QString, body);
    QFETCH(QString, expected);
    vbs::ErrorInfo error;
    QCOMPARE(runCScriptFunction(body, &error), expected);
    QCOMPARE(error.number, 0);
}

void TestCScriptJson::malformedTextNamesThePlace_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("place");

    QTest::newRow("missing value") << R"({"a":})" << "line 1, column 6 (character 6)";
    QTest::newRow("second line") << "{\n  \"a\": tru\n}" << "line 2, column 11 (character 13)";
    QTest::newRow("HTML error page") << "<html>busy</html>" << "line 1, column 1 (character 1)";
    QTest::newRow("empty answer") << "" << "line 1, column 1 (character 1)";
}

void TestCScriptJson::malformedTextNamesThePlace()
{
    QFETCH(QString, json);
    QFETCH(QString, place);

    QString quoted = json;
    // Quotes are doubled and each newline is spliced in as a vbLf concatenation, so ParseJson
    // receives exactly the row's text.
    quoted.replace("\"", "\"\"").replace("\n", "\" & vbLf & \"");
    vbs::ErrorInfo error;
    // A run that raised an error yields "<error>" in place of F.
    QCOMPARE(runCScriptFunction("Set o = ParseJson(\"" + quoted + "\")", &error), QString("<error>"));
    QCOMPARE(error.number, 5);
    QVERIFY2(error.description.startsWith("Invalid JSON at " + place + ": "), qPrintable(error.description));

    // Catchable like any run-time error; the script goes on.
    QCOMPARE(runCScriptFunction("On Error Resume Next\nSet o = ParseJson(\"" + quoted + "\")\nF = Err.Number"), QString("5"));
}

QTEST_GUILESS_MAIN(TestCScriptJson)
#include "test_cscript_json.moc"
