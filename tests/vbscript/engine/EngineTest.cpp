// The Engine API as the wizard uses it: compile errors with positions, run
// with arguments, error information, reset, named objects, stopping.

#include "vbscript/Engine.h"
#include "vbscript/SimpleHostObject.h"
#include "vbscript/Coerce.h"
#include "vbscript/objects/Dictionary.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>

using vbs::Engine;
using vbs::Variant;

// Each slot with a _data partner runs once per row that partner adds. The others run once.
class EngineTest : public QObject
{
    Q_OBJECT

private slots:
    void compileErrors_data();
    void compileErrors();
    void runtimeErrorPositions_data();
    void runtimeErrorPositions();
    void runProcedure();
    void runFailures_data();
    void runFailures();
    void resultArrayContract();
    void resetDiscardsState();
    void stopEndsEndlessLoop_data();
    void stopEndsEndlessLoop();
    void pumpRunsWhileScriptRuns();
    void limits_data();
    void limits();
    void memoryBudget_data();
    void memoryBudget();
    void memoryBudgetErrorIsCaughtAndEngineStaysUsable();
    void createObjectOnlyRegistered();
    void deepStructuresAreFreed();
    void cyclesAreFreedWhenTheScriptEnds_data();
    void cyclesAreFreedWhenTheScriptEnds();
    void objectsAHostHoldsKeepTheirFields();
    void objectsLeftAtTheEndTerminate_data();
    void objectsLeftAtTheEndTerminate();
};

void EngineTest::compileErrors_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    // "Case Is" is rejected at column 6, where "Is" begins.
    QTest::newRow("case is") << "Select Case x\nCase Is > 1\nEnd Select" << 1023 << 2 << 6;
    // A range "1 To 3" in Case is rejected at column 8, the "To".
    QTest::newRow("case to") << "Select Case x\nCase 1 To 3\nEnd Select" << 1024 << 2 << 8;
    // An unterminated string is reported at its opening quote, column 5.
    QTest::newRow("unterminated string") << "x = 1\ny = \"abc" << 1033 << 2 << 5;
    QTest::newRow("missing then") << "If x Then\nElse\nEnd" << 1012 << 3 << 4;
    QTest::newRow("if without end") << "If x Then\ny = 1\n" << 1014 << 3 << 1;
    // Parentheses around two arguments in a Sub call statement are rejected.
    QTest::newRow("parens on sub call") << "Sub S(a, b)\nEnd Sub\nS(1, 2)" << 1044 << 3 << 1;
    // A variable after Next is rejected at column 6, where "i" stands.
    QTest::newRow("next with variable") << "For i = 1 To 2\nNext i" << 1025 << 2 << 6;
    QTest::newRow("loop without do") << "x = 1\nLoop" << 1038 << 2 << 1;
    QTest::newRow("unexpected next") << "Next" << 1055 << 1 << 1;
    QTest::newRow("exit do outside") << "Exit Do" << 1039 << 1 << 1;
    QTest::newRow("exit function in sub") << "Sub S\nExit Function\nEnd Sub" << 1039 << 2 << 1;
    QTest::newRow("const needs literal") << "Const a = b" << 1045 << 1 << 11;
    QTest::newRow("invalid character") << "x = 1 ? 2" << 1032 << 1 << 7;
    QTest::newRow("dim twice") << "Sub S\nDim a\nDim a\nEnd Sub" << 1041 << 3 << 5;
    // Names compare without case, so "A" clashes with "a", and a Dim inside an If block still
    // clashes at global level. Column 8 is the "A".
    QTest::newRow("global dim twice") << "Dim a, b\nIf x Then\nDim c, A\nEnd If" << 1041 << 3 << 8;
    QTest::newRow("const and dim") << "Const a = 1\nDim a" << 1041 << 2 << 5;
    QTest::newRow("dim and const") << "Dim a\nConst a = 1" << 1041 << 2 << 7;
    // Class names share one namespace with variables and constants. Column 7 is where the class
    // name starts.
    QTest::newRow("class and variable") << "Dim Box\nClass Box\nEnd Class" << 1041 << 2 << 7;
    QTest::newRow("class twice") << "Class Box\nEnd Class\nClass box\nEnd Class" << 1041 << 3 << 7;
    QTest::newRow("parameter and local") << "Sub S(a)\nDim a\nEnd Sub" << 1041 << 2 << 5;
    // "As" after a Dim name is rejected at column 7.
    QTest::newRow("dim as") << "Dim a As String" << 1025 << 1 << 7;
    QTest::newRow("property outside class") << "Property Get X\nEnd Property" << 1048 << 1 << 1;
    QTest::newRow("expected expression") << "x = " << 1023 << 1 << 5;
    // A missing closing parenthesis is reported at column 11, one past the end of the line.
    QTest::newRow("missing paren") << "x = (1 + 2" << 1006 << 1 << 11;
    // A label after GoTo is rejected at its column, 15.
    QTest::newRow("goto label") << "On Error GoTo Handler" << 1002 << 1 << 15;
    // The second Default is reported at column 20, the name B.
    QTest::newRow("two defaults") << "Class C\nPublic Default Sub A\nEnd Sub\nPublic Default Sub B\nEnd Sub\nEnd Class"
                                  << 1052 << 4 << 20;
    // Default on a Private member is reported at column 9, the "Default" keyword.
    QTest::newRow("private default") << "Class C\nPrivate Default Sub A\nEnd Sub\nEnd Class" << 1057 << 2 << 9;
    QTest::newRow("initialize with args") << "Class C\nSub Class_Initialize(a)\nEnd Sub\nEnd Class" << 1053 << 2 << 5;
    QTest::newRow("wend missing") << "While x\ny = 1" << 1018 << 2 << 6;
    // 1000 nested parentheses raise 1001. Column 0 in this row tells compileErrors not to check
    // the column.
    QTest::newRow("deep nesting") << QString("x = ") + QString(1000, '(') + "1" + QString(1000, ')')
                                  << 1001 << 1 << 0;
}

