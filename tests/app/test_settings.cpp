/*
 * Tests Settings against a real INI file, one per test function in a temporary directory and
 * emptied before each run. Settings gets its QSettings from openStore(). store() and stored()
 * write and read keys in the Vodovev group directly, so a test can plant a raw value as a hand
 * edit would leave it, or see exactly what Settings wrote. The cases cover defaults, round trips,
 * fallbacks for missing or unusable values, the RateLimits section and the file's permissions.
 * They also cover the per-script positions and off switches kept in the same group.
 */
#include "app/Settings.h"

#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The settings live in an INI file of the test's own, read back through a
// second QSettings to see exactly what was stored.
class SettingsTest : public QObject
{
    Q_OBJECT

private:
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_file;

    // Each call gives a new QSettings on the test's file, owned by the Settings it is passed to,
    // so every Settings reads what is on disk at that moment.
    std::unique_ptr<QSettings> openStore() const
    {
        return std::make_unique<QSettings>(m_file, QSettings::IniFormat);
    }

    // The QSettings is destroyed on return and writes the value to the file then, before any
    // Settings opened later reads it.
    void store(const QString &key, const QVariant &value) const
    {
        QSettings raw(m_file, QSettings::IniFormat);
        raw.setValue(QStringLiteral("Vodovev/") + key, value);
    }

