// Random input for the lexer, parser and interpreter: random bytes, random
// tokens and mutated copies of the real test scripts, each fed to a fresh
// engine with a bounded run. Every one must end in success or in an error
// with a number, a line and a column, never in a crash or a hang.
//
// VODOVEV_FUZZ_SEED and VODOVEV_FUZZ_ROUNDS (per kind) widen a run by hand.
#include "vbscript/Engine.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

namespace {

const char *const kTokens[] = {
    "Dim", "ReDim", "Preserve", "Const", "Function", "Sub", "End", "If", "Then", "Else", "ElseIf",
    "Select", "Case", "For", "Each", "In", "To", "Step", "Next", "Do", "Loop", "While", "Until",
    "Wend", "With", "Set", "Call", "Class", "Property", "Get", "Let", "New", "Nothing", "Null",
    "Empty", "True", "False", "On", "Error", "Resume", "GoTo", "0", "Exit", "Execute", "Eval",
    "Me", "Is", "Not", "And", "Or", "Xor", "Mod", "&", "+", "-", "*", "/", "\\", "^", "=", "<>",
    "<", ">", "(", ")", ",", ".", ":", "_", "\n", "\"", "\"\"", "'", "#1/2/2003#", "&H", "&HFFFF",
    "1E308", "2147483647", "32768", "x", "y", "a(1)", "Mid(", "InStr(", "Split(", "Array(",
    "CreateObject(\"Scripting.Dictionary\")", "New RegExp", "MsgBox", "Err.Raise", "Randomize",
    "=>", "=<", "><", ")(", "1e-400", "Default", ".rem", "Rem", "&h8007000E&",
};

struct Outcome {
    bool ok = false;
    vbs::ErrorInfo error;
    qint64 ms = 0;
};

Outcome runScript(const QString &source)
{
    vbs::Engine engine;
    engine.setLanguage(QStringLiteral("VBScript"));
    engine.setMsgBoxHandler([](const QString &, int, const QString &) { return 1; });
    engine.setInputBoxHandler([](const QString &, const QString &, const QString &) { return QString(); });
    QElapsedTimer clock;
    clock.start();
    engine.setEventPump([&] {
        if (clock.elapsed() > 300)
            engine.requestStop();
    }, 10);
    Outcome out;
    out.ok = engine.addCode(source);
    out.error = engine.lastError();
    out.ms = clock.elapsed();
    return out;
}

// With VODOVEV_FUZZ_LAST set, each input is written to that file before it
// runs, so an input that crashes the process is left there to replay.
void keepForReplay(const QString &source)
{
    const QString path = qEnvironmentVariable("VODOVEV_FUZZ_LAST");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(source.toUtf8());
}

QStringList realScripts()
{
    QStringList scripts;
    QDirIterator it(QStringLiteral(VODOVEV_SOURCE_DIR "/tests/vbscript"), {QStringLiteral("*.vbs")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            scripts << QString::fromUtf8(file.readAll());
    }
    scripts.sort();
    return scripts;
}

QString randomBytes(QRandomGenerator &rng)
{
    QByteArray bytes(int(rng.bounded(1, 400)), Qt::Uninitialized);
    for (char &b : bytes)
        b = char(rng.bounded(256));
    return QString::fromLatin1(bytes);
}

QString randomTokens(QRandomGenerator &rng)
{
    QString s;
    const int count = int(rng.bounded(1, 60));
    for (int i = 0; i < count; ++i)
        s += QString::fromLatin1(kTokens[rng.bounded(int(std::size(kTokens)))]) + u' ';
    return s;
}

// Line edits keep most statements whole, so the run gets past the parser:
// drop a line, repeat one, swap two, or put one line's text into another's place.
QString mutateLines(const QString &s, QRandomGenerator &rng)
{
    QStringList lines = s.split(u'\n');
    const int edits = int(rng.bounded(1, 4));
    for (int e = 0; e < edits && lines.size() > 1; ++e) {
        const int a = int(rng.bounded(qint64(lines.size())));
        const int b = int(rng.bounded(qint64(lines.size())));
        switch (rng.bounded(4)) {
        case 0: lines.removeAt(a); break;
        case 1: lines.insert(b, lines[a]); break;
        case 2: lines.swapItemsAt(a, b); break;
        default: lines[b] = lines[a]; break;
        }
    }
    return lines.join(u'\n');
}

// Character edits: cut a piece out, copy a piece elsewhere, drop in a token, flip a character.
QString mutate(QString s, QRandomGenerator &rng)
{
    if (rng.bounded(2) == 0)
        return mutateLines(s, rng);
    const int edits = int(rng.bounded(1, 6));
    for (int e = 0; e < edits && !s.isEmpty(); ++e) {
        const qsizetype at = rng.bounded(qint64(s.size()));
        const qsizetype length = qMin<qsizetype>(rng.bounded(1, 80), s.size() - at);
        switch (rng.bounded(4)) {
        case 0: s.remove(at, length); break;
        case 1: s.insert(rng.bounded(qint64(s.size())), s.mid(at, length)); break;
        case 2: s.insert(at, QString::fromLatin1(kTokens[rng.bounded(int(std::size(kTokens)))])); break;
        default: s[at] = QChar(char16_t(rng.bounded(1, 0x3000))); break;
        }
    }
    return s;
}

int rounds(int fallback)
{
    const int fromEnv = qEnvironmentVariableIntValue("VODOVEV_FUZZ_ROUNDS");
    return fromEnv > 0 ? fromEnv : fallback;
}

} // namespace

class FuzzTest : public QObject
{
    Q_OBJECT

private slots:
    void everyInputEndsCleanly_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("random bytes") << 0;
        QTest::newRow("random tokens") << 1;
        QTest::newRow("mutated test scripts") << 2;
    }

    void everyInputEndsCleanly()
    {
        QFETCH(int, kind);
        const quint32 seed = qEnvironmentVariableIsSet("VODOVEV_FUZZ_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("VODOVEV_FUZZ_SEED"))
                                 : 20261212u + quint32(kind);
        QRandomGenerator rng(seed);
        const QStringList scripts = kind == 2 ? realScripts() : QStringList();
        if (kind == 2)
            QVERIFY(!scripts.isEmpty());
        int failures = 0, successes = 0;
        const int count = rounds(kind == 2 ? 1500 : 2000);
        for (int i = 0; i < count; ++i) {
            QString source;
            if (kind == 0)
                source = randomBytes(rng);
            else if (kind == 1)
                source = randomTokens(rng);
            else
                source = mutate(scripts[int(rng.bounded(qint64(scripts.size())))], rng);
            keepForReplay(source);
            const Outcome out = runScript(source);
            const QString where = QStringLiteral("seed %1, input %2: error %3 \"%4\" line %5 col %6")
                                      .arg(seed).arg(i).arg(out.error.number).arg(out.error.description)
                                      .arg(out.error.line).arg(out.error.column);
            QVERIFY2(out.ms < 5000, qPrintable(where + QStringLiteral(" took %1 ms").arg(out.ms)));
            if (out.ok) {
                QVERIFY2(out.error.number == 0, qPrintable(where));
                ++successes;
                continue;
            }
            ++failures;
            QVERIFY2(out.error.number != 0, qPrintable(where));
            QVERIFY2(!out.error.description.isEmpty(), qPrintable(where));
            QVERIFY2(out.error.line >= 1 && out.error.column >= 1, qPrintable(where));
        }
        qInfo("%d inputs: %d ran, %d ended in an error", count, successes, failures);
    }
};

QTEST_GUILESS_MAIN(FuzzTest)
#include "FuzzTest.moc"