void EngineTest::compileErrors()
{
    QFETCH(QString, source);
    QFETCH(int, number);
    QFETCH(int, line);
    QFETCH(int, column);
    Engine engine;
    // addCode returns false when the source does not compile, and lastError then holds the
    // position.
    QVERIFY(!engine.addCode(source));
    const vbs::ErrorInfo e = engine.lastError();
    QCOMPARE(e.number, number);
    QCOMPARE(e.source, QStringLiteral("Microsoft VBScript compilation error"));
    // The description comes from the same table errorDescription reads, keyed by the number.
    QCOMPARE(e.description, vbs::errorDescription(number));
    QCOMPARE(e.line, line);
    if (column > 0)
        QCOMPARE(e.column, column);
}

void EngineTest::runtimeErrorPositions_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    // A script procedure called with the wrong count is named, as Windows names it.
    QTest::addColumn<QString>("named");
    // Column 3 counts the two leading spaces, so the position is the first character of the
    // failing statement.
    QTest::newRow("type mismatch") << "x = 1\n  y = \"a\" * 2" << 13 << 2 << 3 << QString();
    QTest::newRow("in procedure") << "Sub S\n    Err.Raise 70\nEnd Sub\nS" << 70 << 2 << 5 << QString();
    QTest::newRow("undefined under explicit") << "Option Explicit\nDim a\nb = 1" << 500 << 3 << 1 << QString();
    QTest::newRow("nothing without set") << "x = Nothing" << 91 << 1 << 1 << QString();
    QTest::newRow("set non-object") << "Set x = 1" << 424 << 1 << 1 << QString();
    QTest::newRow("member of non-object") << "x = 1\ny = x.Foo" << 424 << 2 << 1 << QString();
    QTest::newRow("member of nothing") << "Set x = Nothing\ny = x.Foo" << 424 << 2 << 1 << QString();
    QTest::newRow("is on numbers") << "b = 1 Is 2" << 424 << 1 << 1 << QString();
    QTest::newRow("for each over number") << "For Each x In 5\nNext" << 451 << 1 << 1 << QString();
    QTest::newRow("unknown class") << "Set x = New Missing" << 506 << 1 << 1 << QString();
    QTest::newRow("with member outside") << "x = .Foo" << 505 << 1 << 1 << QString();
    // Calling a name that was never defined as a procedure raises 13.
    QTest::newRow("call undefined") << "Foo 1" << 13 << 1 << 1 << QString();
    QTest::newRow("wrong arg count") << "Function F(a)\nEnd Function\nx = F(1, 2)" << 450 << 3 << 1 << "F";
    QTest::newRow("builtin arg count") << "x = Len()" << 450 << 1 << 1 << QString();
    QTest::newRow("assign to function") << "Function F\nEnd Function\nF = 1" << 501 << 3 << 1 << QString();
    QTest::newRow("redim preserve first dim") << "ReDim a(1, 1)\nReDim Preserve a(2, 1)" << 9 << 2 << 1 << QString();
    // 0 / 0 raises 6, while 5 Mod 0 raises 11.
    QTest::newRow("division overflow") << "x = 0 / 0" << 6 << 1 << 1 << QString();
    QTest::newRow("mod by zero") << "x = 5 Mod 0" << 11 << 1 << 1 << QString();
    QTest::newRow("null in for") << "For i = Null To 3\nNext" << 94 << 1 << 1 << QString();
}

