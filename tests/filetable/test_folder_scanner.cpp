#include <QTest>
class TestFolderScanner : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestFolderScanner)
#include "test_folder_scanner.moc"
