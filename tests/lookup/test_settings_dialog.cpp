// "Settings..." on page 2 in the real window: the dialog shows the stored
// settings, keeps the key out of sight, refuses what it cannot use, writes
// the same settings file (readable by its owner only) and the lookup uses
// the new values at once.

#include "LookupWindowFixture.h"

#include "app/ServiceSettings.h"
#include "scripthost/http/HttpClient.h"
#include "ui/SettingsDialog.h"
#include "ui/pages/ScriptsPage.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

class SettingsDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void storesTheSettingsAndTheLookupUsesThem();
    void intervalsAreReadLineByLine_data();
    void intervalsAreReadLineByLine();
};

void SettingsDialogTest::storesTheSettingsAndTheLookupUsesThem()
{
    // The settings file stores an old key and a 60 s limit but no cover size. The 500 checked
    // below is therefore the dialog's value when none is stored.
    LookupWindowFixture f("[Vodovev]\nAcoustIdClientKey=old-key\nScriptTimeLimit=60\n");
    // Probe loops forever when its second argument is "slow". Otherwise it returns the AcoustID
    // client key and the CoverSize setting, so page 3 shows which values a lookup saw.
    f.writeScript("Probe", "Function GetTagInfo(p, a, b, t)\n"
                           "  If a = \"slow\" Then\n    Do\n    Loop\n  End If\n"
                           "  GetTagInfo = Array(True, ClientKey(\"AcoustID\"), Setting(\"CoverSize\"), \"T\", \"1\", \"\", \"\")\n"
                           "End Function\n");
    f.addFile("a.mp3");
    f.addFile("b.mp3", {"slow", "", "", "", "", ""});
    f.goTo(2);

    f.window->scriptsPage->cmdSettings->click();
    auto *dialog = f.window->findChild<SettingsDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->acoustIdKey->text(), QStringLiteral("old-key"));
    // PasswordEchoOnEdit hides the stored key except while the user is typing in the field.
    QCOMPARE(dialog->acoustIdKey->echoMode(), QLineEdit::PasswordEchoOnEdit);
    QCOMPARE(dialog->coverSize->currentData().toString(), QStringLiteral("500"));

    dialog->acoustIdKey->setText("new-key");
    dialog->scriptTimeLimit->setValue(1);
    dialog->transferTimeout->setValue(7);
    dialog->maxResponse->setValue(3);
    dialog->coverSize->setCurrentIndex(dialog->coverSize->findData("1200"));
    dialog->intervals->setPlainText("musicbrainz.org = 1000\nexample.org is slow");
    dialog->accept();
    QVERIFY(dialog->isVisible()); // a line it cannot read: said, and nothing kept
    QVERIFY(dialog->problem->text().contains("Line 2"));
    QCOMPARE(f.settings.clientKeys().value("AcoustID"), QStringLiteral("old-key"));

    dialog->intervals->setPlainText("musicbrainz.org = 1000\nexample.org = 250\n");
    dialog->accept();
    // QTRY keeps running the event loop until the dialog is no longer found as a child of the
    // window.
    QTRY_VERIFY(!f.window->findChild<SettingsDialog *>());

    QSettings stored(f.dir.filePath("settings.ini"), QSettings::IniFormat);
    QCOMPARE(stored.value("Vodovev/AcoustIdClientKey").toString(), QStringLiteral("new-key"));
    QCOMPARE(stored.value("Vodovev/CoverSize").toString(), QStringLiteral("1200"));
    QCOMPARE(stored.value("Vodovev/ScriptTimeLimit").toString(), QStringLiteral("1"));
    QCOMPARE(stored.value("Vodovev/TransferTimeout").toString(), QStringLiteral("7"));
    QCOMPARE(stored.value("Vodovev/MaxResponseMB").toString(), QStringLiteral("3"));
    QCOMPARE(stored.value("RateLimits/example.org").toString(), QStringLiteral("250"));
    // None of the group or other read and write bits may be set on settings.ini.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    QCOMPARE(QFileInfo(f.dir.filePath("settings.ini")).permissions() & others, QFile::Permissions());

    // Used from now on: the transfers, the scripts' key and size, the time limit.
    const HttpSettings limits = f.actions->engine().client().settings();
    QCOMPARE(limits.timeoutSeconds, 7);
    // MaxResponseMB is stored in megabytes. The client applies it as bytes: 3 * 1024 * 1024 =
    // 3145728.
    QCOMPARE(limits.maxResponseBytes, qint64(3) * 1024 * 1024);
    QCOMPARE(limits.minimumIntervals.value("example.org"), 250);
    f.goTo(3);
    // The Probe result on page 3 shows the new key and cover size without a restart.
    QTRY_COMPARE(f.box(1), QStringLiteral("new-key"));
    QCOMPARE(f.box(2), QStringLiteral("1200"));
    f.pickFile(1);
    // b.mp3 makes Probe loop, and the new 1 s limit stops it. The 10 s wait leaves room for the
    // stop and the status message.
    QTRY_VERIFY_WITH_TIMEOUT(f.status().contains("Probe took longer than 1 s and was stopped."), 10000);
}

void SettingsDialogTest::intervalsAreReadLineByLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("musicbrainz");
    QTest::addColumn<QString>("error");
    // Spaces around host and number are dropped, the host is matched as lower case, and blank
    // lines are skipped.
    QTest::newRow("spaces and case") << "  MusicBrainz.org=  1500 \n\n" << 1500 << "";
    QTest::newRow("no number") << "musicbrainz.org = soon" << 0 << "Line 1";
    QTest::newRow("negative") << "a.org = 1\nmusicbrainz.org = -5" << 0 << "Line 2";
    QTest::newRow("no host") << " = 100" << 0 << "Line 1";
}

void SettingsDialogTest::intervalsAreReadLineByLine()
{
    QFETCH(QString, text);
    QFETCH(int, musicbrainz);
    QFETCH(QString, error);
    QString problem;
    const QMap<QString, int> intervals = ServiceSettings::parseIntervals(text, &problem);
    QCOMPARE(intervals.value("musicbrainz.org"), musicbrainz);
    if (error.isEmpty())
        QVERIFY(problem.isEmpty());
    else
        QVERIFY2(problem.startsWith(error), qPrintable(problem));
    // What is shown reads back as it was.
    if (error.isEmpty())
        QCOMPARE(ServiceSettings::parseIntervals(ServiceSettings::intervalsText(intervals), nullptr), intervals);
}

QTEST_MAIN(SettingsDialogTest)
#include "test_settings_dialog.moc"
