// The engine binding of the lookup: the success rule and field conversion of
// GetTagInfo results, loading and calling scripts, the error texts and the
// refinement score.

#include "lookup/CurrentTagValues.h"
#include "lookup/LookupEngine.h"
#include "lookup/Refinement.h"
#include "lookup/ScriptErrorText.h"
#include "lookup/ScriptResult.h"

#include "scripthost/CScript.h"

#include <QTest>

namespace {

// Runs GetTagInfo of `source` and reads its result.
ScriptResult resultOf(LookupEngine &engine, const QString &body)
{
    // Wraps the body in a four-parameter GetTagInfo and calls it with fixed arguments ("/m/a.mp3",
    // "A", "B", "T"). qFatal ends the whole test run if loading or calling fails, so every body
    // used here must load and run without error.
    const QString source = "Function GetTagInfo(p, a, b, t)\n" + body + "\nEnd Function\n";
    if (!engine.LoadScript(source))
        qFatal("script does not load: %s", qPrintable(engine.lastError().description));
    vbs::Variant result;
    if (!engine.GetTagInfo("/m/a.mp3", "A", "B", "T", &result))
        qFatal("GetTagInfo failed: %s", qPrintable(engine.lastError().description));
    // The raw Variant is handed to ScriptResult::read, which applies the success rule and converts
    // the fields.
    return ScriptResult::read(result);
}

QStringList fieldsOf(const ScriptResult &result)
{
    QStringList fields;
    for (const auto &field : result.fields)
        fields.append(field ? *field : QStringLiteral("<none>"));
    return fields;
}

} // namespace

// Tests LookupEngine and the lookup helpers directly, without a window. Covered are the success
// flag, field and extra-field conversion, CurrentTag, load and call errors, cover addresses, error
// texts and the refinement score.
class LookupBindingTest : public QObject
{
    Q_OBJECT

private slots:
    void successRule_data();
    void successRule();
    void fieldConversion_data();
    void fieldConversion();
    void fieldsByIndexWhateverTheLowerBound();
    void extraFields_data();
    void extraFields();
    void currentTagOfTheFile();
    void failuresOfLoadingAndCalling_data();
    void failuresOfLoadingAndCalling();
    void everyLoadStartsAfresh();
    void coverAddress_data();
    void coverAddress();
    void errorTexts();
    void reportEntries();
    void refinementScore_data();
    void refinementScore();

private:
    // One engine is shared by every test and row. Each row loads its own script, and
    // everyLoadStartsAfresh checks that nothing from an earlier load survives.
    LookupEngine m_engine;
};

// A lookup counts as found only if the first element of a one-dimensional array is Boolean True or
// exactly the text "True". Other spellings, numbers such as -1 or 1, Null, objects and non-arrays
// all fail.
void LookupBindingTest::successRule_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("found");

    QTest::newRow("Boolean True") << "GetTagInfo = Array(True)" << true;
    QTest::newRow("text True") << "GetTagInfo = Array(\"True\")" << true;
    QTest::newRow("text true") << "GetTagInfo = Array(\"true\")" << false;
    QTest::newRow("text TRUE") << "GetTagInfo = Array(\"TRUE\")" << false;
    QTest::newRow("-1") << "GetTagInfo = Array(-1)" << false;
    QTest::newRow("1") << "GetTagInfo = Array(1)" << false;
    // CBool turns 1 into a Boolean True, which passes where the plain number 1 does not.
    QTest::newRow("CBool(1)") << "GetTagInfo = Array(CBool(1))" << true;
    QTest::newRow("False") << "GetTagInfo = Array(False, \"x\")" << false;
    QTest::newRow("Null flag") << "GetTagInfo = Array(Null, \"x\")" << false;
    QTest::newRow("object flag") << "GetTagInfo = Array(CScript, \"x\")" << false;
    QTest::newRow("empty array") << "GetTagInfo = Array()" << false;
    QTest::newRow("not an array") << "GetTagInfo = True" << false;
    // An empty body leaves the function's return value unset. The call still succeeds, but the
    // result is not an array.
    QTest::newRow("nothing returned") << "" << false;
    // Dim r(6) gives seven elements, indices 0 to 6, the same shape as a full Array(...) result.
    QTest::newRow("Dim'd array") << "Dim r(6)\nr(0) = True\nGetTagInfo = r" << true;
    // A two-dimensional array is refused even though its first element is True.
    QTest::newRow("two dimensions") << "Dim r(1, 6)\nr(0, 0) = True\nGetTagInfo = r" << false;
}

