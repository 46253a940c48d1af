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

private:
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
    f.goTo(3);
    QCOMPARE(f.statusLines(), QStringList{line(1, "x")});
    f.clearStatus();
    f.boxes.answerWith({MessageBoxes::Answer::Yes});
    f.page().chkAutomatic->click();
    QCOMPARE(f.statusLines(), (QStringList{line(2, "x"), line(3, "x"), line(4, "x")}));
}

void RunMemoryTest::keptForSingleLookupsUntilBackAtTheFileList()
{
    LookupWindowFixture f;
    setUp(f, {"x", "y"});
    f.goTo(3);
    f.pickFile(1);
    QCOMPARE(f.statusLines(), (QStringList{line(1, "x"), line(2, "x")}));

    f.clearStatus();
    f.goTo(2);
    f.goTo(3);
    QCOMPARE(f.statusLines(), QStringList{line(3, "x")});

    f.clearStatus();
    f.goTo(1);
    f.goTo(3);
    f.pickFile(1);
    QCOMPARE(f.statusLines(), (QStringList{line(1, "x"), line(2, "x")}));
}

void RunMemoryTest::boundsDropTheOldest_data()
{
    QTest::addColumn<qint32>("maxEntries");
    QTest::addColumn<qint64>("maxTextBytes");
    QTest::addColumn<QStringList>("items"); // stored under keys k1, k2, ... in order
    QTest::addColumn<QStringList>("keptKeys");

    const QString ten(10, u'x'); // 20 bytes, and 4 for a two-letter key
    QTest::newRow("within both bounds") << 3 << qint64(100) << QStringList{ten, ten, ten}
                                        << QStringList{"k1", "k2", "k3"};
    QTest::newRow("too many entries") << 2 << qint64(1000) << QStringList{"a", "b", "c", "d"}
                                      << QStringList{"k3", "k4"};
    QTest::newRow("too much text") << 100 << qint64(50) << QStringList{ten, ten, ten}
                                   << QStringList{"k2", "k3"};
    QTest::newRow("one item larger than the bound") << 100 << qint64(50)
                                                    << QStringList{"a", QString(30, u'y')}
                                                    << QStringList{};
}

void RunMemoryTest::boundsDropTheOldest()
{
    QFETCH(qint32, maxEntries);
    QFETCH(qint64, maxTextBytes);
    QFETCH(QStringList, items);
    QFETCH(QStringList, keptKeys);

    RunMemory memory({maxEntries, maxTextBytes});
    auto &dictionary = static_cast<vbs::Dictionary &>(*memory.dictionary());
    for (int i = 0; i < items.size(); ++i)
        dictionary.setItem(QStringLiteral("k%1").arg(i + 1), items[i]);
    memory.trim();
    QStringList kept;
    for (const vbs::Variant &key : dictionary.keys())
        kept.append(key.asString());
    QCOMPARE(kept, keptKeys);
}

QTEST_MAIN(RunMemoryTest)
#include "test_run_memory.moc"
