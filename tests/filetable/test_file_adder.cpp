#include <QTest>
class TestXfile_adder : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestXfile_adder)
#include "test_file_adder.moc"
