/*
 * Checks how ScriptFileText reads and writes script text files: each byte maps to one character of
 * a single-byte code page, both ways, with line endings and NUL bytes left as they are. Characters
 * outside the page are written as '?', and reading a missing file creates it empty. Failures
 * surface as vbs::ScriptError numbers, which errorOf turns into plain integers. init gives each
 * test, and each data row, a fresh temporary folder, so no files carry over between them.
 */
#include "scripthost/text/ScriptFileText.h"
#include "vbscript/ScriptError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/stat.h>

namespace {

// An unopenable file yields "<unreadable>" so that a comparison fails visibly instead of matching
// an expected empty content.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Truncate makes the new bytes replace any longer content. The write must take every byte.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The error number a call raises, 0 when it succeeds.
int errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const vbs::ScriptError &error) {
        return error.number();
    }
    return 0;
}

} // namespace

class TestCScriptFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readsBytesAsCodePageText_data();
    void readsBytesAsCodePageText();
    void readingMissingFileCreatesItEmpty();
    void writesCodePageBytes_data();
    void writesCodePageBytes();
    void shortTextReplacesLongerFile();
    void failures_data();
    void failures();
    void readOnlyFileIsNotReplaced();
    void backslashSeparatesFolders();
    void writingThroughLinkKeepsLink();

private:
    // Held by pointer so init can replace it. Replacing it destroys the previous folder along with
    // its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestCScriptFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestCScriptFiles::readsBytesAsCodePageText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty file") << QByteArray() << "";
    QTest::newRow("line endings unchanged") << QByteArray("a\r\nb\nc\r") << "a\r\nb\nc\r";
    QTest::newRow("western letters") << QByteArray("Bj\xF6rk \xC9") << "Björk É";
    QTest::newRow("high codes") << QByteArray("\x80\x85\x8A\x9F") << "€…ŠŸ";
    // The three UTF-8 byte-order-mark bytes are read as three ordinary characters, not skipped.
    QTest::newRow("no byte-order mark") << QByteArray("\xEF\xBB\xBFx") << "ï»¿x";
    // The explicit length 3 keeps the NUL and the byte after it, which a plain literal would cut
    // off.
    QTest::newRow("nul bytes kept") << QByteArray("a\0b", 3) << QString::fromUtf16(u"a\0b", 3);
}

void TestCScriptFiles::readsBytesAsCodePageText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    writeBytes(path("page.txt"), bytes);
    QCOMPARE(ScriptFileText::read(path("page.txt")), expected);
}

// The read returns empty text and leaves a 0-byte file behind.
void TestCScriptFiles::readingMissingFileCreatesItEmpty()
{
    const QString missing = path("new.txt");
    QCOMPARE(ScriptFileText::read(missing), QString());
    QVERIFY(QFile::exists(missing));
    QCOMPARE(QFileInfo(missing).size(), 0);
}

void TestCScriptFiles::writesCodePageBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty text") << "" << QByteArray();
    QTest::newRow("line endings unchanged") << "a\r\nb\n" << QByteArray("a\r\nb\n");
    QTest::newRow("code page characters") << "€ Björk" << QByteArray("\x80 Bj\xF6rk");
    QTest::newRow("substitute for the rest") << "日本 x" << QByteArray("?? x");
}

void TestCScriptFiles::writesCodePageBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    ScriptFileText::write(path("out.txt"), text);
    QCOMPARE(contentOf(path("out.txt")), expected);
}

// Rewriting shortens the file fully, and writing empty text leaves 0 bytes. Afterwards the folder
// holds only out.txt, so no second file is left next to it.
void TestCScriptFiles::shortTextReplacesLongerFile()
{
    writeBytes(path("out.txt"), QByteArray(5000, 'x'));
    ScriptFileText::write(path("out.txt"), "short");
    QCOMPARE(contentOf(path("out.txt")), QByteArray("short"));
    ScriptFileText::write(path("out.txt"), QString());
    QCOMPARE(QFileInfo(path("out.txt")).size(), 0);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"out.txt"});
}

void TestCScriptFiles::failures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    // 76 means the folder on the way does not exist. 75 covers an empty name and names of a
    // folder, a device or a pipe. Reading and writing must raise the same number.
    QTest::newRow("missing folder") << "no/such/folder/a.txt" << 76;
    QTest::newRow("folder name") << "sub" << 75;
    QTest::newRow("empty name") << "" << 75;
    QTest::newRow("device") << "/dev/null" << 75;
    QTest::newRow("pipe") << "fifo" << 75;
}

void TestCScriptFiles::failures()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    QVERIFY(QDir(m_dir->path()).mkdir("sub"));
    QCOMPARE(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    // Empty and absolute names are used as given; the rest are joined to the temporary folder.
    const QString target = name.isEmpty() || name.startsWith('/') ? name : path(name);
    QCOMPARE(errorOf([&] { ScriptFileText::read(target); }), error);
    QCOMPARE(errorOf([&] { ScriptFileText::write(target, "x"); }), error);
    // Neither call created anything: no "no" folder, "sub" is still a folder, and the device is
    // untouched.
    QVERIFY(!QFile::exists(path("no")));
    QVERIFY(QFileInfo(path("sub")).isDir());
    QVERIFY(!QFileInfo("/dev/null").isFile()); // still the device, not replaced by a file
}

void TestCScriptFiles::readOnlyFileIsNotReplaced()
{
    const QString file = path("locked.txt");
    writeBytes(file, "old content");
    // Owner and group may read but not write, so writing raises 70 and the old content stays.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
    QCOMPARE(errorOf([&] { ScriptFileText::write(file, "new"); }), 70);
    QCOMPARE(contentOf(file), QByteArray("old content"));
    // Reading a read-only file works.
    QCOMPARE(ScriptFileText::read(file), QStringLiteral("old content"));
}

// What a script written for Windows does with AppPath & "\cache\x.txt".
void TestCScriptFiles::backslashSeparatesFolders()
{
    QVERIFY(QDir(m_dir->path()).mkdir("cache"));
    // Backslashes in the path count as folder separators for both writing and reading.
    ScriptFileText::write(m_dir->path() + "\\cache\\x.txt", "kept");
    QCOMPARE(contentOf(path("cache/x.txt")), QByteArray("kept"));
    QCOMPARE(ScriptFileText::read(m_dir->path() + "\\cache\\x.txt"), QStringLiteral("kept"));
}

// A linked file is written where the link points; the link stays a link.
void TestCScriptFiles::writingThroughLinkKeepsLink()
{
    writeBytes(path("target.txt"), "old");
    QVERIFY(QFile::link(path("target.txt"), path("link.txt")));
    ScriptFileText::write(path("link.txt"), "new");
    // The write must not replace the link with a regular file.
    QVERIFY(QFileInfo(path("link.txt")).isSymLink());
    QCOMPARE(contentOf(path("target.txt")), QByteArray("new"));
}

QTEST_GUILESS_MAIN(TestCScriptFiles)
#include "test_cscript_files.moc"