void EngineTest::runtimeErrorPositions()
{
    QFETCH(QString, source);
    QFETCH(int, number);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, named);
    Engine engine;
    // addCode also runs the top-level statements, so run-time errors make it return false too.
    QVERIFY(!engine.addCode(source));
    const vbs::ErrorInfo e = engine.lastError();
    QCOMPARE(e.number, number);
    // Only rows with a name expect ": 'name'" after the standard text.
    QCOMPARE(e.description, vbs::errorDescription(number) + (named.isEmpty() ? QString() : ": '" + named + "'"));
    QCOMPARE(e.source, QStringLiteral("Microsoft VBScript runtime error"));
    QCOMPARE(e.line, line);
    QCOMPARE(e.column, column);
}

void EngineTest::runProcedure()
{
    Engine engine;
    // Only "VBScript" is accepted as a language.
    QVERIFY(engine.setLanguage("VBScript"));
    QVERIFY(!engine.setLanguage("JScript"));
    QVERIFY(engine.addCode("Dim calls\n"
                           "Function GetTagInfo(path, artist, album, title)\n"
                           "  calls = calls + 1\n"
                           "  artist = UCase(artist)\n"
                           "  GetTagInfo = Array(True, artist, album & \"!\", title, 7, \"Rock\", 1999)\n"
                           "End Function\n"));
    QList<Variant> args{Variant("/m/a.mp3"), Variant("abba"), Variant("Gold"), Variant("SOS")};
    Variant result;
    // The procedure name is matched without case. runWithByRef copies values the procedure
    // assigned to its parameters back into args.
    QVERIFY(engine.runWithByRef("gettaginfo", args, &result));
    QCOMPARE(engine.lastError().number, 0);
    QVERIFY(result.isArray());
    const vbs::VariantArray &fields = result.asArray();
    QCOMPARE(fields.size(), 7);
    QCOMPARE(vbs::toString(fields.at(0)), QStringLiteral("True"));
    QCOMPARE(vbs::toString(fields.at(1)), QStringLiteral("ABBA"));
    QCOMPARE(vbs::toString(fields.at(2)), QStringLiteral("Gold!"));
    QCOMPARE(vbs::toString(fields.at(4)), QStringLiteral("7"));
    QCOMPARE(vbs::toString(args[1]), QStringLiteral("ABBA")); // ByRef write-back
    Variant calls;
    // evaluate reads the global afterwards: calls went from Empty to 1 in one call.
    QVERIFY(engine.evaluate("calls", &calls));
    QCOMPARE(vbs::toString(calls), QStringLiteral("1"));
}

