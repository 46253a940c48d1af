#include "lookup/ScriptFolders.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Where the program finds its shipped scripts: beside itself in a build
// tree, under ../share/vodovev/scripts once installed.
class ScriptFoldersTest : public QObject
{
    Q_OBJECT

private slots:
    void shippedFolderForEachLayout_data()
    {
        QTest::addColumn<QStringList>("folders");     // made under a fresh root
        QTest::addColumn<QString>("file");            // and a plain file, if any
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("build tree") << QStringList{"build/scripts"} << QString() << "build" << "build/scripts/";
        QTest::newRow("installed") << QStringList{"usr/bin", "usr/share/vodovev/scripts"}
                                   << QString() << "usr/bin" << "usr/share/vodovev/scripts/";
        QTest::newRow("beside wins over installed")
            << QStringList{"usr/bin/scripts", "usr/share/vodovev/scripts"} << QString() << "usr/bin"
            << "usr/bin/scripts/";
        // Nothing shipped: the installed place, where nothing is listed.
        QTest::newRow("neither") << QStringList{"opt/bin"} << QString() << "opt/bin"
                                 << "opt/share/vodovev/scripts/";
        // A plain file named scripts beside the program does not count as the shipped folder. Only
        // a directory does.
        QTest::newRow("a file named scripts") << QStringList{"usr/bin"} << "usr/bin/scripts"
                                              << "usr/bin" << "usr/share/vodovev/scripts/";
    }

    void shippedFolderForEachLayout()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, file);
        QFETCH(QString, programFolder);
        QFETCH(QString, expected);
        QTemporaryDir root;
        for (const QString &folder : folders)
            QVERIFY(QDir(root.path()).mkpath(folder));
        if (!file.isEmpty()) {
            // Opening for writing creates the file empty, and it closes when plain leaves scope.
            QFile plain(root.filePath(file));
            QVERIFY(plain.open(QIODevice::WriteOnly));
        }
        // expected is relative to the temporary root, so it is joined to root.path() with '/'
        // before the comparison.
        QCOMPARE(ScriptFolders::shippedFor(root.filePath(programFolder)),
                 root.path() + QLatin1Char('/') + expected);
    }
};

QTEST_GUILESS_MAIN(ScriptFoldersTest)
#include "test_script_folders.moc"
