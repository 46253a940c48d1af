/*
 * Checks FolderScanner::scan against real trees built in a temporary folder. makeTree turns short
 * entry strings into folders, audio files, symbolic links and named pipes, and scanned runs a scan
 * and collects each reported path relative to the root, in the order reported. The data rows fix
 * the visit order, which entries count as audio, and how links and loops are handled. The other
 * tests cover depth, stopping early and unreadable folders.
 */
#include "common/Mp3Fixture.h"
#include "filetable/FolderScanner.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes the files and folders named in `entries` below `root`: a name ending
// in "/" is a folder, "a -> b" a symbolic link, "fifo:x" a named pipe.
void makeTree(const QString &root, const QStringList &entries)
{
    // Entries are made in list order, so a link or file whose folder is named by an entry must
    // come after that entry.
    for (const QString &entry : entries) {
        // The link test comes first, so "a -> b" is a link even when a side would also match
        // another form; the target is passed as written, so "up -> .." points to the link's own
        // parent.
        if (entry.contains(" -> ")) {
            const QStringList parts = entry.split(" -> ");
            QVERIFY(QFile::link(parts.at(1), root + "/" + parts.at(0)));
        } else if (entry.startsWith("fifo:")) {
            // mid(5) drops the "fifo:" prefix, and the pipe is made with owner read and write
            // only.
            QCOMPARE(::mkfifo(QFile::encodeName(root + "/" + entry.mid(5)).constData(), 0600), 0);
        } else if (entry.endsWith("/")) {
            // mkpath also makes missing parents, so "sub1/deeper/" creates sub1 too.
            QVERIFY(QDir(root).mkpath(entry));
        } else {
            QVERIFY(Mp3Fixture::writeAudio(root + "/" + entry, 2));
        }
    }
}

// With the default stopAfter of -1 the count never matches, so the scan runs to the end; with 2
// the visitor returns false on the second path and the scan stops there.
QStringList scanned(const QString &root, int stopAfter = -1)
{
    QStringList found;
    FolderScanner::scan(root + "/", [&](const QString &path) {
        // Relative paths keep the expected lists independent of where the temporary folder lives,
        // and a path reached through a link keeps the link's name.
        found << QDir(root).relativeFilePath(path);
        return int(found.size()) != stopAfter;
    });
    return found;
}

} // namespace

class TestFolderScanner : public QObject
{
    Q_OBJECT

private slots:
    void scanOrder_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("expected");

        // A folder's own files are all reported before any subfolder, and each subfolder is
        // finished, deeper folders included, before the next one in name order.
        QTest::newRow("own files first, then subfolders depth first")
            << QStringList{"sub2/", "sub1/deeper/", "b.mp3", "sub2/x.mp3", "sub1/y.mp3",
                           "sub1/deeper/w.mp3", "sub1/z.mp3", "a.mp3"}
            << QStringList{"a.mp3", "b.mp3", "sub1/y.mp3", "sub1/z.mp3", "sub1/deeper/w.mp3",
                           "sub2/x.mp3"};
        // The order a, b, C shows that names are compared without regard to case; "mp3" without a
        // dot does not count.
        QTest::newRow("any case of .mp3, other endings left out")
            << QStringList{"C.Mp3", "b.MP3", "a.mp3", "d.ogg", "e.mp3.txt", "mp3"}
            << QStringList{"a.mp3", "b.MP3", "C.Mp3"};
        // When two names differ only in case, the upper-case one comes first, for folders as for
        // files.
        QTest::newRow("names equal but for case: upper case first")
            << QStringList{"b.mp3", "B.mp3", "a/", "A/", "a/x.mp3", "A/y.mp3"}
            << QStringList{"B.mp3", "b.mp3", "A/y.mp3", "a/x.mp3"};
        QTest::newRow("hidden entries skipped")
            << QStringList{".hidden/", ".hidden/h.mp3", ".h.mp3", "v.mp3"} << QStringList{"v.mp3"};
        QTest::newRow("folder named like an MP3 is entered, not read")
            << QStringList{"d.mp3/", "d.mp3/inner.mp3"} << QStringList{"d.mp3/inner.mp3"};
        QTest::newRow("pipes and dangling links left out")
            << QStringList{"fifo:pipe.mp3", "gone.mp3 -> missing.mp3", "real.mp3"}
            << QStringList{"real.mp3"};
        // sub/up leads back to the root, which is not walked a second time, so top.mp3 appears
        // once.
        QTest::newRow("link back to the top ends")
            << QStringList{"sub/", "sub/s.mp3", "sub/up -> ..", "top.mp3"}
            << QStringList{"top.mp3", "sub/s.mp3"};
        QTest::newRow("link to itself ends") << QStringList{"self -> self", "a.mp3"}
                                             << QStringList{"a.mp3"};
        // a and b are the same folder; it is reported once, under a, the name that sorts first.
        QTest::newRow("folder reached twice is entered once")
            << QStringList{"b/", "b/x.mp3", "a -> b"} << QStringList{"a/x.mp3"};
        QTest::newRow("empty folders") << QStringList{"e/", "f/g/"} << QStringList{};
    }

    void scanOrder()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, expected);
        // Each row gets a fresh, empty temporary folder.
        QTemporaryDir dir;
        makeTree(dir.path(), entries);
        QCOMPARE(scanned(dir.path()), expected);
    }

    void deepTreeIsWalkedToTheBottom()
    {
        QTemporaryDir dir;
        QString deep = "d";
        // One "d" plus 399 more "/d" gives 400 nested folders and a relative path of 799
        // characters.
        for (int level = 1; level < 400; ++level)
            deep += "/d";
        makeTree(dir.path(), {deep + "/", deep + "/bottom.mp3"});
        QCOMPARE(scanned(dir.path()), QStringList{deep + "/bottom.mp3"});
    }

    void visitorAndCancelStopTheScan()
    {
        QTemporaryDir dir;
        makeTree(dir.path(), {"a.mp3", "b.mp3", "s/", "s/c.mp3"});
        QCOMPARE(scanned(dir.path(), 2), (QStringList{"a.mp3", "b.mp3"}));

        // The visitor sets the flag but returns true, so only the flag can stop the scan; exactly
        // one path is expected, so the flag is checked before the next path is reported.
        std::atomic_bool cancelled = false;
        QStringList found;
        // The root is given here without a trailing separator.
        FolderScanner::scan(dir.path(), [&](const QString &path) {
            found << path;
            cancelled = true;
            return true;
        }, &cancelled);
        QCOMPARE(found.size(), 1);
    }

    void missingOrUnreadableFolderContributesNothing()
    {
        QTemporaryDir dir;
        // A missing root gives an empty list rather than a failure.
        QCOMPARE(scanned(dir.filePath("missing")), QStringList{});
        // Permission bits do not keep root from listing a folder, so the locked case could not
        // fail.
        if (::geteuid() == 0)
            QSKIP("root lists every folder");
        makeTree(dir.path(), {"a.mp3", "locked/", "locked/l.mp3", "open/", "open/o.mp3"});
        // With write permission only, the folder can be neither listed nor entered.
        QVERIFY(QFile::setPermissions(dir.filePath("locked"), QFile::WriteOwner));
        const QStringList found = scanned(dir.path());
        // Permissions are restored before the comparison so that QTemporaryDir can still remove
        // the folder even if QCOMPARE fails and returns early.
        QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(found, (QStringList{"a.mp3", "open/o.mp3"}));
    }
};

QTEST_GUILESS_MAIN(TestFolderScanner)
#include "test_folder_scanner.moc"
