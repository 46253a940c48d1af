#include <QTest>
class TestXalbum_art_files : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestXalbum_art_files)
#include "test_album_art_files.moc"