void LookupBindingTest::successRule()
{
    QFETCH(QString, body);
    QFETCH(bool, found);
    QCOMPARE(resultOf(m_engine, body).found, found);
}

void LookupBindingTest::fieldConversion_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("fields");

    // Fields are elements 1 to 6 after the flag, read in the order artist, album, title, track,
    // genre, year.
    QTest::newRow("seven texts") << "GetTagInfo = Array(True, \"Ar\", \"Al\", \"Ti\", \"7\", \"Rock\", \"1999\")"
                                 << QStringList{"Ar", "Al", "Ti", "7", "Rock", "1999"};
    // Numbers are turned into their text ("12", "2.5", "2001"). An Empty variable gives "", the
    // same as an empty string and unlike Null.
    QTest::newRow("numbers and Empty") << "Dim e\nGetTagInfo = Array(True, 12, 2.5, e, 3, \"\", 2001)"
                                       << QStringList{"12", "2.5", "", "3", "", "2001"};
    // Elements the array does not have (fields 4 to 6 here) read as no value.
    QTest::newRow("four elements") << "GetTagInfo = Array(True, \"Ar\", \"Al\", \"Ti\")"
                                   << QStringList{"Ar", "Al", "Ti", "<none>", "<none>", "<none>"};
    // Null, an object and a nested array each give no value. A Boolean field is converted to the
    // text "True".
    QTest::newRow("Null and object") << "GetTagInfo = Array(True, Null, CScript, \"Ti\", Array(1), \"G\", True)"
                                     << QStringList{"<none>", "<none>", "Ti", "<none>", "G", "True"};
    // Elements after the seventh are not fields, so the numbers 7 and 8 are dropped.
    QTest::newRow("longer array") << "GetTagInfo = Array(True, 1, 2, 3, 4, 5, 6, 7, 8)"
                                  << QStringList{"1", "2", "3", "4", "5", "6"};
}

void LookupBindingTest::fieldConversion()
{
    QFETCH(QString, body);
    QFETCH(QStringList, fields);
    QCOMPARE(fieldsOf(resultOf(m_engine, body)), fields);
}

// A host may hand over an array that starts at 1: the flag is its first
// element, the fields are still read at 1 to 6.
void LookupBindingTest::fieldsByIndexWhateverTheLowerBound()
{
    // The array is built directly with bounds {1, 6}. at() counts positions from the start, so
    // at(0) is index 1 and holds the flag. Fields 1 to 6 are then read from the same six
    // positions, which is why the flag text also appears as the first field.
    auto array = std::make_shared<vbs::VariantArray>(std::vector<vbs::ArrayBound>{{1, 6}});
    array->at(0) = vbs::Variant(QStringLiteral("True"));
    for (int i = 1; i < 6; ++i)
        array->at(i) = vbs::Variant(QStringLiteral("f%1").arg(i + 1));
    const ScriptResult result = ScriptResult::read(vbs::Variant::fromArray(array));
    QVERIFY(result.found);
    QCOMPARE(fieldsOf(result), (QStringList{"True", "f2", "f3", "f4", "f5", "f6"}));
}

