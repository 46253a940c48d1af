#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

// Decodes an MP3 file to 16-bit signed mono samples (stereo mixed down)
// with libmpg123, the Debian-packaged decoder many players use. One decoder
// per file.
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
    // The whole file's length in sample frames, from a scan of its frames
    // (exact, also for files without a Xing header).
    int64_t lengthInFrames();

    // Hands samples to `sink` piece by piece until the file ends,
    // `maxFrames` frames were handed over, or `sink` returns false.
    using Sink = std::function<bool(const int16_t *samples, int frames)>;
    void decode(int64_t maxFrames, const Sink &sink);

private:
    struct HandleDeleter
    {
        void operator()(struct mpg123_handle_struct *handle) const;
    };
    struct FileCloser
    {
        void operator()(std::FILE *file) const;
    };
    // Declared before the decoder, so the decoder is closed first.
    std::unique_ptr<std::FILE, FileCloser> m_file;
    std::unique_ptr<struct mpg123_handle_struct, HandleDeleter> m_handle;
    int m_rate = 0;
};
