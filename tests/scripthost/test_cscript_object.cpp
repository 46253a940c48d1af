/*
 * Runs the CScript helper functions through a real vbs::Engine and checks what a script sees: each
 * helper works both bare and as CScript.Name, arguments stay unchanged, status text, file errors
 * and argument-count errors arrive as described, and a stop request ends a waiting Navigate. init
 * builds fresh fakes and a ScriptObjects bundle before every test and calls prepare on a new
 * engine. runScript calls prepare again before each addCode, and the stop test relies on a later
 * script starting without the earlier stop request. The fakes only record what scripts do: status
 * text, browser loads finished by a timer, Web's own Navigate calls and a fixed ResponseCode.
 */
#include "scripthost/browser/BrowserControl.h"
#include "scripthost/CScript.h"
#include "scripthost/ScriptObjects.h"
#include "scripthost/StatusSink.h"
#include "vbscript/Coerce.h"
#include "vbscript/Engine.h"
#include "vbscript/SimpleHostObject.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Appends each piece of status text to box as given, with no separator, so a test sees exactly the
// line breaks the caller put in.
class RecordingStatus : public StatusSink
{
public:
    void appendStatusText(const QString &text) override { box += text; }
    QString box;
};

// A browser that finishes every load on a timer.
class TimedBrowser : public BrowserControl
{
public:
    // Reads 4 when idle or after a load and 1 while a navigation is pending;
    // bareNavigateIsTheWaitingOne expects 4 again once the bare Navigate has returned.
    int readyState() const override { return state; }
    QString locationUrl() const override { return url; }
    void navigate(const QString &target) override
    {
        // Set to pending before the early return, so a caller polling readyState sees a load in
        // progress even when it will never finish.
        state = 1;
        if (neverFinishes)
            return;
        // The timer fires only while an event loop runs, so url and state change only if the
        // waiting code spins one; 20 ms later the target becomes the URL and the state 4.
        QTimer::singleShot(20, [this, target] {
            url = target;
            state = 4;
        });
    }
    // Starts at the same value a finished load leaves, so a fresh browser shows no load in
    // progress.
    int state = 4;
    QString url;
    // Set by stopEndsWaitEvenUnderResumeNext so the state stays 1 and only a stop request can end
    // the wait.
    bool neverFinishes = false;
};

// Stands in for the browser object scripts see as `Web`: its Navigate only
// records, so a test can tell whose Navigate a bare name reaches.
class RecordingWeb : public vbs::SimpleHostObject
{
public:
    RecordingWeb() : SimpleHostObject(QStringLiteral("WebBrowser"))
    {
        // Navigate only appends the text of its single argument to calls, and LocationName always
        // answers the fixed text that the bare-name test reads back.
        addMethod("Navigate", 1, 1, [this](vbs::Args a) { calls << vbs::toString(a[0]); });
        addProperty("LocationName", [] { return vbs::Variant(QStringLiteral("web page")); });
    }
    QStringList calls;
};

class Transfer : public vbs::SimpleHostObject
{
public:
    // Reached by scripts as Net (objectsAreReachableByName); its type name is Inet and
    // ResponseCode is always 200, whether read as Net.ResponseCode or bare.
    Transfer() : SimpleHostObject(QStringLiteral("Inet"))
    {
        addProperty("ResponseCode", [] { return vbs::Variant(200); });
    }
};

} // namespace

class TestCScriptObject : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void methodsWithAndWithoutPrefix_data();
    void methodsWithAndWithoutPrefix();
    void argumentsAreNeverWrittenBack();
    void statusLinesAreAppendedWithLineBreaks();
    void fileErrorsReachTheScript();
    void bareNavigateIsTheWaitingOne();
    void objectsAreReachableByName();
    void stopEndsWaitEvenUnderResumeNext();
    void wrongArgumentCountFails();

private:
    bool runScript(const QString &source);
    QString evaluateText(const QString &expression);

    // Recreated in init, so each test gets an empty folder of its own.
    std::unique_ptr<QTemporaryDir> m_dir;
    RecordingStatus m_status;
    TimedBrowser m_browser;
    // Shared with ScriptObjects, so a test can read calls after its script has run.
    std::shared_ptr<RecordingWeb> m_web;
    std::unique_ptr<ScriptObjects> m_objects;
    std::unique_ptr<vbs::Engine> m_engine;
};

