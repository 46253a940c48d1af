// The run memory of lookup scripts (CScript.RunMemory) on the real window:
// what a script stores survives the per-file engine reset for the automatic
// run and for single lookups, going back to the file list forgets it, and the
// bounds drop the oldest entries first.

#include "LookupWindowFixture.h"

#include "scripthost/run/RunMemory.h"
#include "vbscript/objects/Dictionary.h"

namespace {

// Counts its lookups and remembers the artist of the first one of the run.
const QString countingScript = QStringLiteral(
    "Function GetTagInfo(p, a, b, t)\n"
    "  Dim memory\n"
    "  Set memory = CScript.RunMemory\n"
    "  memory(\"lookups\") = memory(\"lookups\") + 1\n"
    "  If Not memory.Exists(\"first\") Then memory.Add \"first\", a\n"
    "  UpdateStatus \"lookup \" & memory(\"lookups\") & \" of a run that began with \" & memory(\"first\")\n"
    "  GetTagInfo = Array(True, a)\n"
    "End Function\n");

// Lists the dictionary's keys as strings in the order keys() yields them, so each QCOMPARE on the
// result checks which entries were kept and also their order.
QStringList keysOf(const vbs::Dictionary &dictionary)
{
    QStringList keys;
    for (const vbs::Variant &key : dictionary.keys())
        keys.append(key.asString());
    return keys;
}

// Rebuilds the exact status text the counting script passes to UpdateStatus. For example, line(2,
// "x") gives "lookup 2 of a run that began with x".
QString line(int lookups, const QString &first)
{
    return QStringLiteral("lookup %1 of a run that began with %2").arg(lookups).arg(first);
}

} // namespace

class RunMemoryTest : public QObject
{
    Q_OBJECT

private slots:
    void keptAcrossTheFilesOfAnAutomaticRun();
    void keptForSingleLookupsUntilBackAtTheFileList();
    void boundsDropTheOldest_data();
    void boundsDropTheOldest();
    void nestedValuesCount_data();
    void nestedValuesCount();

private:
    // Adds one file per artist, named f0.mp3, f1.mp3 and so on, with the artist as the first of
    // six tag fields. It then installs the counting script.
    static void setUp(LookupWindowFixture &f, const QStringList &artists);
};

void RunMemoryTest::setUp(LookupWindowFixture &f, const QStringList &artists)
{
    for (int i = 0; i < artists.size(); ++i)
        f.addFile(QStringLiteral("f%1.mp3").arg(i), {artists[i], "", "", "", "", ""});
    f.writeScript("Counting", countingScript);
    f.page().chkAutoRefine->setChecked(false);
}

void RunMemoryTest::keptAcrossTheFilesOfAnAutomaticRun()
{
    LookupWindowFixture f;
    setUp(f, {"x", "y", "z"});
    // Reaching page 3 runs one lookup, on the first file "x". That stores lookups = 1 and first =
    // "x".
    f.goTo(3);
    QCOMPARE(f.statusLines(), QStringList{line(1, "x")});
    f.clearStatus();
    // Queues a Yes for the message box that the click on the automatic option brings up, so the
    // run goes ahead.
    f.boxes.answerWith({MessageBoxes::Answer::Yes});
    f.page().chkAutomatic->click();
    // The counter continues from 1 to 2, 3 and 4 over the three files, and first stays "x". This
    // shows the memory is not cleared when the engine resets for each file.
    QCOMPARE(f.statusLines(), (QStringList{line(2, "x"), line(3, "x"), line(4, "x")}));
}

void RunMemoryTest::keptForSingleLookupsUntilBackAtTheFileList()
{
    LookupWindowFixture f;
    setUp(f, {"x", "y"});
    f.goTo(3);
    // File 1 has artist "y", but the line still reports "x". The single lookup reuses the memory
    // left by the lookup on page entry.
    f.pickFile(1);
    QCOMPARE(f.statusLines(), (QStringList{line(1, "x"), line(2, "x")}));

    f.clearStatus();
    f.goTo(2);
    // After stepping back only to page 2, the count goes on to 3, so that step keeps the memory.
    f.goTo(3);
    QCOMPARE(f.statusLines(), QStringList{line(3, "x")});

    f.clearStatus();
    f.goTo(1);
    // Going back to page 1 clears the memory, so the counting starts again at 1 with "x" as the
    // first artist.
    f.goTo(3);
    f.pickFile(1);
    QCOMPARE(f.statusLines(), (QStringList{line(1, "x"), line(2, "x")}));
}