// The eighth element (index 7) may be a Scripting.Dictionary of extra fields. Known names go to
// `extra`, and names that are not known are listed in `unknownNames`.
void LookupBindingTest::extraFields_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<ExtraFieldMap>("extra");
    QTest::addColumn<QStringList>("unknownNames");

    const QString dictionary = "Dim r(7), d\nr(0) = True\nSet d = CreateObject(\"Scripting.Dictionary\")\n";
    // The numeric 22 is converted to "22", and text values are kept as given.
    QTest::newRow("texts and numbers")
        << dictionary + "d(\"albumartist\") = \"Various Artists\"\nd(\"totaltracks\") = 22\n"
                        "d(\"compilation\") = \"1\"\nSet r(7) = d\nGetTagInfo = r"
        << ExtraFieldMap{{"albumartist", "Various Artists"}, {"totaltracks", "22"}, {"compilation", "1"}}
        << QStringList();
    // Names are matched without regard to case and stored in lower case, so "AlbumArtist" becomes
    // "albumartist". "album artist" with a space is not a known name. Entries come out in the
    // listed order, which the QStringList comparison requires.
    QTest::newRow("unknown names set aside")
        << dictionary + "d(\"label\") = \"Mute\"\nd(\"mood\") = \"calm\"\nd(\"AlbumArtist\") = \"x\"\n"
                        "d(\"album artist\") = \"y\"\nSet r(7) = d\nGetTagInfo = r"
        << ExtraFieldMap{{"label", "Mute"}, {"albumartist", "x"}} << QStringList{"mood", "album artist"};
    // An empty text is kept as an empty value. Null and an object are dropped, and they are not
    // listed as unknown names either.
    QTest::newRow("empty text kept, Null and objects passed over")
        << dictionary + "d(\"isrc\") = \"\"\nd(\"media\") = Null\nSet d(\"barcode\") = CScript\n"
                        "Set r(7) = d\nGetTagInfo = r"
        << ExtraFieldMap{{"isrc", ""}} << QStringList();
    QTest::newRow("seven elements") << "GetTagInfo = Array(True, 1, 2, 3, 4, 5, 6)" << ExtraFieldMap()
                                    << QStringList();
    // An eighth element that is not a dictionary gives no extra fields and no unknown names.
    QTest::newRow("eighth element not a dictionary")
        << "GetTagInfo = Array(True, 1, 2, 3, 4, 5, 6, \"albumartist\")" << ExtraFieldMap() << QStringList();
}

void LookupBindingTest::extraFields()
{
    QFETCH(QString, body);
    QFETCH(ExtraFieldMap, extra);
    QFETCH(QStringList, unknownNames);
    const ScriptResult result = resultOf(m_engine, body);
    QVERIFY(result.found);
    QCOMPARE(result.extra, extra);
    QCOMPARE(result.unknownNames, unknownNames);
}

// CurrentTag reads the tag handed to CScript, by Picard's names in any case.
void LookupBindingTest::currentTagOfTheFile()
{
    // The tag given to CScript has six main fields plus extras. The script reads extras by name,
    // "DiscNumber" in another case, and "tracknumber" and "year" as aliases of the main track and
    // year fields, joined here as "5/1994".
    TagFields tag{"Oasis", "Definitely Maybe", "Live Forever", "5", "Britpop", "1994"};
    tag.extra = {{"musicbrainz_albumid", "2a3c4b36-e8b4-4ff4-8e6f-6d2ac8b1dd96"}, {"discnumber", "1"}};
    m_engine.cscript().setCurrentTag(CurrentTagValues::of(tag));
    const ScriptResult result = resultOf(
        m_engine, "GetTagInfo = Array(True, CurrentTag(\"musicbrainz_albumid\"), CurrentTag(\"DiscNumber\"), "
                  "CurrentTag(\"tracknumber\") & \"/\" & CurrentTag(\"year\"), CurrentTag(\"isrc\"), "
                  "CurrentTag(\"no such field\"))");
    // Clears the current tag so that later tests using the shared engine do not see it.
    m_engine.cscript().setCurrentTag({});
    QCOMPARE(fieldsOf(result), (QStringList{"2a3c4b36-e8b4-4ff4-8e6f-6d2ac8b1dd96", "1", "5/1994", "", "",
                                            "<none>"}));
}