// Runs before every test function: the browser and status sink are handed to CScript as addresses
// of these members, and ScriptObjects gets all three objects before prepare is called on the new
// engine.
void TestCScriptObject::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_status.box.clear();
    // Assigned rather than recreated, so the address given to setBrowser stays valid; state
    // returns to 4, url to empty and neverFinishes to false.
    m_browser = TimedBrowser();
    m_web = std::make_shared<RecordingWeb>();
    auto cscript = std::make_shared<CScript>();
    cscript->setBrowser(&m_browser);
    cscript->setStatusSink(&m_status);
    m_objects = std::make_unique<ScriptObjects>(cscript, m_web, std::make_shared<Transfer>());
    m_engine = std::make_unique<vbs::Engine>();
    m_objects->prepare(*m_engine);
}

// Returns false when addCode fails; the caller then reads the cause from lastError.
bool TestCScriptObject::runScript(const QString &source)
{
    m_objects->prepare(*m_engine);
    return m_engine->addCode(source);
}

// A failed evaluation becomes "error N: description" text, so a QCOMPARE shows the engine's error
// instead of a bare mismatch.
QString TestCScriptObject::evaluateText(const QString &expression)
{
    vbs::Variant result;
    if (!m_engine->evaluate(expression, &result))
        return QStringLiteral("error %1: %2").arg(m_engine->lastError().number).arg(m_engine->lastError().description);
    return vbs::toString(result);
}

void TestCScriptObject::methodsWithAndWithoutPrefix_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("expected");
    // Tags become spaces: the leading "<b>" is trimmed away, while "</b>" leaves four spaces
    // before the existing one, giving five between the words.
    QTest::newRow("StripTags") << "StripTags(\"<b>Hi</b> there\")" << "Hi     there";
    QTest::newRow("TrimExtra") << "TrimExtra(\" (Band) \")" << "Band";
    QTest::newRow("FindYear") << "FindYear(\"May 1999\")" << "1999";
    QTest::newRow("FormatInternet") << "FormatInternet(\"a b\")" << "a%20b";
    // SUNDAY and SATURDAY share 5 characters (DAY, then S and U), so 2 × 5 / 14 =
    // 0.714285714285714 as printed with 15 significant digits.
    QTest::newRow("Simil") << "Simil(\"SUNDAY\", \"SATURDAY\")" << "0.714285714285714";
    QTest::newRow("Simil is a Double") << "TypeName(Simil(\"a\", \"a\"))" << "Double";
    // The number is taken as the text 19991, and only the first four digits of that run are
    // returned.
    QTest::newRow("number argument as text") << "FindYear(19991)" << "1999";
    QTest::newRow("empty argument") << "TrimExtra(Empty)" << "";
    // Expected is this test executable's folder; the next row checks that the bare name works
    // without parentheses too.
    QTest::newRow("AppPath") << "AppPath()" << QCoreApplication::applicationDirPath();
    QTest::newRow("AppPath without parentheses") << "AppPath" << QCoreApplication::applicationDirPath();
}

void TestCScriptObject::methodsWithAndWithoutPrefix()
{
    QFETCH(QString, call);
    QFETCH(QString, expected);
    QCOMPARE(evaluateText(call), expected);
    // For the TypeName row the prefix belongs inside the parentheses: mid(9) drops the 9
    // characters of "TypeName(", giving TypeName(CScript.Simil("a", "a")).
    const QString prefixed = call.startsWith("TypeName(") ? "TypeName(CScript." + call.mid(9) : "CScript." + call;
    QCOMPARE(evaluateText(prefixed), expected);
}

void TestCScriptObject::argumentsAreNeverWrittenBack()
{
    const QString file = m_dir->filePath("out.txt");
    // Every helper gets the variables themselves, also through Call and a prefixed statement call;
    // s is written to the file p and read back, and afterwards s and p must still hold their first
    // text.
    QVERIFY(runScript(QStringLiteral(
        "Dim s, p, r\n"
        "s = \"  <b>x</b> &amp; 1999 \"\n"
        "p = \"%1\"\n"
        "r = StripTags(s) & TrimExtra(s) & FindYear(s) & FormatInternet(s) & Simil(s, s)\n"
        "Call CScript.StripTags(s)\n"
        "CScript.SetFileText p, s\n"
        "r = GetFileText(p)\n"
        "UpdateStatus s\n").arg(file)));
    vbs::Variant s;
    QVERIFY(m_engine->evaluate("s", &s));
    QCOMPARE(vbs::toString(s), QStringLiteral("  <b>x</b> &amp; 1999 "));
    vbs::Variant p;
    QVERIFY(m_engine->evaluate("p", &p));
    QCOMPARE(vbs::toString(p), file);
}