void RunMemoryTest::boundsDropTheOldest_data()
{
    QTest::addColumn<qint32>("maxEntries");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<QStringList>("items"); // stored under keys k1, k2, ... in order
    QTest::addColumn<QStringList>("keptKeys");

    // With items of about 2,000 bytes each, three fit under 10,000 bytes but not under 5,000.
    // Under 5,000, dropping k1 leaves about 4,000 bytes, so k2 and k3 stay.
    const QString text(1000, u'x'); // 2,000 bytes of UTF-16 and a little for its block and key
    QTest::newRow("within both bounds") << 3 << qint64(10000) << QStringList{text, text, text}
                                        << QStringList{"k1", "k2", "k3"};
    QTest::newRow("too many entries") << 2 << qint64(100000) << QStringList{"a", "b", "c", "d"}
                                      << QStringList{"k3", "k4"};
    QTest::newRow("too much text") << 100 << qint64(5000) << QStringList{text, text, text}
                                   << QStringList{"k2", "k3"};
    // "a" plus 3,000 characters (about 6,000 bytes) is over 5,000 bytes. Dropping "a" still leaves
    // the large item over the bound, so it is dropped too and no keys remain.
    QTest::newRow("one item larger than the bound") << 100 << qint64(5000)
                                                    << QStringList{"a", QString(3000, u'y')}
                                                    << QStringList{};
}

void RunMemoryTest::boundsDropTheOldest()
{
    QFETCH(qint32, maxEntries);
    QFETCH(qint64, maxBytes);
    QFETCH(QStringList, items);
    QFETCH(QStringList, keptKeys);

    // The items are stored first and the bounds are applied only once, when trim() runs.
    RunMemory memory({maxEntries, maxBytes});
    auto &dictionary = static_cast<vbs::Dictionary &>(*memory.dictionary());
    for (int i = 0; i < items.size(); ++i)
        dictionary.setItem(QStringLiteral("k%1").arg(i + 1), items[i]);
    memory.trim();
    QCOMPARE(keysOf(dictionary), keptKeys);
}

// What arrays and dictionaries hold counts at any depth: three entries of
// four 1,000-character strings each (about 8 KB) against a 20 KB bound.
void RunMemoryTest::nestedValuesCount_data()
{
    QTest::addColumn<QString>("shape");
    QTest::newRow("array") << "array";
    QTest::newRow("array in an array") << "array in an array";
    QTest::newRow("dictionary") << "dictionary";
    QTest::newRow("dictionary in an array") << "dictionary in an array";
}

void RunMemoryTest::nestedValuesCount()
{
    QFETCH(QString, shape);
    // Each entry holds four 1,001-character strings. A different letter per entry keeps them
    // apart. Any shape not handled by an earlier branch falls through to "dictionary in an array".
    auto entry = [&](int n) {
        std::vector<vbs::Variant> strings;
        for (int i = 0; i < 4; ++i)
            strings.emplace_back(QString(1000, QChar(u'a' + n)) + QString::number(i));
        if (shape == "array")
            return vbs::Variant::fromList(strings);
        if (shape == "array in an array")
            return vbs::Variant::fromList({vbs::Variant(1), vbs::Variant::fromList(strings)});
        // The inner dictionary is keyed by integers 0 to 3, so its strings are reached only
        // through the nested value.
        vbs::ObjectRef inner = vbs::makeDictionary();
        for (size_t i = 0; i < strings.size(); ++i)
            static_cast<vbs::Dictionary &>(*inner).setItem(vbs::Variant(int(i)), strings[i]);
        if (shape == "dictionary")
            return vbs::Variant(inner);
        return vbs::Variant::fromList({vbs::Variant(inner)});
    };
    RunMemory memory({100, 20000});
    auto &dictionary = static_cast<vbs::Dictionary &>(*memory.dictionary());
    for (int n = 1; n <= 3; ++n)
        dictionary.setItem(QStringLiteral("k%1").arg(n), entry(n));
    memory.trim();
    // About 24 KB over three entries exceeds 20,000 bytes. Dropping k1 brings the total to about
    // 16 KB. If nested strings were not counted, nothing would be dropped and k1 would remain.
    QCOMPARE(keysOf(dictionary), (QStringList{"k2", "k3"}));
}

QTEST_MAIN(RunMemoryTest)
#include "test_run_memory.moc"