void EngineTest::runFailures_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("argCount");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("line");
    QTest::newRow("missing") << "Sub A\nEnd Sub" << "GetAlbumCoverURL" << 0 << 35 << QString() << 0;
    // No statement runs: the error points at the declaration.
    QTest::newRow("three parameters")
        << "Dim x\n\nFunction GetTagInfo(a, b, c)\nEnd Function" << "GetTagInfo" << 4 << 450
        << "Wrong number of arguments or invalid property assignment: 'GetTagInfo'" << 3;
    QTest::newRow("raises") << "Function F()\nF = 1 / 0\nEnd Function" << "F" << 0 << 11 << QString() << 2;
    // A global variable with the name asked for is not a procedure; run raises 35.
    QTest::newRow("variable is no procedure") << "Dim F" << "F" << 0 << 35 << QString() << 0;
}

void EngineTest::runFailures()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    QFETCH(int, argCount);
    QFETCH(int, number);
    Engine engine;
    QVERIFY(engine.addCode(source));
    QList<Variant> args;
    for (int i = 0; i < argCount; ++i)
        args << Variant("x");
    Variant result;
    // run returns false on failure and leaves the details in lastError.
    QVERIFY(!engine.run(name, args, &result));
    QFETCH(QString, description);
    QFETCH(int, line);
    QCOMPARE(engine.lastError().number, number);
    // An empty description in the data means the standard text for the number is expected.
    QCOMPARE(engine.lastError().description, description.isEmpty() ? vbs::errorDescription(number) : description);
    QCOMPARE(engine.lastError().line, line);
}

void EngineTest::resultArrayContract()
{
    // A script keeps state between GetTagInfo and GetAlbumCoverURL.
    Engine engine;
    QVERIFY(engine.addCode("Dim cover\n"
                           "Function GetTagInfo(p, a, b, t)\n cover = \"http://x/\" & t\n"
                           " GetTagInfo = Array(\"True\", a, b, t)\nEnd Function\n"
                           "Function GetAlbumCoverURL()\n GetAlbumCoverURL = cover\nEnd Function\n"));
    Variant result;
    // Successive runs share globals: cover, set by GetTagInfo, is read by GetAlbumCoverURL.
    QVERIFY(engine.run("GetTagInfo", {Variant("p"), Variant("A"), Variant("B"), Variant("T")}, &result));
    QCOMPARE(result.asArray().size(), 4);
    QVERIFY(engine.run("GetAlbumCoverURL", {}, &result));
    QCOMPARE(vbs::toString(result), QStringLiteral("http://x/T"));
}

void EngineTest::resetDiscardsState()
{
    Engine engine;
    QVERIFY(engine.addCode("Dim keep : keep = 5\nSub P\nEnd Sub"));
    // reset drops both procedures and globals. Afterwards P raises 35 and keep is Empty again.
    QVERIFY(engine.reset());
    QVERIFY(!engine.run("P"));
    QCOMPARE(engine.lastError().number, 35);
    Variant v;
    QVERIFY(engine.evaluate("IsEmpty(keep)", &v));
    QCOMPARE(vbs::toString(v), QStringLiteral("True"));
}

void EngineTest::stopEndsEndlessLoop_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("do loop") << "Do : Loop";
    QTest::newRow("while with resume next") << "On Error Resume Next\nWhile True\nx = x + 1\nWend";
    QTest::newRow("recursion in loop") << "Sub S\nEnd Sub\nDo\nS\nLoop";
    // A bound of 1E300 keeps the loop going for as long as the test could wait, so only the stop
    // request ends it.
    QTest::newRow("for with huge bound") << "For i = 1 To 1E300\nNext";
    // A stop while Class_Terminate runs ends the script, not only that code.
    const QString slow = "Class Slow\nPrivate Sub Class_Terminate\nDo : Loop\nEnd Sub\nEnd Class\n";
    QTest::newRow("terminate of an object set to Nothing") << slow + "Set o = New Slow\nSet o = Nothing\nx = 1";
    QTest::newRow("terminate of a local going out of scope")
        << slow + "Sub Use\nDim o\nSet o = New Slow\nEnd Sub\nUse\nx = 1";
    QTest::newRow("terminate of an array element replaced") << slow + "Dim a(0)\nSet a(0) = New Slow\na(0) = 1\nx = 1";
}

