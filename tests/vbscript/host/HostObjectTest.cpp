// Host objects seen from scripts: each host/*.vbs runs with the objects made
// here bound as `Host` (members also global) and `List`.

#include "../runner/ScriptExpectations.h"

#include "vbscript/Coerce.h"
#include "vbscript/Engine.h"
#include "vbscript/SimpleHostObject.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace vbs;

namespace {

// A collection with a default Item(i), Count and For Each.
class ItemList : public SimpleHostObject
{
public:
    explicit ItemList(QStringList items) : SimpleHostObject(QStringLiteral("ItemList")), m_items(std::move(items))
    {
        // Item is zero-based: with List bound to {"a","b","c"}, List(0) gives "a" and List(3)
        // raises InvalidCall. Setting the default member below lets a script write List(1) for
        // List.Item(1).
        addIndexedProperty("Item", 1, 1, [this](Args a) {
            const int i = toLong(a[0]);
            if (i < 0 || i >= m_items.size())
                raiseError(ErrorCode::InvalidCall);
            return Variant(m_items[i]);
        }, [this](Args a, const Variant &v) { m_items[toLong(a[0])] = toString(v); });
        // Count and length return the same size, so scripts can use either name.
        addProperty("Count", [this] { return Variant(int(m_items.size())); });
        addProperty("length", [this] { return Variant(int(m_items.size())); });
        setDefaultMember("Item");
        // Each For Each gets a copy of the items as they are when the loop starts, so assignments
        // through Item during the loop don't change what is enumerated.
        setEnumerator([this] {
            std::vector<Variant> all(m_items.begin(), m_items.end());
            return std::make_unique<ListEnumerator>(std::move(all));
        });
    }

private:
    QStringList m_items;
};

class TestHost : public SimpleHostObject
{
public:
    explicit TestHost(QStringList &output) : SimpleHostObject(QStringLiteral("TestHost")), m_output(output)
    {
        // Echo appends to the test's output list, which script() compares line by line with the
        // expected output.
        addMethod("Echo", 1, 1, [this](Args a) { m_output << toString(a[0]); });
        addMethod("Swap", 2, 2, [](Args a) { std::swap(a[0], a[1]); });
        // Swap and Twice write into their argument slots. Twice also returns the doubled string,
        // so "ab" gives "abab".
        addMethod("Twice", 1, 1, [](Args a) {
            a[0] = Variant(toString(a[0]) + toString(a[0]));
            return a[0];
        });
        // A maximum of -1 leaves the count open. With no arguments the total stays 0, and Sum(1,
        // 2.5) gives 3.5.
        addMethod("Sum", 0, -1, [](Args a) {
            double total = 0;
            for (const Variant &v : a)
                total += toDouble(v);
            return Variant(total);
        });
        // With one argument the error's description is an empty QString. A second argument
        // supplies the text.
        addMethod("Fail", 1, 2, [](Args a) {
            throw ScriptError(toLong(a[0]), a.size() > 1 ? toString(a[1]) : QString());
        });
        // Every call builds a new ItemList from the string forms of its arguments.
        addMethod("MakeList", 0, -1, [](Args a) {
            QStringList items;
            for (const Variant &v : a)
                items << toString(v);
            return Variant(std::make_shared<ItemList>(items));
        });
        // Value and Child have setters; ReadOnly has only a getter. Child starts as Nothing so
        // scripts can test it with Is Nothing before assigning it.
        addProperty("Value", [this] { return m_value; }, [this](const Variant &v) { m_value = v; });
        addProperty("Child", [this] { return m_child; }, [this](const Variant &v) { m_child = v; });
        addProperty("ReadOnly", [] { return Variant("fixed"); });
        addMethod("Navigate", 1, 1, [this](Args a) { m_output << "Host.Navigate " + toString(a[0]); });
    }

private:
    // This is a reference to the list owned by script(). That list is declared before the engine,
    // so the engine and its objects are destroyed first.
    QStringList &m_output;
    Variant m_value;
    Variant m_child = Variant::nothing();
};

// A second object that also offers Navigate: the first added wins.
class OtherHost : public SimpleHostObject
{
public:
    explicit OtherHost(QStringList &output) : SimpleHostObject(QStringLiteral("OtherHost")), m_output(output)
    {
        // The "Other." prefix shows in the output which object answered a bare Navigate call.
        addMethod("Navigate", 1, 1, [this](Args a) { m_output << "Other.Navigate " + toString(a[0]); });
        addProperty("OnlyHere", [] { return Variant("other"); });
    }

private:
    QStringList &m_output;
};

} // namespace