void TestCScriptObject::statusLinesAreAppendedWithLineBreaks()
{
    QVERIFY(runScript("UpdateStatus \"a\"\nCScript.UpdateStatus \"b\"\nUpdateStatus \"\"\n"));
    // Each UpdateStatus puts CRLF before its text, so "a", "b" and "" give CRLF a CRLF b CRLF; the
    // empty call still adds its break.
    QCOMPARE(m_status.box, QStringLiteral("\r\na\r\nb\r\n"));
}

void TestCScriptObject::fileErrorsReachTheScript()
{
    const QString missing = m_dir->filePath("no/such/a.txt");
    QVERIFY(!runScript(QStringLiteral("Dim t\nt = GetFileText(\"%1\")\n").arg(missing)));
    QCOMPARE(m_engine->lastError().number, 76);
    QCOMPARE(m_engine->lastError().description, QStringLiteral("Path not found"));
    QCOMPARE(m_engine->lastError().line, 2);

    // Writing to the temporary folder itself, a directory, gives 75; Resume Next lets the script
    // go on, so the number is kept in n and runScript succeeds.
    QVERIFY(runScript(QStringLiteral("On Error Resume Next\n"
                                     "SetFileText \"%1\", \"x\"\n"
                                     "Dim n : n = Err.Number\n").arg(m_dir->path())));
    vbs::Variant number;
    QVERIFY(m_engine->evaluate("n", &number));
    QCOMPARE(vbs::toString(number), QStringLiteral("75"));
}

void TestCScriptObject::bareNavigateIsTheWaitingOne()
{
    // The bare Navigate is CScript's waiting one, which drives TimedBrowser and returns only after
    // the load has finished, while Web.Navigate reaches RecordingWeb; the bare LocationName still
    // resolves to Web's property.
    QVERIFY(runScript("Navigate \"http://example.test/a\"\n"
                      "Dim u : u = LocationName\n"
                      "Web.Navigate \"http://example.test/b\"\n"));
    QCOMPARE(m_browser.url, QStringLiteral("http://example.test/a"));
    QCOMPARE(m_browser.state, 4);
    QCOMPARE(m_web->calls, QStringList{"http://example.test/b"});
    QCOMPARE(evaluateText("u"), QStringLiteral("web page"));
}

void TestCScriptObject::objectsAreReachableByName()
{
    QCOMPARE(evaluateText("TypeName(CScript)"), QStringLiteral("CScript"));
    QCOMPARE(evaluateText("TypeName(Web)"), QStringLiteral("WebBrowser"));
    QCOMPARE(evaluateText("Net.ResponseCode"), QStringLiteral("200"));
    QCOMPARE(evaluateText("ResponseCode"), QStringLiteral("200"));
}

void TestCScriptObject::stopEndsWaitEvenUnderResumeNext()
{
    // The load never finishes, so only the stop requested 50 ms in can end the wait; Resume Next
    // does not swallow it, the next line never runs, and after stays Empty, which reads as empty
    // text.
    m_browser.neverFinishes = true;
    QTimer::singleShot(50, [this] { m_objects->requestStop(); });
    QVERIFY(!runScript("On Error Resume Next\n"
                       "Navigate \"http://never.test/\"\n"
                       "Dim after : after = 1\n"));
    QCOMPARE(m_engine->lastError().number, vbs::kStoppedErrorNumber);
    QCOMPARE(evaluateText("after"), QString());
    // A new script starts without the old request.
    m_browser = TimedBrowser();
    QVERIFY(runScript("Navigate \"http://example.test/next\"\n"));
    QCOMPARE(m_browser.url, QStringLiteral("http://example.test/next"));
}

void TestCScriptObject::wrongArgumentCountFails()
{
    // Error 450 comes both from a bare call with one argument too many and from a prefixed
    // statement call with none.
    QVERIFY(!runScript("Dim x : x = StripTags(\"a\", \"b\")\n"));
    QCOMPARE(m_engine->lastError().number, 450);
    QVERIFY(!runScript("CScript.UpdateStatus\n"));
    QCOMPARE(m_engine->lastError().number, 450);
}

QTEST_GUILESS_MAIN(TestCScriptObject)
#include "test_cscript_object.moc"
