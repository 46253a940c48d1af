#pragma once

#include <chromaprint.h>

#include <QString>

// Chromaprint's functions, resolved from libchromaprint the first time a
// script asks for a fingerprint. Linking the library outright would load it,
// and the FFmpeg libraries it depends on, into every start of the program,
// which costs more than the rest of start-up put together.
struct ChromaprintLibrary
{
    decltype(&chromaprint_new) create = nullptr;
    decltype(&chromaprint_free) destroy = nullptr;
    decltype(&chromaprint_start) start = nullptr;
    decltype(&chromaprint_feed) feed = nullptr;
    decltype(&chromaprint_finish) finish = nullptr;
    decltype(&chromaprint_get_fingerprint) fingerprint = nullptr;
    decltype(&chromaprint_get_raw_fingerprint) rawFingerprint = nullptr;
    decltype(&chromaprint_dealloc) dealloc = nullptr;

    // The loaded library, or null with `whyNot` saying what is missing.
    static const ChromaprintLibrary *get(QString *whyNot);
};
