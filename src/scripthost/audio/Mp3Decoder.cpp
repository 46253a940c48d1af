#include "scripthost/audio/Mp3Decoder.h"

#include "scripthost/audio/AudioFingerprint.h"

#include <QFile>

#include <mpg123.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

[[noreturn]] void fail(const QString &path, const QString &why)
{
    throw AudioFingerprint::Error{QStringLiteral("Cannot decode \"%1\": %2").arg(path, why)};
}

// libmpg123 reads a file with two small reads per frame; through stdio's
// buffer that becomes one read per 64 KB.
ssize_t readBuffered(void *file, void *into, size_t bytes)
{
    const size_t got = std::fread(into, 1, bytes, static_cast<std::FILE *>(file));
    return got == 0 && std::ferror(static_cast<std::FILE *>(file)) ? -1 : ssize_t(got);
}

off_t seekBuffered(void *file, off_t offset, int whence)
{
    if (fseeko(static_cast<std::FILE *>(file), offset, whence) != 0)
        return -1;
    return ftello(static_cast<std::FILE *>(file));
}

// Opens a regular file for reading. Opening does not wait (a FIFO without a
// writer would block the open itself, and no stop reaches a blocked call);
// what is no regular file (FIFO, device, folder) is refused.
std::FILE *openRegularFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fail(path, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        fail(path, QStringLiteral("not a regular file"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE *file = ::fdopen(fd, "rb");
    if (!file) {
        const int error = errno;
        ::close(fd);
        fail(path, QString::fromLocal8Bit(std::strerror(error)));
    }
    return file;
}

} // namespace

void Mp3Decoder::HandleDeleter::operator()(mpg123_handle_struct *handle) const
{
    mpg123_close(handle);
    mpg123_delete(handle);
}

void Mp3Decoder::FileCloser::operator()(std::FILE *file) const
{
    std::fclose(file);
}

Mp3Decoder::Mp3Decoder(const QString &path)
{
    m_file.reset(openRegularFile(path));
    std::setvbuf(m_file.get(), nullptr, _IOFBF, 64 * 1024);

    int error = MPG123_OK;
    m_handle.reset(mpg123_new(nullptr, &error));
    if (!m_handle)
        fail(path, QString::fromUtf8(mpg123_plain_strerror(error)));
    // Stereo is mixed to mono before synthesis: half the decoding work, and
    // Chromaprint fingerprints the mono mix anyway.
    mpg123_param(m_handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_MONO_MIX, 0);
    // Every rate the file has, always as 16-bit mono samples.
    mpg123_format_none(m_handle.get());
    const long *rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(m_handle.get(), rates[i], MPG123_MONO, MPG123_ENC_SIGNED_16);

    mpg123_replace_reader_handle(m_handle.get(), readBuffered, seekBuffered, nullptr);
    if (mpg123_open_handle(m_handle.get(), m_file.get()) != MPG123_OK)
        fail(path, QString::fromUtf8(mpg123_strerror(m_handle.get())));
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(m_handle.get(), &rate, &channels, &encoding) != MPG123_OK)
        fail(path, QStringLiteral("no MPEG audio found"));
    m_rate = int(rate);
}

Mp3Decoder::~Mp3Decoder() = default;

int64_t Mp3Decoder::lengthInFrames()
{
    mpg123_scan(m_handle.get());
    const off_t length = mpg123_length(m_handle.get());
    mpg123_seek(m_handle.get(), 0, SEEK_SET);
    return length > 0 ? int64_t(length) : 0;
}

void Mp3Decoder::decode(int64_t maxFrames, const Sink &sink)
{
    std::vector<unsigned char> buffer(mpg123_outblock(m_handle.get()));
    int64_t handed = 0;
    while (handed < maxFrames) {
        size_t bytes = 0;
        const int result = mpg123_read(m_handle.get(), buffer.data(), buffer.size(), &bytes);
        const int frames = int(std::min<int64_t>(int64_t(bytes / sizeof(int16_t)),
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