// `number` 0 means any nonzero number is accepted. `line` 0 means the line is not checked.
void LookupBindingTest::failuresOfLoadingAndCalling_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("line");

    QTest::newRow("syntax error") << "x = 1\nIf Then\n" << false << 0 << 2; // any compile error number
    QTest::newRow("failing top level") << "Dim a\na = 1 / 0\n" << false << 11 << 2;
    // The script loads, but calling the missing GetTagInfo fails with error 35.
    QTest::newRow("no GetTagInfo") << "Function Other()\nEnd Function\n" << true << 35 << 0;
    // A GetTagInfo with three parameters loads but cannot be called with four arguments, which
    // gives error 450.
    QTest::newRow("three parameters") << "Function GetTagInfo(p, a, t)\nEnd Function\n" << true << 450 << 0;
    QTest::newRow("raises") << "Function GetTagInfo(p, a, b, t)\n  Err.Raise 5\nEnd Function\n" << true << 5 << 2;
}

void LookupBindingTest::failuresOfLoadingAndCalling()
{
    QFETCH(QString, source);
    QFETCH(bool, loads);
    QFETCH(int, number);
    QFETCH(int, line);

    QCOMPARE(m_engine.LoadScript(source), loads);
    if (loads) {
        vbs::Variant result;
        QVERIFY(!m_engine.GetTagInfo("/m/a.mp3", "", "", "", &result));
    }
    // Every failing row, whether at load or at call, must leave a nonzero error number.
    QVERIFY(m_engine.lastError().number != 0);
    if (number != 0)
        QCOMPARE(m_engine.lastError().number, number);
    if (line > 0)
        QCOMPARE(m_engine.lastError().line, line);
}

// Script-level variables are gone at the next load; the top level runs again.
void LookupBindingTest::everyLoadStartsAfresh()
{
    // `calls` becomes 1 at top level and 2 inside GetTagInfo. If script variables survived a load,
    // the second round would read 4 (3 after loading, 4 after calling) instead of 2.
    const QString source = "Dim calls\ncalls = calls + 1\n"
                           "Function GetTagInfo(p, a, b, t)\n  calls = calls + 1\n"
                           "  GetTagInfo = Array(True, calls, p, a & b & t)\nEnd Function\n";
    for (int round = 0; round < 2; ++round) {
        QVERIFY(m_engine.LoadScript(source));
        vbs::Variant result;
        QVERIFY(m_engine.GetTagInfo("/m/x.mp3", "a", "b", "t", &result));
        const ScriptResult read = ScriptResult::read(result);
        QCOMPARE(read.field(1).value(), QString("2"));
        QCOMPARE(read.field(2).value(), QString("/m/x.mp3"));
        // "abt" shows that the artist, album and title arguments arrive in that order as a, b and
        // t.
        QCOMPARE(read.field(3).value(), QString("abt"));
    }
}

// GetAlbumCoverURL runs after GetTagInfo and sees script-level variables that GetTagInfo set. A
// missing function, an error, an Empty result or a Null result all give an empty address.
void LookupBindingTest::coverAddress_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("address");

    QTest::newRow("kept from GetTagInfo")
        << "Dim cover\nFunction GetTagInfo(p, a, b, t)\n cover = \"http://x/c.jpg\"\nEnd Function\n"
           "Function GetAlbumCoverURL()\n GetAlbumCoverURL = cover\nEnd Function\n"
        << "http://x/c.jpg";
    QTest::newRow("missing function") << "Function GetTagInfo(p, a, b, t)\nEnd Function\n" << "";
    QTest::newRow("fails") << "Function GetTagInfo(p, a, b, t)\nEnd Function\n"
                              "Function GetAlbumCoverURL()\n Err.Raise 9\nEnd Function\n"
                           << "";
    QTest::newRow("returns nothing") << "Function GetTagInfo(p, a, b, t)\nEnd Function\n"
                                        "Function GetAlbumCoverURL()\nEnd Function\n"
                                     << "";
    QTest::newRow("returns Null") << "Function GetTagInfo(p, a, b, t)\nEnd Function\n"
                                     "Function GetAlbumCoverURL()\n GetAlbumCoverURL = Null\nEnd Function\n"
                                  << "";
}

