// Runs every .vbs file under tests/vbscript (except host/, which has its own
// C++ half) and checks it against the expectations in its comments.

#include "ScriptExpectations.h"

#include "vbscript/Engine.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

class ScriptFileTest : public QObject
{
    Q_OBJECT

private slots:
    void script_data();
    void script();
};

void ScriptFileTest::script_data()
{
    QTest::addColumn<QString>("path");
    const QString root = QStringLiteral(VODOVEV_SOURCE_DIR "/tests/vbscript");
    QStringList files;
    QDirIterator it(root, {QStringLiteral("*.vbs")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Scripts under host/ need the host objects and run elsewhere; only the
        // part below the root counts, wherever the source tree was checked out.
        if (!path.mid(root.size()).startsWith(QLatin1String("/host/")))
            files << path;
    }
    files.sort();
    QVERIFY2(!files.isEmpty(), "no test scripts found");
    for (const QString &path : files)
        QTest::newRow(qPrintable(path.mid(root.size() + 1))) << path;
}

void ScriptFileTest::script()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString source = QString::fromUtf8(file.readAll());
    const ScriptExpectations expected = ScriptExpectations::read(source);

    vbs::Engine engine;
    QStringList output;
    engine.setMsgBoxHandler([&](const QString &prompt, int, const QString &) {
        output << prompt.split(QRegularExpression(QStringLiteral("\r\n|\n")));
        return 1;
    });
    const bool ok = engine.addCode(source);
    const vbs::ErrorInfo error = engine.lastError();
    const QString errorText = QStringLiteral("error %1 \"%2\" at line %3, column %4")
                                  .arg(error.number).arg(error.description).arg(error.line).arg(error.column);

    QCOMPARE(output.join(u'\n'), expected.output.join(u'\n'));
    if (expected.errorNumber == 0) {
        QVERIFY2(ok, qPrintable(errorText));
        return;
    }
    QVERIFY2(!ok, "the script ran without the expected error");
    QCOMPARE(error.number, expected.errorNumber);
    QCOMPARE(vbs::isCompileErrorNumber(error.number), expected.compileError);
    QCOMPARE(error.description, vbs::errorDescription(error.number));
    if (expected.errorLine > 0)
        QCOMPARE(error.line, expected.errorLine);
}

QTEST_GUILESS_MAIN(ScriptFileTest)
#include "ScriptFileTest.moc"