void EngineTest::stopEndsEndlessLoop()
{
    QFETCH(QString, source);
    Engine engine;
    QElapsedTimer timer;
    timer.start();
    // The pump is called while the script runs, with 10 as its interval. It asks for a stop once
    // 100 ms have passed.
    engine.setEventPump([&] {
        if (timer.elapsed() > 100)
            engine.requestStop();
    }, 10);
    // A stopped script makes addCode return false, with the stop number and text in lastError.
    QVERIFY(!engine.addCode(source));
    QCOMPARE(engine.lastError().number, vbs::kStoppedErrorNumber);
    QCOMPARE(engine.lastError().description, vbs::kStoppedErrorText);
    // The stop has to take effect well within 5 seconds of the pump's request.
    QVERIFY(timer.elapsed() < 5000);
    QVERIFY(!engine.isRunning());
    // The engine stays usable afterwards.
    QVERIFY(engine.addCode("x = 1"));
}

void EngineTest::pumpRunsWhileScriptRuns()
{
    Engine engine;
    int pumps = 0;
    engine.setEventPump([&] { ++pumps; }, 5);
    // The script spins for about 0.2 seconds by Timer. With an interval of 5, the pump has to have
    // been called at least five times.
    QVERIFY(engine.addCode("t = Timer\nDo While Timer - t < 0.2\nLoop"));
    QVERIFY2(pumps >= 5, qPrintable(QString::number(pumps)));
}

void EngineTest::limits_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("number");
    // Unbounded recursion raises 28, whether it goes through Sub calls, Function calls or Eval.
    QTest::newRow("endless recursion") << "Sub R\nR\nEnd Sub\nR" << 28;
    QTest::newRow("recursion through function") << "Function F(n)\nF = F(n + 1) + 1\nEnd Function\nx = F(0)" << 28;
    QTest::newRow("recursion through eval") << "Function F()\nF = Eval(\"F()\")\nEnd Function\nx = F()" << 28;
    // Without a budget set, doubling a string or asking for a huge array raises 7.
    QTest::newRow("string doubling") << "s = \"x\"\nDo\ns = s & s\nLoop" << 7;
    QTest::newRow("huge array") << "ReDim a(100000000)" << 7;
    QTest::newRow("huge 2d array") << "ReDim a(100000, 100000)" << 7;
    // Expressions 5000 operators or calls deep raise 1001, the same number as 1000 nested
    // parentheses.
    QTest::newRow("long operator chain") << "x = 1" + QString("+1").repeated(5000) << 1001;
    QTest::newRow("long call chain") << "x = a" + QString("(1)").repeated(5000) << 1001;
}

void EngineTest::limits()
{
    QFETCH(QString, source);
    QFETCH(int, number);
    Engine engine;
    QVERIFY(!engine.addCode(source));
    QCOMPARE(engine.lastError().number, number);
    QVERIFY(engine.addCode("x = 1")); // still usable
}

// With an 8 MB budget: what a script holds counts, whatever kind of value
// holds it; what it made and let go again does not.
constexpr qint64 kTestBudget = qint64(8) << 20;

