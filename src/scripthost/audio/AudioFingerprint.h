#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// The acoustic fingerprint of an MP3 file as AcoustID wants it: Chromaprint's
// default algorithm over the first two minutes of the decoded sound, the way
// the `fpcalc` tool computes it, and the file's length in whole seconds.
struct AudioFingerprint
{
    QString fingerprint;        // compressed and base64-encoded, as fpcalc prints it
    std::vector<uint32_t> raw;  // the same fingerprint uncompressed (fpcalc -raw)
    int durationSeconds = 0;

    static constexpr int kDefaultSeconds = 120;

    // Throws AudioFingerprint::Error with a message a user can act on when
    // the file cannot be opened or holds no MPEG audio it can decode.
    static AudioFingerprint of(const QString &path, int maxSeconds = kDefaultSeconds);
    // The length alone, without fingerprinting.
    static int durationOf(const QString &path);

    struct Error
    {
        QString message;
    };
};
