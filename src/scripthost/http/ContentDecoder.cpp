#include "scripthost/http/ContentDecoder.h"

#include <zlib.h>

namespace {

// Bytes inflated per step; the body grows by at most this much at a time.
constexpr qsizetype kStepBytes = 64 * 1024;

// zlib's window bits for "a zlib or a gzip header, whichever comes".
constexpr int kZlibOrGzip = MAX_WBITS + 32;

QByteArray normalized(const QByteArray &contentEncoding)
{
    return contentEncoding.trimmed().toLower();
}

} // namespace

struct ContentDecoder::Inflater
{
    z_stream stream{};
    bool ended = false;

    Inflater() { inflateInit2(&stream, kZlibOrGzip); }
    ~Inflater() { inflateEnd(&stream); }
};

QByteArray ContentDecoder::acceptedEncodings()
{
    return QByteArrayLiteral("gzip, deflate");
}

bool ContentDecoder::decodes(const QByteArray &contentEncoding)
{
    const QByteArray encoding = normalized(contentEncoding);
    return encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate";
}

ContentDecoder::ContentDecoder(const QByteArray &contentEncoding)
{
    if (decodes(contentEncoding))
        m_inflater = std::make_unique<Inflater>();
}

ContentDecoder::~ContentDecoder() = default;

ContentDecoder::Result ContentDecoder::decode(const QByteArray &raw, QByteArray &body, qint64 maxBytes)
{
    if (body.size() > maxBytes)
        return Result::TooLarge;
    if (!m_inflater) {
        body.append(raw.constData(), qMin<qint64>(raw.size(), maxBytes + 1 - body.size()));
        return body.size() > maxBytes ? Result::TooLarge : Result::Ok;
    }

    z_stream &stream = m_inflater->stream;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.constData()));
    stream.avail_in = uInt(raw.size());
    bool outputLeft = true;
    while (outputLeft && !m_inflater->ended) {
        if (body.size() > maxBytes)
            return Result::TooLarge;
        const qsizetype start = body.size();
        const qsizetype step = qMin<qint64>(kStepBytes, maxBytes + 1 - start);
        body.resize(start + step);
        stream.next_out = reinterpret_cast<Bytef *>(body.data() + start);
        stream.avail_out = uInt(step);
        const int status = inflate(&stream, Z_NO_FLUSH);
        // zlib may hold back output when the step fills up, even with no input left.
        outputLeft = stream.avail_in > 0 || stream.avail_out == 0;
        body.resize(start + step - stream.avail_out);
        if (status == Z_STREAM_END) {
            // A gzip body may hold several members one after another.
            if (stream.avail_in > 0 && inflateReset(&stream) == Z_OK)
                continue;
            m_inflater->ended = true;
        } else if (status != Z_OK && status != Z_BUF_ERROR) {
            return Result::Corrupt;
        }
    }
    return body.size() > maxBytes ? Result::TooLarge : Result::Ok;
}
