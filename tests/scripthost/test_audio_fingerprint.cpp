// Acoustic fingerprints of MP3 files against what fpcalc (Chromaprint's own
// tool) computes for the same files, and the script-visible helpers.

#include "CScriptFunction.h"
#include "scripthost/CScript.h"
#include "scripthost/audio/AudioFingerprint.h"
#include "vbscript/Coerce.h"
#include "vbscript/Engine.h"
#include "common/TestTune.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <cmath>

#include <sys/stat.h>

namespace {

// duration stays at -1 unless a DURATION= line is read. raw holds the FINGERPRINT= numbers in the
// order printed.
struct FpcalcOutput
{
    int duration = -1;
    std::vector<uint32_t> raw;
};

// Runs fpcalc with -raw on the file and waits up to a minute. It then reads only standard output,
// line by line; the exit status is not checked. mid(9) and mid(12) skip the "DURATION=" and
// "FINGERPRINT=" prefixes, so "FINGERPRINT=12,34" gives {12, 34}. No fingerprint at all aborts the
// whole run, printing fpcalc's error output.
FpcalcOutput fpcalcRaw(const QString &path)
{
    QProcess fpcalc;
    fpcalc.start("fpcalc", {"-raw", path});
    // fpcalc exits with an error after printing its result when the last
    // frame ends early ("Error decoding audio frame (End of file)").
    if (!fpcalc.waitForFinished(60000))
        qFatal("fpcalc did not finish");
    FpcalcOutput result;
    for (const QByteArray &line : fpcalc.readAllStandardOutput().split('\n')) {
        if (line.startsWith("DURATION="))
            result.duration = line.mid(9).toInt();
        if (line.startsWith("FINGERPRINT=")) {
            for (const QByteArray &number : line.mid(12).split(','))
                result.raw.push_back(number.toUInt());
        }
    }
    if (result.raw.empty())
        qFatal("fpcalc printed no fingerprint: %s", fpcalc.readAllStandardError().constData());
    return result;
}

// Share of differing bits, over the length both fingerprints have.
double differingBits(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b)
{
    // Compares only the common prefix, at 32 bits per item. For example, two items differing in 3
    // bits in total give 3/64, about 4.7%. An empty side yields 1.0, so the under-2% check then
    // fails.
    const size_t n = std::min(a.size(), b.size());
    size_t differing = 0;
    for (size_t i = 0; i < n; ++i)
        differing += size_t(std::popcount(a[i] ^ b[i]));
    return n ? double(differing) / double(n * 32) : 1.0;
}


// Reads this process's memory map, as Linux exposes it, and reports whether a mapping with the
// library's name is present. An unreadable map aborts the run.
bool chromaprintIsMapped()
{
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains("libchromaprint");
}

} // namespace

// Slots run in declaration order, which is why the on-demand check is listed first. m_dir holds
// every generated MP3 for the whole run and is removed with the object.
class TestAudioFingerprint : public QObject
{
    Q_OBJECT

private slots:
    // Runs first, while nothing has asked for a fingerprint yet.
    void loadsChromaprintOnlyWhenAFingerprintIsAsked();
    void matchesFpcalc_data();
    void matchesFpcalc();
    void scriptsGetFingerprintAndDuration();
    void undecodableFileRaisesAClearError();
    void onlyRegularFilesAreRead();

private:
    QTemporaryDir m_dir;
};

void TestAudioFingerprint::loadsChromaprintOnlyWhenAFingerprintIsAsked()
{
    QVERIFY2(!chromaprintIsMapped(), "Chromaprint (and FFmpeg behind it) is loaded before any fingerprint");
    const QString mp3 = encodeMp3(m_dir, "on-demand", 44100, 1, 15, {"-b", "64"});
    QVERIFY(!AudioFingerprint::of(mp3).fingerprint.isEmpty());
    // The first fingerprint is what brings the library into the process.
    QVERIFY(chromaprintIsMapped());
}

void TestAudioFingerprint::matchesFpcalc_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QStringList>("lameOptions");

    // The rows vary sample rate, channel count, and fixed (-b) against variable (-V) LAME bitrate.
    // The first row runs past the two minutes the fingerprint covers.
    QTest::newRow("stereo 44.1 kHz CBR, longer than the two minutes taken")
        << 44100 << 2 << 125 << QStringList{"-b", "128"};
    QTest::newRow("mono 22.05 kHz") << 22050 << 1 << 25 << QStringList{"-b", "64"};
    QTest::newRow("stereo 48 kHz VBR") << 48000 << 2 << 40 << QStringList{"-V", "4"};
}

