// Fingerprints N copies of one 4-minute MP3 (default 100; the first argument
// changes it) with the program's own decoder and Chromaprint, then with
// fpcalc started once per file as a script would have to, and prints both
// times and their ratio.
//
//   bench_fingerprint [files]

#include "common/TestTune.h"
#include "scripthost/audio/AudioFingerprint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

qint64 fingerprintInProcess(const QStringList &files)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString &file : files) {
        if (AudioFingerprint::of(file).fingerprint.isEmpty())
            qFatal("no fingerprint for %s", qPrintable(file));
    }
    return timer.elapsed();
}

qint64 fingerprintWithFpcalc(const QStringList &files)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString &file : files) {
        QProcess fpcalc;
        fpcalc.start(QStringLiteral("fpcalc"), {file});
        // fpcalc may exit with an error after printing its result when the
        // last frame ends early; the printed fingerprint is what counts.
        if (!fpcalc.waitForFinished(120000) || !fpcalc.readAllStandardOutput().contains("FINGERPRINT="))
            qFatal("fpcalc gave no fingerprint for %s", qPrintable(file));
    }
    return timer.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 100;
    if (count < 1) {
        std::fprintf(stderr, "usage: bench_fingerprint [files, at least 1]\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString original = encodeMp3(dir, QStringLiteral("tune"), 44100, 2, 240, {"-b", "192"});
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString copy = dir.filePath(QStringLiteral("copy%1.mp3").arg(i));
        if (!QFile::copy(original, copy))
            qFatal("cannot copy the MP3");
        files.append(copy);
    }
    std::printf("%d files of 4 minutes (%lld KB each)\n", count, QFile(original).size() / 1024);
    const qint64 ownMs = fingerprintInProcess(files);
    std::printf("in-process (mpg123 + Chromaprint): %lld ms, %.1f ms per file\n", ownMs, double(ownMs) / count);
    const qint64 fpcalcMs = fingerprintWithFpcalc(files);
    std::printf("fpcalc per file:                   %lld ms, %.1f ms per file\n", fpcalcMs,
                double(fpcalcMs) / count);
    std::printf("fpcalc time / in-process time: %.2f\n", ownMs > 0 ? double(fpcalcMs) / ownMs : 0.0);
    return 0;
}
