#pragma once

#include <QByteArray>

#include <memory>

// Decodes a response body as it arrives: gzip or deflate (as the server's
// Content-Encoding names it), or the bytes as they are. Decoding stops as soon
// as the body passes the size bound, so a small compressed answer (a "gzip
// bomb") never grows in memory past the bound by more than one byte.
class ContentDecoder
{
public:
    enum class Result {
        Ok,        // all of `raw` was taken
        TooLarge,  // the body passed the bound; it holds maxBytes + 1 bytes
        Corrupt,   // the compressed data is broken
    };

    // The encodings Vodovev asks for, for the Accept-Encoding header.
    static QByteArray acceptedEncodings();
    // True when `contentEncoding` names a compression this class decodes.
    static bool decodes(const QByteArray &contentEncoding);

    explicit ContentDecoder(const QByteArray &contentEncoding);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder &) = delete;
    ContentDecoder &operator=(const ContentDecoder &) = delete;

    // Appends what `raw` decodes to at the end of `body`.
    Result decode(const QByteArray &raw, QByteArray &body, qint64 maxBytes);

private:
    struct Inflater;
    std::unique_ptr<Inflater> m_inflater; // none for a body sent as it is
};