    // A missing key reads as an empty string.
    QString stored(const QString &key) const
    {
        QSettings raw(m_file, QSettings::IniFormat);
        return raw.value(QStringLiteral("Vodovev/") + key).toString();
    }

private slots:
    // Qt Test calls init before each test function and each data row. Rows of one function share a
    // file name, but every row starts without the file.
    void init()
    {
        m_file = m_dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentTestFunction()));
        QFile::remove(m_file);
    }

    void emptyStoreGivesDefaults()
    {
        // pathTemplate must have something before "/%artist%", so the default lies under a base
        // folder rather than at the root.
        const WizardOptions options = Settings(openStore()).readOptions();
        QCOMPARE(options.writeId3v1, false);
        QCOMPARE(options.writeId3v2, true);
        QVERIFY(options.pathTemplate.endsWith(QStringLiteral("/%artist%/%album%/")));
        QVERIFY(!options.pathTemplate.startsWith(QStringLiteral("/%artist%")));
        QCOMPARE(options.fileTemplate, QStringLiteral("%track% %title%.mp3"));
        QCOMPARE(options.albumArt, true);
        QCOMPARE(options.newPath, true);
        QCOMPARE(options.newFile, true);
        QCOMPARE(options.albumFile, QStringLiteral("Folder.jpg"));
        QCOMPARE(options.autoRefine, true);
    }

    void optionsRoundTrip()
    {
        WizardOptions written;
        written.writeId3v1 = true;
        written.writeId3v2 = false;
        // Commas, quotes, a semicolon, padding spaces and an empty file template are values an INI
        // store could read back changed, as a list or trimmed; the round trip must return them as
        // written.
        written.pathTemplate = QStringLiteral("~/Musik/%artist%, the best/ \"x\" %album%/");
        written.fileTemplate = QString();
        written.albumArt = false;
        written.newPath = false;
        written.newFile = false;
        written.albumFile = QStringLiteral("  cover ; art=1.jpg  ");
        written.autoRefine = false;
        written.embedArt = false;
        Settings(openStore()).writeOptions(written);

        // Beyond the round trip, ticks are stored as "1" and "0", and the empty template as an
        // empty value.
        QCOMPARE(Settings(openStore()).readOptions(), written);
        QCOMPARE(stored(QStringLiteral("ID3v1")), QStringLiteral("1"));
        QCOMPARE(stored(QStringLiteral("AutoRefine")), QStringLiteral("0"));
        QCOMPARE(stored(QStringLiteral("EmbedArt")), QStringLiteral("0"));
        QCOMPARE(stored(QStringLiteral("File")), QString());
    }

    void tickStateOtherThanZeroOrOneFallsBack_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("expected");
        // Only "0" and "1" set a tick. Anything else gives the default shown in
        // emptyStoreGivesDefaults, so ID3v1 falls back to false and the others to true.
        QTest::newRow("ID3v1 two") << "ID3v1" << QVariant("2") << false;
        QTest::newRow("ID3v2 garbage") << "ID3v2" << QVariant("yes") << true;
        QTest::newRow("AlbumArt empty") << "AlbumArt" << QVariant("") << true;
        QTest::newRow("NewPath minus one") << "NewPath" << QVariant("-1") << true;
        QTest::newRow("NewFile list") << "NewFile" << QVariant(QStringList{"1", "0"}) << true;
        QTest::newRow("AutoRefine zero") << "AutoRefine" << QVariant("0") << false;
        QTest::newRow("ID3v1 one") << "ID3v1" << QVariant("1") << true;
        QTest::newRow("EmbedArt garbage: on") << "EmbedArt" << QVariant("x") << true;
        QTest::newRow("EmbedArt zero") << "EmbedArt" << QVariant("0") << false;
    }

    void tickStateOtherThanZeroOrOneFallsBack()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, expected);
        store(key, value);

        const WizardOptions options = Settings(openStore()).readOptions();
        // Only the row's key is stored, so the other ticks stay at their defaults and the hash
        // picks out the one under test.
        const QHash<QString, bool> ticks{
            {"ID3v1", options.writeId3v1}, {"ID3v2", options.writeId3v2},
            {"AlbumArt", options.albumArt}, {"NewPath", options.newPath},
            {"NewFile", options.newFile},  {"AutoRefine", options.autoRefine},
            {"EmbedArt", options.embedArt}};
        QCOMPARE(ticks.value(key), expected);
    }

    void transferLimits_data()
    {
        QTest::addColumn<QVariant>("timeout");
        QTest::addColumn<QVariant>("megabytes");
        QTest::addColumn<int>("expectedSeconds");
        QTest::addColumn<qint64>("expectedBytes");
        QTest::addColumn<QVariant>("scriptLimit");
        QTest::addColumn<int>("expectedScriptSeconds");
        const qint64 mb = 1024 * 1024;
        // Absent values give 30 seconds, 50 MB and 60 seconds. Spaces around a number are trimmed,
        // and zero, negative or non-integer values such as "1.5" fall back to the same defaults.
        QTest::newRow("absent") << QVariant() << QVariant() << 30 << 50 * mb << QVariant() << 60;
        QTest::newRow("set") << QVariant("5") << QVariant(" 200 ") << 5 << 200 * mb << QVariant("90") << 90;
        QTest::newRow("zero and negative") << QVariant("0") << QVariant("-3") << 30 << 50 * mb
                                           << QVariant("0") << 60;
        QTest::newRow("garbage") << QVariant("soon") << QVariant("1.5") << 30 << 50 * mb
                                 << QVariant("a minute") << 60;
    }

    void transferLimits()
    {
        QFETCH(QVariant, timeout);
        QFETCH(QVariant, megabytes);
        QFETCH(int, expectedSeconds);
        QFETCH(qint64, expectedBytes);
        QFETCH(QVariant, scriptLimit);
        QFETCH(int, expectedScriptSeconds);
        // A value is stored only when the row gives one, so the absent row reads missing keys.
        if (scriptLimit.isValid())
            store("ScriptTimeLimit", scriptLimit);
        if (timeout.isValid())
            store("TransferTimeout", timeout);
        if (megabytes.isValid())
            store("MaxResponseMB", megabytes);

        const Settings settings(openStore());
        QCOMPARE(settings.transferTimeoutSeconds(), expectedSeconds);
        QCOMPARE(settings.maxResponseBytes(), expectedBytes);
        QCOMPARE(settings.scriptTimeLimitSeconds(), expectedScriptSeconds);
    }

    // The section as a user writes it in the file by hand.
    void rateLimitsFromTheirOwnSection_data()
    {
        using Intervals = QMap<QString, int>;
        QTest::addColumn<QByteArray>("fileText");
        QTest::addColumn<Intervals>("expected");
        // What the services document for the shipped scripts.
        const Intervals documented{{"musicbrainz.org", 1000}, {"api.deezer.com", 100}, {"itunes.apple.com", 3000},
                                    {"api.acoustid.org", 334}};
        // With no file, the four hosts get their documented intervals.
        QTest::newRow("absent: the services' documented limits") << QByteArray() << documented;
        // Entries in the file replace or add hosts. Zero is kept as a value, spaces around = are
        // allowed, and api.acoustid.org, which is not named, keeps its default.
        QTest::newRow("set, lowered, added")
            << QByteArray("[RateLimits]\nmusicbrainz.org=2500\napi.deezer.com=200\nitunes.apple.com = 0\n"
                          "example.org=50\n")
            << Intervals{{"musicbrainz.org", 2500}, {"api.deezer.com", 200}, {"itunes.apple.com", 0}, {"example.org", 50},
                         {"api.acoustid.org", 334}};
        // Non-numbers, negatives and fractions are dropped, leaving the defaults.
        QTest::newRow("unusable values ignored")
            << QByteArray("[RateLimits]\nmusicbrainz.org=soon\nexample.org=-5\nexample.net=1.5\n") << documented;
        // The same keys in the program's own group are not read as limits.
        QTest::newRow("not inside the program's group")
            << QByteArray("[Vodovev]\nmusicbrainz.org=5000\n") << documented;
    }

    void rateLimitsFromTheirOwnSection()
    {
        using Intervals = QMap<QString, int>;
        QFETCH(QByteArray, fileText);
        QFETCH(Intervals, expected);
        // The text is written raw, as a hand edit would leave it, not through QSettings.
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fileText);
        file.close();

        const Settings settings(openStore());
        QCOMPARE(settings.minimumIntervals(), expected);
        // Both accessors must give the same map.
        QCOMPARE(settings.transferLimits().minimumIntervals, expected);
    }

    void scriptMemoryBudget_data()
    {
        QTest::addColumn<QVariant>("megabytes");
        QTest::addColumn<qint64>("expectedBytes");
        const qint64 mb = 1024 * 1024;
        // 256 MB unless a positive whole number is stored; surrounding spaces are trimmed.
        QTest::newRow("absent") << QVariant() << 256 * mb;
        QTest::newRow("set") << QVariant(" 64 ") << 64 * mb;
        QTest::newRow("zero") << QVariant("0") << 256 * mb;
        QTest::newRow("garbage") << QVariant("lots") << 256 * mb;
    }

    void scriptMemoryBudget()
    {
        QFETCH(QVariant, megabytes);
        QFETCH(qint64, expectedBytes);
        if (megabytes.isValid())
            store("ScriptMemoryMB", megabytes);
        QCOMPARE(Settings(openStore()).scriptMemoryBytes(), expectedBytes);
    }

    void coverSizeForScripts_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("expected");
        // Of the rows, only 250, 1200 and "original" in any letter case are kept, the last read
        // back in lower case; 600 and garbage give the default 500.
        QTest::newRow("absent") << QVariant() << "500";
        QTest::newRow("250") << QVariant("250") << "250";
        QTest::newRow("1200 with spaces") << QVariant(" 1200 ") << "1200";
        QTest::newRow("original, any case") << QVariant("Original") << "original";
        QTest::newRow("a size no service offers") << QVariant("600") << "500";
        QTest::newRow("garbage") << QVariant("huge") << "500";
    }

    void coverSizeForScripts()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        if (stored.isValid())
            store("CoverSize", stored);
        // The map for scripts holds CoverSize and nothing else.
        QCOMPARE(Settings(openStore()).scriptSettings(), (QMap<QString, QString>{{"CoverSize", expected}}));
    }

    // What the Settings dialog writes reads back the same, and the file that
    // now holds the application key is its owner's alone.
    void serviceSettingsRoundTripInAPrivateFile()
    {
        ServiceSettings wanted;
        wanted.acoustIdKey = QStringLiteral("k3y");
        wanted.scriptTimeLimitSeconds = 9;
        wanted.transferTimeoutSeconds = 4;
        wanted.maxResponseMB = 12;
        wanted.minimumIntervals = {{QStringLiteral("musicbrainz.org"), 2000}, {QStringLiteral("example.org"), 0}};
        wanted.coverSize = QStringLiteral("original");
        {
            // This Settings is destroyed at the closing brace, before a second one reads the
            // store.
            Settings settings(openStore());
            settings.writeServiceSettings(wanted);
        }
        ServiceSettings read = Settings(openStore()).serviceSettings();
        // Hosts with a limit of their own by default keep it.
        QCOMPARE(read.minimumIntervals.value(QStringLiteral("api.deezer.com")), 100);
        // The read map also holds the hosts that have defaults, and removing them leaves only what
        // wanted lists. api.deezer.com was checked above to keep 100 although wanted omits it.
        read.minimumIntervals.remove(QStringLiteral("api.deezer.com"));
        read.minimumIntervals.remove(QStringLiteral("itunes.apple.com"));
        read.minimumIntervals.remove(QStringLiteral("api.acoustid.org"));
        QCOMPARE(read, wanted);
        // No read or write bit for group or others may be set on the file that holds acoustIdKey.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        QCOMPARE(QFileInfo(m_file).permissions() & others, QFile::Permissions());
    }

    void handEditedListValueReadsAsText()
    {
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Unquoted, the comma makes QSettings read the value as a string list, yet Settings must
        // still give the file template back as one text.
        file.write("[Vodovev]\nFile=%track%, %title%.mp3\n");
        file.close();
        QCOMPARE(Settings(openStore()).readOptions().fileTemplate,
                 QStringLiteral("%track%, %title%.mp3"));
    }

    void scriptPositionsAreNumberedFromTheTop()
    {
        Settings settings(openStore());
        // A script has no position until one is written; positions are then 1, 2, 3 in list order,
        // as text.
        QCOMPARE(settings.scriptPosition(QStringLiteral("A")), QString());
        settings.writeScriptPositions({"A", "B", "C"});

        Settings reread(openStore());
        QCOMPARE(reread.scriptPosition(QStringLiteral("A")), QStringLiteral("1"));
        QCOMPARE(reread.scriptPosition(QStringLiteral("B")), QStringLiteral("2"));
        QCOMPARE(reread.scriptPosition(QStringLiteral("C")), QStringLiteral("3"));
    }

    // Off switches are kept per script; a script that is not listed at close
    // keeps its switch, one turned on again loses it.
    void scriptsTurnedOffAreRemembered()
    {
        // All three start turned off. The close then lists B, C and Off, with C and Off off. B is
        // listed but not off, so it is on again. A is not listed and keeps its switch, and D was
        // never stored, so it is on.
        Settings(openStore()).writeScriptsTurnedOff({"A", "B", "Off"}, {"A", "B", "Off"});
        Settings(openStore()).writeAtClose({"B", "C", "Off"}, {"C", "Off"}, Settings::defaults());

        const Settings reread(openStore());
        QCOMPARE(QList<bool>({reread.scriptTurnedOff("A"), reread.scriptTurnedOff("B"),
                              reread.scriptTurnedOff("C"), reread.scriptTurnedOff("Off"),
                              reread.scriptTurnedOff("D")}),
                 QList<bool>({true, false, true, true, false}));
        // Off's position comes from the list at close, where it is third.
        QCOMPARE(reread.scriptPosition("Off"), QStringLiteral("3"));
    }

    void optionWinsOverScriptOfTheSameName()
    {
        WizardOptions options = Settings::defaults();
        options.pathTemplate = QStringLiteral("/music/%artist%/");
        // The list includes a script named Path, the key under which the path template is stored.
        Settings(openStore()).writeAtClose({"Other", "Path"}, {}, options);

        // The key keeps the template rather than the script's position 2; Other collides with
        // nothing and holds its position 1.
        QCOMPARE(stored(QStringLiteral("Path")), QStringLiteral("/music/%artist%/"));
        QCOMPARE(stored(QStringLiteral("Other")), QStringLiteral("1"));
    }
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(SettingsTest)
#include "test_settings.moc"