void LookupBindingTest::coverAddress()
{
    QFETCH(QString, source);
    QFETCH(QString, address);
    QVERIFY(m_engine.LoadScript(source));
    vbs::Variant result;
    QVERIFY(m_engine.GetTagInfo("/m/a.mp3", "", "", "", &result));
    QCOMPARE(m_engine.GetAlbumCoverURL(), address);
}

// The report entry puts two spaces between fields, ends lines with CRLF and closes with a NUL
// character. The box message quotes the description and gives each item its own line.
void LookupBindingTest::errorTexts()
{
    vbs::ErrorInfo error;
    error.number = 11;
    error.description = "Division by zero";
    error.line = 4;
    error.column = 9;
    QCOMPARE(ScriptErrorText::reportEntry(error, "Web Site.als", "/m/a b.mp3"),
             QString("Error #: 11  Description: Division by zero\r\nLine: 4  Column: 9\r\n"
                     "Script: Web Site.als\r\nFile: /m/a b.mp3")
                 + QChar(0));
    QCOMPARE(ScriptErrorText::boxMessage(error, "Web Site.als", "/m/a b.mp3"),
             QString("The following script error occurred: 11\r\n\r\n\"Division by zero\"\r\nLine: 4\r\n"
                     "Column: 9\r\nScript: Web Site.als\r\nFile: /m/a b.mp3"));
    QCOMPARE(ScriptErrorText::boxTitle, QString("Script Error"));
}

// Two concatenated report entries are split back apart at their NUL terminators, and an empty
// report gives no entries.
void LookupBindingTest::reportEntries()
{
    vbs::ErrorInfo first{5, "one", {}, 1, 2};
    vbs::ErrorInfo second{13, "two", {}, 3, 4};
    const QString report = ScriptErrorText::reportEntry(first, "S.als", "/a")
        + ScriptErrorText::reportEntry(second, "S.als", "/a");
    const QStringList entries = ScriptErrorText::entries(report);
    QCOMPARE(entries.size(), 2);
    QVERIFY(entries[1].startsWith("Error #: 13  Description: two"));
    QVERIFY(ScriptErrorText::entries(QString()).isEmpty());
}

// The score per field is +2 when a value is new, +1 when it is longer, -1 when it is shorter or
// lost, and 0 when it has the same length. For example, the first row gives 6 to 11 characters
// (+1), plus a new album (+2) and a new title (+2), for 5. IsRefinable holds only when the score
// is above 0.
void LookupBindingTest::refinementScore_data()
{
    QTest::addColumn<QStringList>("current");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<int>("score");

    const QStringList none{"", "", "", "", "", ""};
    QTest::newRow("artist longer, album and title new") << QStringList{"Artist", "", "", "", "", ""}
                                                        << QStringList{"The Artists", "Al", "Ti", "", "", ""} << 5;
    QTest::newRow("nothing found, tag has values") << QStringList{"A", "", "T", "", "", ""} << none << -2;
    QTest::newRow("both empty") << none << none << 0;
    QTest::newRow("same lengths") << QStringList{"abc", "", "", "", "", ""}
                                  << QStringList{"xyz", "", "", "", "", ""} << 0;
    QTest::newRow("shorter") << QStringList{"abcd", "", "", "", "", ""} << QStringList{"ab", "", "", "", "", ""}
                             << -1;
    QTest::newRow("one new field") << none << QStringList{"", "", "", "", "", "1999"} << 2;
}

void LookupBindingTest::refinementScore()
{
    QFETCH(QStringList, current);
    QFETCH(QStringList, found);
    QFETCH(int, score);
    TagFields had;
    TagFields has;
    // setField takes 1-based field numbers, so row element field-1 goes to field `field`.
    for (int field = 1; field <= 6; ++field) {
        had.setField(field, current[field - 1]);
        has.setField(field, found[field - 1]);
    }
    QCOMPARE(Refinement::score(had, has), score);
    QCOMPARE(Refinement::IsRefinable(had, has), score > 0);
}

QTEST_MAIN(LookupBindingTest)
#include "test_lookup_binding.moc"
