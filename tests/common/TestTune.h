#pragma once

// MP3 files with sound in them, for tests that listen to the audio (acoustic
// fingerprints): a generated tune encoded by lame.

#include <QDataStream>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>

// A WAV file of a little tune: notes with overtones, changing every 300 ms,
// so that the fingerprint has something to describe.
inline void writeTune(const QString &path, int rate, int channels, int seconds)
{
    const int frames = rate * seconds;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 dataBytes = quint32(frames * channels * 2);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(channels) << quint32(rate) << quint32(rate * channels * 2)
        << quint16(channels * 2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    static const int scale[] = {0, 2, 4, 5, 7, 9, 11, 12, 7, 4};
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const int note = scale[(i / (rate * 3 / 10) * 7) % 10];
        const double f = 220.0 * std::pow(2.0, note / 12.0);
        const double v = 0.5 * std::sin(2 * M_PI * f * t) + 0.25 * std::sin(4 * M_PI * f * t)
                         + 0.12 * std::sin(6 * M_PI * f * t) * std::sin(2 * M_PI * 0.5 * t);
        for (int c = 0; c < channels; ++c)
            out << qint16(std::lround(v * (c == 0 ? 12000 : 10000)));
    }
}

inline QString encodeMp3(const QTemporaryDir &dir, const QString &name, int rate, int channels, int seconds,
                  const QStringList &lameOptions)
{
    const QString wav = dir.filePath(name + ".wav");
    const QString mp3 = dir.filePath(name + ".mp3");
    writeTune(wav, rate, channels, seconds);
    QProcess lame;
    lame.start("lame", QStringList{"--quiet"} + lameOptions + QStringList{wav, mp3});
    if (!lame.waitForFinished(60000) || lame.exitCode() != 0)
        qFatal("lame failed: %s", lame.readAllStandardError().constData());
    return mp3;
}
