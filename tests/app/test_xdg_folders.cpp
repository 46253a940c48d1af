/*
 * Checks that settings, per-user scripts and the per-run temporary folder go where
 * XDG_CONFIG_HOME, XDG_DATA_HOME, TEMP and TMPDIR say. init points HOME at a private empty folder.
 * setVariable saves a variable's value before its first change, and restoreVariables puts the
 * saved values back after each test and again after the last one, so no test sees another's
 * environment.
 */
#include "app/Settings.h"
#include "app/TempFolder.h"
#include "lookup/ScriptFolders.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The folders the program uses on a Linux desktop follow the XDG variables
// and the usual temporary-folder variables. Each test sets the variables it
// needs and restores them.
class XdgFoldersTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // Holds each variable's value from before its first change in the current test; a null
    // QByteArray means the variable was unset.
    QHash<QByteArray, QByteArray> m_saved;

    void setVariable(const char *name, const QString &value)
    {
        // Only the first change is saved, so setting a variable twice still restores the value it
        // had before the test.
        if (!m_saved.contains(name))
            m_saved.insert(name, qgetenv(name));
        // A null QString unsets the variable, while an empty one sets it to empty text; the data
        // rows below depend on this difference.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }

    void restoreVariables()
    {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            // A null saved value means the variable was absent, so it is removed rather than set
            // to empty.
            if (it.value().isNull())
                qunsetenv(it.key().constData());
            else
                qputenv(it.key().constData(), it.value());
        }
        m_saved.clear();
    }

private slots:
    void initTestCase()
    {
        // The settings file and the scripts path are built from these organisation and application
        // names, which the expected paths below spell out.
        QCoreApplication::setOrganizationName(QStringLiteral("Vozarov"));
        QCoreApplication::setApplicationName(QStringLiteral("Vodovev"));
    }

    // HOME points at a fresh empty folder, so the defaults built under it can be checked and
    // nothing is written to the real home.
    void init() { setVariable("HOME", m_home.path()); }

    void cleanup() { restoreVariables(); }
    void cleanupTestCase() { restoreVariables(); }

    // Qt reads XDG_CONFIG_HOME once, when the first settings store opens:
    // this is the only test in this program that opens one.
    void settingsAreWrittenUnderXdgConfigHome()
    {
        const QString config = m_home.filePath(QStringLiteral("elsewhere/config"));
        setVariable("XDG_CONFIG_HOME", config);
        {
            Settings settings;
            WizardOptions options = Settings::defaults();
            options.fileTemplate = QStringLiteral("%title%.mp3");
            settings.writeOptions(options);
        }
        QFile written(config + QStringLiteral("/Vozarov/Vodovev.conf"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        QVERIFY2(text.startsWith("[Vodovev]\n"), text.constData());
        QVERIFY(text.contains("File=%title%.mp3\n"));
        // The config folder that HOME would give stays absent, which shows the variable replaced
        // that default rather than being used beside it.
        QVERIFY(!QFileInfo::exists(m_home.filePath(QStringLiteral(".config/Vozarov"))));
    }

    void userScriptsFollowXdgDataHome_data()
    {
        QTest::addColumn<QString>("dataHome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("set") << "/srv/data" << "/srv/data/Vozarov/Vodovev/scripts/";
        // Unset and empty both fall back to HOME/.local/share; the test swaps the HOME placeholder
        // for the real folder.
        QTest::newRow("unset") << QString() << "HOME/.local/share/Vozarov/Vodovev/scripts/";
        QTest::newRow("empty") << "" << "HOME/.local/share/Vozarov/Vodovev/scripts/";
    }

    void userScriptsFollowXdgDataHome()
    {
        QFETCH(QString, dataHome);
        QFETCH(QString, expected);
        setVariable("XDG_DATA_HOME", dataHome);
        // replace changes the fetched copy in place and returns it, turning the placeholder into
        // the test's home path.
        QCOMPARE(ScriptFolders::perUser(), expected.replace("HOME", m_home.path()));
    }

    // The per-run folder sits in TEMP, else TMPDIR, else /tmp.
    void temporaryFolderParent_data()
    {
        QTest::addColumn<QString>("temp");
        QTest::addColumn<QString>("tmpdir");
        QTest::addColumn<QString>("expectedParent");
        QTest::newRow("TEMP first") << "A" << "B" << "A";
        QTest::newRow("then TMPDIR") << QString() << "B" << "B";
        QTest::newRow("empty TEMP counts as unset") << "" << "B" << "B";
        QTest::newRow("then /tmp") << QString() << QString() << "/tmp";
    }

    void temporaryFolderParent()
    {
        QFETCH(QString, temp);
        QFETCH(QString, tmpdir);
        QFETCH(QString, expectedParent);
        QTemporaryDir a;
        QTemporaryDir b;
        // Maps A and B to the two real folders and passes any other name, such as /tmp, through
        // unchanged.
        auto place = [&](const QString &name) {
            return name == QLatin1String("A") ? a.path() : name == QLatin1String("B") ? b.path() : name;
        };
        setVariable("TEMP", temp.isNull() ? QString() : place(temp));
        setVariable("TMPDIR", tmpdir.isNull() ? QString() : place(tmpdir));

        const TempFolder folder = TempFolder::create();
        // The expected path is the parent, a slash, the process id in upper-case hex and a
        // trailing slash; for example, pid 4660 gives 1234/.
        const QString expected = place(expectedParent) + QLatin1Char('/')
                                 + QString::number(QCoreApplication::applicationPid(), 16).toUpper()
                                 + QLatin1Char('/');
        QCOMPARE(folder.path(), expected);
        QVERIFY(folder.exists());
        // Every row uses the same process id, so the folder is removed to leave nothing behind for
        // the next row.
        folder.removeWithPictures();
        QVERIFY(!folder.exists());
    }
};

QTEST_GUILESS_MAIN(XdgFoldersTest)
#include "test_xdg_folders.moc"
