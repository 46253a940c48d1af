#include "scripthost/audio/AudioFingerprint.h"

#include "scripthost/audio/Mp3Decoder.h"

#include <chromaprint.h>

#include <memory>

namespace {

struct ContextDeleter
{
    void operator()(ChromaprintContext *context) const { chromaprint_free(context); }
};
using Context = std::unique_ptr<ChromaprintContext, ContextDeleter>;

[[noreturn]] void fail(const QString &path, const char *why)
{
    throw AudioFingerprint::Error{QStringLiteral("Cannot fingerprint \"%1\": %2").arg(path, QString::fromUtf8(why))};
}

} // namespace

int AudioFingerprint::durationOf(const QString &path)
{
    Mp3Decoder decoder(path);
    return int(decoder.lengthInFrames() / decoder.sampleRate());
}

AudioFingerprint AudioFingerprint::of(const QString &path, int maxSeconds)
{
    Mp3Decoder decoder(path);
    AudioFingerprint result;
    result.durationSeconds = int(decoder.lengthInFrames() / decoder.sampleRate());

    Context context(chromaprint_new(CHROMAPRINT_ALGORITHM_DEFAULT));
    if (!context || !chromaprint_start(context.get(), decoder.sampleRate(), 1))
        fail(path, "the fingerprinter could not start");
    bool fed = true;
    decoder.decode(int64_t(maxSeconds) * decoder.sampleRate(), [&](const int16_t *samples, int frames) {
        fed = chromaprint_feed(context.get(), samples, frames) != 0;
        return fed;
    });
    if (!fed || !chromaprint_finish(context.get()))
        fail(path, "the sound could not be fingerprinted");

    char *text = nullptr;
    if (!chromaprint_get_fingerprint(context.get(), &text))
        fail(path, "the file holds too little sound");
    result.fingerprint = QString::fromLatin1(text);
    chromaprint_dealloc(text);

    uint32_t *raw = nullptr;
    int size = 0;
    if (chromaprint_get_raw_fingerprint(context.get(), &raw, &size)) {
        result.raw.assign(raw, raw + size);
        chromaprint_dealloc(raw);
    }
    return result;
}