void EngineTest::memoryBudget_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("number");
    QTest::newRow("dictionary filled") << "Set d = CreateObject(\"Scripting.Dictionary\")\n"
                                          "Do\nd.Add d.Count, \"entry \" & d.Count\nLoop" << 7;
    // 1000001 strings of about 106 characters each hold more than 8 MB.
    QTest::newRow("array of strings") << "ReDim a(1000000)\nFor i = 0 To 1000000\na(i) = Space(100) & i\nNext" << 7;
    // Each of the 101 arrays stored in b is a distinct copy of 100001 elements, changed in element
    // 0, and each copy counts.
    QTest::newRow("copies of an array") << "ReDim a(100000)\nReDim b(100)\n"
                                           "For i = 0 To 100\nc = a\nc(0) = i\nb(i) = c\nNext" << 7;
    QTest::newRow("chain of objects") << "Class Node\nPublic Link, Text\nEnd Class\nSet h = Nothing\n"
                                         "Do\nSet n = New Node\nn.Text = \"node \" & i\nSet n.Link = h\nSet h = n\ni = i + 1\nLoop" << 7;
    QTest::newRow("nested arrays") << "Do\na = Array(a, Space(100))\nLoop" << 7;
    QTest::newRow("strings in a procedure's locals") << "Sub Grow\nDim s()\nReDim s(100000)\n"
                                                        "For i = 0 To 100000\ns(i) = String(100, \"x\") & i\nNext\nEnd Sub\nGrow" << 7;
    // Each earlier pair still holds the other after the variables move on, so it keeps counting
    // until the script ends.
    QTest::newRow("objects that point at each other") << "Class N\nPublic Other, Text\nEnd Class\n"
                                                         "Do\nSet a = New N\nSet b = New N\nSet a.Other = b\nSet b.Other = a\n"
                                                         "a.Text = Space(1000)\nLoop" << 7;
    QTest::newRow("an object in a cycle through a dictionary")
        << "Class N\nPublic Items\nEnd Class\nDo\nSet a = New N\n"
           "Set a.Items = CreateObject(\"Scripting.Dictionary\")\na.Items.Add \"self\", a\n"
           "a.Items.Add \"text\", Space(1000)\nLoop" << 7;
    // Each pass compiles one more function, and that code counts against the budget.
    QTest::newRow("code added by ExecuteGlobal") << "Do\ni = i + 1\n"
                                                    "ExecuteGlobal \"Function F\" & i & \"(x)\" & vbLf & \"F\" & i & \" = x + \" & i"
                                                    " & vbLf & \"End Function\"\nLoop" << 7;
    // The 100001 entries all refer to one 1000-character string. If each entry counted its own
    // copy, the total would be about 200 MB, so sharing has to be counted once to stay at 0.
    QTest::newRow("one string shared by many entries") << "s = Space(1000)\nReDim a(100000)\n"
                                                          "For i = 0 To 100000\na(i) = s\nNext" << 0;
    // 200000 strings of about 1000 characters are made in turn, but only one is held at a time.
    QTest::newRow("made and let go") << "For i = 1 To 200000\ns = Space(1000) & i\nNext" << 0;
    QTest::newRow("held below the budget") << "ReDim a(100000)\nFor i = 0 To 100000\na(i) = \"v\" & i\nNext" << 0;
}

void EngineTest::memoryBudget()
{
    QFETCH(QString, source);
    QFETCH(int, number);
    Engine engine;
    engine.setMemoryBudget(kTestBudget);
    // addCode has to succeed exactly when no error is expected.
    const bool ok = engine.addCode(source);
    QCOMPARE(engine.lastError().number, number);
    QCOMPARE(ok, number == 0);
}

// The error is an ordinary run-time error. When it comes, the script holds
// about the budget: not far less (the count would be too eager) nor more (it
// would miss what the entries hold). Once freed, the memory is usable again.
void EngineTest::memoryBudgetErrorIsCaughtAndEngineStaysUsable()
{
    Engine engine;
    engine.setMemoryBudget(kTestBudget);
    // On Error Resume Next lets the Add that crosses the budget set Err and end the loop.
    // RemoveAll then frees the entries, and 20000 new ones have to fit.
    QVERIFY(engine.addCode("On Error Resume Next\n"
                           "Set d = CreateObject(\"Scripting.Dictionary\")\n"
                           "Do\nd.Add d.Count, \"entry number \" & d.Count\nLoop Until Err.Number <> 0\n"
                           "failure = Err.Number : filled = d.Count\n"
                           "d.RemoveAll : Err.Clear\n"
                           "For i = 1 To 20000 : d.Add i, \"again \" & i : Next"));
    Variant v;
    QVERIFY(engine.evaluate("failure", &v));
    QCOMPARE(vbs::toString(v), QStringLiteral("7"));
    QVERIFY(engine.evaluate("filled", &v));
    const qint64 filled = vbs::toLong(v);
    // An entry costs its key and item, the item's text and the index: about
    // 100 to 250 bytes.
    QVERIFY2(filled > kTestBudget / 400 && filled < kTestBudget / 60, qPrintable(QString::number(filled)));
    // After the refill, Count is 20000 and Err is still cleared.
    QVERIFY(engine.evaluate("d.Count & \" \" & Err.Number", &v));
    QCOMPARE(vbs::toString(v), QStringLiteral("20000 0"));
}

