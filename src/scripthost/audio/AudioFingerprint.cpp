/*
 * Fingerprints an MP3 file. Mp3Decoder decodes it to mono samples, which are fed to Chromaprint
 * through function pointers loaded on first use. Every failure becomes an AudioFingerprint::Error
 * naming the file and the reason.
 */
#include "scripthost/audio/AudioFingerprint.h"

#include "scripthost/audio/ChromaprintLibrary.h"
#include "scripthost/audio/Mp3Decoder.h"

#include <memory>

namespace {

[[noreturn]] void fail(const QString &path, const QString &why)
{
    throw AudioFingerprint::Error{QStringLiteral("Cannot fingerprint \"%1\": %2").arg(path, why)};
}

[[noreturn]] void fail(const QString &path, const char *why)
{
    fail(path, QString::fromUtf8(why));
}

const ChromaprintLibrary &chromaprintFor(const QString &path)
{
    QString whyNot;
    const ChromaprintLibrary *library = ChromaprintLibrary::get(&whyNot);
    if (!library)
        fail(path, whyNot);
    return *library;
}

} // namespace

int AudioFingerprint::durationOf(const QString &path)
{
    Mp3Decoder decoder(path);
    // Integer division gives whole seconds: 5,000,000 frames at 44100 Hz give 113, not 113.4.
    return int(decoder.lengthInFrames() / decoder.sampleRate());
}

AudioFingerprint AudioFingerprint::of(const QString &path, int maxSeconds)
{
    const ChromaprintLibrary &chromaprint = chromaprintFor(path);
    Mp3Decoder decoder(path);
    AudioFingerprint result;
    // The length is read before decoding. lengthInFrames() scans the whole file and then seeks
    // back to the start, so decoding still begins at the first frame.
    result.durationSeconds = int(decoder.lengthInFrames() / decoder.sampleRate());

    // The unique_ptr frees the context on every path, including each fail() below, which throws.
    auto destroy = [&chromaprint](ChromaprintContext *context) { chromaprint.destroy(context); };
    std::unique_ptr<ChromaprintContext, decltype(destroy)> context(
        chromaprint.create(CHROMAPRINT_ALGORITHM_DEFAULT), destroy);
    if (!context || !chromaprint.start(context.get(), decoder.sampleRate(), 1))
        fail(path, "the fingerprinter could not start");
    bool fed = true;
    // The limit is in frames and is widened to int64_t before the multiply: 120 seconds at 44100
    // Hz is 5,292,000 frames. Returning fed stops decoding at the first block Chromaprint rejects.
    decoder.decode(int64_t(maxSeconds) * decoder.sampleRate(), [&](const int16_t *samples, int frames) {
        fed = chromaprint.feed(context.get(), samples, frames) != 0;
        return fed;
    });
    if (!fed || !chromaprint.finish(context.get()))
        fail(path, "the sound could not be fingerprinted");

    char *text = nullptr;
    if (!chromaprint.fingerprint(context.get(), &text))
        fail(path, "the file holds too little sound");
    result.fingerprint = QString::fromLatin1(text);
    chromaprint.dealloc(text);

    uint32_t *raw = nullptr;
    int size = 0;
    // The raw form is optional. If it cannot be had, raw stays empty and the result is still
    // returned.
    if (chromaprint.rawFingerprint(context.get(), &raw, &size)) {
        result.raw.assign(raw, raw + size);
        chromaprint.dealloc(raw);
    }
    return result;
}
