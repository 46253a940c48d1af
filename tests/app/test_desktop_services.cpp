#include "platform/SystemDesktopServices.h"

#include <QTest>

// Only web pages are opened as addresses; anything else is a local path, so a
// text from a script or a tag can never start some other URL handler.
class DesktopServicesTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyWebAddressesAreOpenedAsAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QUrl>("expected");
        QTest::newRow("https") << "https://example.org/scripts?a=1"
                               << QUrl("https://example.org/scripts?a=1");
        QTest::newRow("http upper case") << "HTTP://example.org/" << QUrl("http://example.org/");
        QTest::newRow("folder") << "/home/me/Music/Abba/"
                                << QUrl::fromLocalFile("/home/me/Music/Abba/");
        QTest::newRow("file with hash") << "/tmp/a #1.mp3" << QUrl::fromLocalFile("/tmp/a #1.mp3");
        QTest::newRow("other scheme") << "smb://host/share" << QUrl::fromLocalFile("smb://host/share");
        QTest::newRow("script") << "javascript:alert(1)" << QUrl::fromLocalFile("javascript:alert(1)");
    }

    void onlyWebAddressesAreOpenedAsAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QUrl, expected);
        const QUrl url = SystemDesktopServices::urlFor(text);
        QCOMPARE(url, expected);
        QVERIFY(url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")
                || url.isLocalFile());
    }
};

QTEST_GUILESS_MAIN(DesktopServicesTest)
#include "test_desktop_services.moc"