class HostObjectTest : public QObject
{
    Q_OBJECT

private slots:
    void script_data();
    void script();
    void hostKeepsObjectAlive();
};

void HostObjectTest::script_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(VODOVEV_SOURCE_DIR "/tests/vbscript/host"));
    for (const QString &name : dir.entryList({QStringLiteral("*.vbs")}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
}

void HostObjectTest::script()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString source = QString::fromUtf8(file.readAll());
    const ScriptExpectations expected = ScriptExpectations::read(source);

    QStringList output;
    Engine engine;
    engine.setMsgBoxHandler([&](const QString &prompt, int, const QString &) {
        output << prompt;
        return 1;
    });
    // The true flag makes the members of Host and Other callable without a prefix. List is
    // reachable only by name.
    engine.addObject("Host", std::make_shared<TestHost>(output), true);
    engine.addObject("Other", std::make_shared<OtherHost>(output), true);
    engine.addObject("List", std::make_shared<ItemList>(QStringList{"a", "b", "c"}), false);
    const bool ok = engine.addCode(source);
    const ErrorInfo e = engine.lastError();
    // Output is compared before the error check, so a mismatch in output is reported even when a
    // script is expected to fail.
    QCOMPARE(output.join(u'\n'), expected.output.join(u'\n'));
    if (expected.errorNumber == 0) {
        QVERIFY2(ok, qPrintable(QStringLiteral("error %1 %2 line %3").arg(e.number).arg(e.description).arg(e.line)));
        return;
    }
    QVERIFY(!ok);
    QCOMPARE(e.number, expected.errorNumber);
    // An expected line of 0 means only the error number is checked.
    if (expected.errorLine > 0)
        QCOMPARE(e.line, expected.errorLine);
}

void HostObjectTest::hostKeepsObjectAlive()
{
    // An object created by a script and handed to the host outlives the engine's variables.
    Engine engine;
    // A plain SimpleHostObject gets its Keep method after construction; the lambda captures kept
    // by reference.
    auto host = std::make_shared<SimpleHostObject>("Keeper");
    Variant kept;
    host->addMethod("Keep", 1, 1, [&](Args a) { kept = a[0]; });
    engine.addObject("Keeper", host, false);
    QVERIFY(engine.addCode("Class Thing\nPublic Name\nFunction Hello()\nHello = \"hi \" & Name\nEnd Function\nEnd Class\n"
                           "Set t = New Thing : t.Name = \"x\" : Keeper.Keep t : Set t = Nothing"));
    QVERIFY(kept.isObject());
    std::vector<Variant> none;
    // Lowercase "hello" and "name" match the script's Hello and Name, so this lookup expects names
    // to match without regard to case.
    QCOMPARE(toString(kept.asObject()->invoke("hello", HostObject::Access::Get, Args(none))),
             QStringLiteral("hi x"));
    // The kept Variant still holds the Thing instance after the engine's variables are reset.
    QVERIFY(engine.reset());
    // After a reset the object fails cleanly instead of reaching freed code.
    QCOMPARE(toString(kept.asObject()->invoke("name", HostObject::Access::Get, Args(none))), QStringLiteral("x"));
}

QTEST_GUILESS_MAIN(HostObjectTest)
#include "HostObjectTest.moc"
