/*
 * Runs the built program as a separate process and checks its exit code, standard output and
 * standard error for --version, --help, --undo-last-run and an unknown option. run copies the
 * test's own environment, removes every display and platform variable, and optionally asks for the
 * offscreen platform. It then waits up to 30 seconds. A hang or crash yields a default Run, whose
 * exit code -1 and empty texts make every comparison that follows fail.
 */
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

// Runs the built program with command-line options it answers on the
// terminal. The environment holds no display at all, so these also show
// that --help and --version need none.
class CommandLineTest : public QObject
{
    Q_OBJECT

private:
    // exitCode stays -1 when the program did not finish normally, which no check accepts.
    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    static Run run(const QStringList &arguments, bool offscreen = false)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM removed, a program that needs a
        // display cannot start its window, so these runs show the option is answered without one.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        if (offscreen)
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VODOVEV_PROGRAM), arguments);
        if (!program.waitForFinished(30000)) {
            // A program still running after 30 s is killed and reaped, so that no process outlives
            // the test.
            program.kill();
            program.waitForFinished();
            return {};
        }
        if (program.exitStatus() != QProcess::NormalExit)
            return {};
        return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
                QString::fromUtf8(program.readAllStandardError())};
    }

private slots:
    void versionPrintsNameAndVersion_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--version") << QStringList{"--version"};
        QTest::newRow("-v") << QStringList{"-v"};
        // A file argument after --version changes nothing: the answer is still the version line
        // and exit code 0.
        QTest::newRow("with files after it") << QStringList{"--version", "/no/such.mp3"};
    }

    void versionPrintsNameAndVersion()
    {
        QFETCH(QStringList, arguments);
        const Run result = run(arguments);
        QCOMPARE(result.exitCode, 0);
        // The whole output must be exactly one line, the name plus the version text that the build
        // defines.
        QCOMPARE(result.out, QStringLiteral("Vodovev " VODOVEV_VERSION_TEXT "\n"));
    }

    void helpDescribesUsageAndOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("-h") << QStringList{"-h"};
        // Qt's own options are not known before the window's application
        // object exists; they must not keep the help from showing.
        QTest::newRow("after a Qt option") << QStringList{"-platform", "offscreen", "--help"};
    }

    void helpDescribesUsageAndOptions()
    {
        QFETCH(QStringList, arguments);
        const Run result = run(arguments);
        QCOMPARE(result.exitCode, 0);
        const QStringList lines = result.out.split(QLatin1Char('\n'));
        // Only the start and the end of the first line are fixed. The program's path in between
        // may differ.
        QVERIFY2(lines.first().startsWith(QStringLiteral("Usage: ")), qPrintable(result.out));
        QVERIFY2(lines.first().endsWith(QStringLiteral("vodovev [options] [FILE|FOLDER]...")),
                 qPrintable(lines.first()));
        for (const char *expected : {"--help", "--version", "Add Folder"})
            QVERIFY2(result.out.contains(QLatin1String(expected)), expected);
    }

    // Nothing to undo in an empty state folder; the answer needs no display.
    void undoLastRunWithNothingToUndo()
    {
        QTemporaryDir state;
        // qputenv changes this test process's environment, which run copies, so the child sees the
        // empty state folder. The variable stays set for any later test in this process.
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
        const Run result = run({QStringLiteral("--undo-last-run")});
        // Nothing to undo gives exit code 2, with the message on standard error only.
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.startsWith(QStringLiteral("There is no run to undo")), qPrintable(result.err));
        QVERIFY(result.out.isEmpty());
    }

    void unknownOptionIsRefusedWithAMessage()
    {
        // Unlike the other runs, this one is given the offscreen platform, so the refusal is
        // checked with a platform available.
        const Run result = run({QStringLiteral("--no-such-option"), QStringLiteral("a.mp3")},
                               true);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("Unknown option 'no-such-option'")),
                 qPrintable(result.err));
        QVERIFY(result.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "test_command_line.moc"
