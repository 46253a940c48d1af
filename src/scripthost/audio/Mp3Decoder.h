#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// Decodes an MP3 file to 16-bit signed samples with libmpg123 (the
// Debian-packaged decoder many players use). One decoder per file.
class Mp3Decoder
{
public:
    // Throws AudioFingerprint::Error when the file cannot be opened or its
    // format read.
    explicit Mp3Decoder(const QString &path);
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder &) = delete;
    Mp3Decoder &operator=(const Mp3Decoder &) = delete;

    int sampleRate() const { return m_rate; }
    int channels() const { return m_channels; }
    // The whole file's length in sample frames, from a scan of its frames
    // (exact, also for files without a Xing header).
    int64_t lengthInFrames();

    // Hands interleaved samples to `sink` piece by piece until the file ends,
    // `maxFrames` frames were handed over, or `sink` returns false.
    using Sink = std::function<bool(const int16_t *samples, int frames)>;
    void decode(int64_t maxFrames, const Sink &sink);

private:
    struct mpg123_handle_struct *m_handle = nullptr;
    int m_rate = 0;
    int m_channels = 0;
};
