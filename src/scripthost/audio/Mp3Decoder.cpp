#include "scripthost/audio/Mp3Decoder.h"

#include "scripthost/audio/AudioFingerprint.h"

#include <QFile>

#include <mpg123.h>

#include <algorithm>
#include <vector>

namespace {

[[noreturn]] void fail(const QString &path, const QString &why)
{
    throw AudioFingerprint::Error{QStringLiteral("Cannot decode \"%1\": %2").arg(path, why)};
}

} // namespace

Mp3Decoder::Mp3Decoder(const QString &path)
{
    int error = MPG123_OK;
    m_handle = mpg123_new(nullptr, &error);
    if (!m_handle)
        fail(path, QString::fromUtf8(mpg123_plain_strerror(error)));
    mpg123_param(m_handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Every rate and channel count the file has, always as 16-bit samples.
    mpg123_format_none(m_handle);
    const long *rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(m_handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    if (mpg123_open(m_handle, QFile::encodeName(path).constData()) != MPG123_OK)
        fail(path, QString::fromUtf8(mpg123_strerror(m_handle)));
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(m_handle, &rate, &channels, &encoding) != MPG123_OK)
        fail(path, QStringLiteral("no MPEG audio found"));
    m_rate = int(rate);
    m_channels = channels;
}

Mp3Decoder::~Mp3Decoder()
{
    if (m_handle) {
        mpg123_close(m_handle);
        mpg123_delete(m_handle);
    }
}

int64_t Mp3Decoder::lengthInFrames()
{
    mpg123_scan(m_handle);
    const off_t length = mpg123_length(m_handle);
    mpg123_seek(m_handle, 0, SEEK_SET);
    return length > 0 ? int64_t(length) : 0;
}

void Mp3Decoder::decode(int64_t maxFrames, const Sink &sink)
{
    std::vector<unsigned char> buffer(mpg123_outblock(m_handle));
    int64_t handed = 0;
    while (handed < maxFrames) {
        size_t bytes = 0;
        const int result = mpg123_read(m_handle, buffer.data(), buffer.size(), &bytes);
        const int frames = int(std::min<int64_t>(int64_t(bytes / sizeof(int16_t) / size_t(m_channels)),
                                                 maxFrames - handed));
        if (frames > 0) {
            if (!sink(reinterpret_cast<const int16_t *>(buffer.data()), frames))
                return;
            handed += frames;
        }
        if (result == MPG123_NEW_FORMAT)
            continue; // the format is fixed above; the first read announces it
        if (result != MPG123_OK)
            return;   // MPG123_DONE at the end; a damaged tail ends decoding too
    }
}