void EngineTest::createObjectOnlyRegistered()
{
    Engine engine;
    // Only names registered with the engine can be created; these two raise 429.
    QVERIFY(!engine.addCode("Set s = CreateObject(\"WScript.Shell\")"));
    QCOMPARE(engine.lastError().number, 429);
    QVERIFY(!engine.addCode("Set s = CreateObject(\"Scripting.FileSystemObject\")"));
    QCOMPARE(engine.lastError().number, 429);
    engine.registerObjectFactory("My.Thing", [] {
        auto o = std::make_shared<vbs::SimpleHostObject>("Thing");
        o->addProperty("Answer", [] { return Variant(42); });
        return o;
    });
    Variant v;
    // The name given to CreateObject is matched without case against "My.Thing".
    QVERIFY(engine.addCode("Set t = CreateObject(\"my.thing\")"));
    QVERIFY(engine.evaluate("t.Answer", &v));
    QCOMPARE(vbs::toString(v), QStringLiteral("42"));
}

void EngineTest::deepStructuresAreFreed()
{
    // Freeing these recursively would overflow the C++ stack.
    Engine engine;
    // This builds an array nested 300000 deep, and assigning Empty frees the whole chain.
    QVERIFY(engine.addCode("For i = 1 To 300000 : a = Array(a) : Next : a = Empty"));
    // A chain of 300000 class objects, each holding the one made before it, has to be freed
    // without overflowing the stack.
    const bool ok = engine.addCode("Class N\nPublic Inner\nEnd Class\n"
                                   "Set h = Nothing\nFor i = 1 To 300000\nSet node = New N\nSet node.Inner = h\nSet h = node\nNext\n"
                                   "Set node = Nothing : Set h = Nothing");
    // On failure, the message shows the error number, description and line.
    QVERIFY2(ok, qPrintable(QString("%1 %2 line %3").arg(engine.lastError().number).arg(engine.lastError().description).arg(engine.lastError().line)));
}

// Objects left in cycles no variable reaches let go of what they hold (here
// a host object) when the engine is reset or destroyed.
void EngineTest::cyclesAreFreedWhenTheScriptEnds_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("destroy");
    // a and b hold each other, and b also holds the probe, a host object.
    const QString pair = "Class N\nPublic Other, Probe\nEnd Class\n"
                         "Set a = New N\nSet b = New N\nSet a.Other = b\nSet b.Other = a\n"
                         "Set b.Probe = CreateObject(\"Test.Probe\")\n";
    QTest::newRow("two objects, reset") << pair + "Set a = Nothing : Set b = Nothing" << false;
    QTest::newRow("two objects still in variables, reset") << pair << false;
    QTest::newRow("two objects, engine destroyed") << pair + "Set a = Nothing : Set b = Nothing" << true;
    // The cycle runs from a through its dictionary and an array back to a, with the probe also in
    // the array.
    QTest::newRow("an object, a dictionary and an array")
        << "Class N\nPublic Items\nEnd Class\nSet a = New N\nSet a.Items = CreateObject(\"Scripting.Dictionary\")\n"
           "a.Items.Add \"list\", Array(1, a, CreateObject(\"Test.Probe\"))\nSet a = Nothing" << false;
}