void TestAudioFingerprint::matchesFpcalc()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, seconds);
    QFETCH(QStringList, lameOptions);

    const QString mp3 = encodeMp3(m_dir, QTest::currentDataTag(), rate, channels, seconds, lameOptions);
    const AudioFingerprint ours = AudioFingerprint::of(mp3);
    const FpcalcOutput reference = fpcalcRaw(mp3);

    // Duration must match fpcalc exactly. The item count may differ by up to 2, and under 2% of
    // the shared bits may differ.
    QCOMPARE(ours.durationSeconds, reference.duration);
    QVERIFY(!ours.fingerprint.isEmpty());
    QVERIFY2(std::abs(int(ours.raw.size()) - int(reference.raw.size())) <= 2,
             qPrintable(QString("%1 against %2 items").arg(ours.raw.size()).arg(reference.raw.size())));
    const double differing = differingBits(ours.raw, reference.raw);
    QVERIFY2(differing < 0.02, qPrintable(QString("%1% of the bits differ").arg(differing * 100)));
}

void TestAudioFingerprint::scriptsGetFingerprintAndDuration()
{
    const QString mp3 = encodeMp3(m_dir, "script", 44100, 2, 30, {"-b", "128"});
    const AudioFingerprint direct = AudioFingerprint::of(mp3);
    vbs::ErrorInfo error;
    // One script line joins Duration, Fingerprint and CScript.Duration with "|". The expected text
    // repeats the direct call's duration at both ends, so the global function and the CScript
    // method must agree with each other and with AudioFingerprint.
    const QString answer = runCScriptFunction(QString("F = Duration(\"%1\") & \"|\" & Fingerprint(\"%1\") & \"|\" & "
                                             "CScript.Duration(\"%1\")").arg(mp3), &error);
    QCOMPARE(error.number, 0);
    QCOMPARE(answer, QString("%1|%2|%1").arg(direct.durationSeconds).arg(direct.fingerprint));
    QCOMPARE(direct.durationSeconds, 30);
    QVERIFY(direct.fingerprint.startsWith("AQA")); // Chromaprint's compressed form, version byte first
}

// A file of plain text named like an MP3 makes both functions raise error 5 with the file named in
// the description. A missing file also raises 5, with a description starting "Cannot decode".
void TestAudioFingerprint::undecodableFileRaisesAClearError()
{
    const QString text = m_dir.filePath("notes.mp3");
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("These are not MPEG frames.\n").repeated(100));
    file.close();

    for (const QString &call : {"Fingerprint", "Duration"}) {
        vbs::ErrorInfo error;
        runCScriptFunction(QString("F = %1(\"%2\")").arg(call, text), &error);
        QCOMPARE(error.number, 5);
        QVERIFY2(error.description.contains("notes.mp3"), qPrintable(error.description));
        runCScriptFunction(QString("F = %1(\"%2\")").arg(call, m_dir.filePath("missing.mp3")), &error);
        QCOMPARE(error.number, 5);
        QVERIFY2(error.description.startsWith("Cannot decode"), qPrintable(error.description));
    }
}

// A FIFO named like an MP3 (nothing ever writes to it) or a folder is
// refused at once, with the reason, instead of blocking the script.
void TestAudioFingerprint::onlyRegularFilesAreRead()
{
    // mkfifo must return 0 for the test to go on. Each of the four path and call pairs must raise
    // 5 and give the reason.
    const QString fifo = m_dir.filePath("pipe.mp3");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = m_dir.filePath("folder.mp3");
    QVERIFY(QDir().mkdir(folder));
    for (const QString &path : {fifo, folder}) {
        for (const QString &call : {"Fingerprint", "Duration"}) {
            vbs::ErrorInfo error;
            runCScriptFunction(QString("F = %1(\"%2\")").arg(call, path), &error);
            QCOMPARE(error.number, 5);
            QVERIFY2(error.description.contains("not a regular file"), qPrintable(error.description));
        }
    }
}

QTEST_GUILESS_MAIN(TestAudioFingerprint)
#include "test_audio_fingerprint.moc"