void EngineTest::cyclesAreFreedWhenTheScriptEnds()
{
    QFETCH(QString, source);
    QFETCH(bool, destroy);
    // The engine lives in a unique_ptr so the destroy rows can delete it mid-test.
    auto engine = std::make_unique<Engine>();
    // The weak_ptr watches the probe without keeping it alive.
    std::weak_ptr<vbs::HostObject> probe;
    engine->registerObjectFactory("Test.Probe", [&probe] {
        auto made = std::make_shared<vbs::SimpleHostObject>("Probe");
        probe = made;
        return made;
    });
    QVERIFY(engine->addCode(source));
    // After the script runs, something in the engine still holds the probe.
    QVERIFY(!probe.expired());
    if (destroy)
        engine.reset();
    else
        QVERIFY(engine->reset());
    // Expired means the engine dropped every reference it had, either through reset or through
    // destruction.
    QVERIFY(probe.expired());
}

// What a host still holds (as the run memory keeps objects from file to
// file) is no garbage: it keeps its fields, even in a cycle.
void EngineTest::objectsAHostHoldsKeepTheirFields()
{
    Engine engine;
    const vbs::ObjectRef kept = vbs::makeDictionary();
    // The test keeps its own reference in kept, so the dictionary outlives the reset.
    engine.addObject("Kept", kept, false);
    QVERIFY(engine.addCode("Class N\nPublic Self, Text\nEnd Class\n"
                           "Set a = New N\nSet a.Self = a\na.Text = \"still here\"\nKept.Add \"a\", a\n"
                           "Set b = New N\nSet b.Self = Kept\nb.Text = \"through the dictionary\"\nKept.Add \"b\", b"));
    QVERIFY(engine.reset());
    // Kept is added again before evaluating, so the expression can name it.
    engine.addObject("Kept", kept, false);
    Variant v;
    // a.Self is a itself. b.Self is the dictionary, so Self("b") goes through Kept back to b.
    QVERIFY(engine.evaluate("Kept(\"a\").Self.Text & \" / \" & Kept(\"b\").Self(\"b\").Text", &v));
    QCOMPARE(vbs::toString(v), QStringLiteral("still here / through the dictionary"));
}

// Objects still held when the engine is reset or destroyed run their
// Class_Terminate, which may read and change the other global variables.
void EngineTest::objectsLeftAtTheEndTerminate_data()
{
    QTest::addColumn<bool>("destroy");
    QTest::newRow("reset") << false;
    QTest::newRow("engine destroyed") << true;
}

void EngineTest::objectsLeftAtTheEndTerminate()
{
    QFETCH(bool, destroy);
    QStringList shown;
    auto engine = std::make_unique<Engine>();
    // Every MsgBox text is recorded, and the handler returns 1.
    engine->setMsgBoxHandler([&](const QString &text, int, const QString &) {
        shown << text;
        return 1;
    });
    // Class_Terminate shows its tag and the type names of both globals. The second object also
    // makes a new T and stores it in first.
    QVERIFY(engine->addCode("Class T\n"
                            "  Public Tag\n"
                            "  Private Sub Class_Terminate\n"
                            "    MsgBox Tag & \" \" & TypeName(first) & \" \" & TypeName(second)\n"
                            "    If Tag = \"second\" Then Set first = New T : first.Tag = \"made late\"\n"
                            "  End Sub\n"
                            "End Class\n"
                            "Dim first, second\n"
                            "Set first = New T : first.Tag = \"first\"\n"
                            "Set second = New T : second.Tag = \"second\"\n"));
    if (destroy) {
        engine.reset();
    } else {
        QVERIFY(engine->reset());
        // After reset, MsgBox still goes to the handler set before the reset.
        QVERIFY(engine->addCode("MsgBox \"usable\""));
    }
    // Each sees the variables emptied before it; an object made while the
    // engine empties them ends without running Class_Terminate.
    QStringList expected{"first Empty T", "second Empty Empty"};
    if (!destroy)
        expected << "usable";
    QCOMPARE(shown, expected);
}

// Runs every private slot without a GUI application; the moc output is included for the class
// declared in this file.
QTEST_GUILESS_MAIN(EngineTest)
#include "EngineTest.moc"
