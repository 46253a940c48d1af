/*
 * Loads libchromaprint at run time, once per process, and resolves the functions the
 * fingerprinting needs into a ChromaprintLibrary. A failed load or a missing function is kept as a
 * message, and every later get() returns null with that message.
 */
#include "scripthost/audio/ChromaprintLibrary.h"

#include <QLibrary>

namespace {

// Casts the resolved symbol to the field's pointer type. A missing name yields false, which ends
// the && chain in Loaded at the first absent function.
template <typename Function>
bool resolve(QLibrary &library, const char *name, Function &into)
{
    into = reinterpret_cast<Function>(library.resolve(name));
    return into != nullptr;
}

struct Loaded
{
    ChromaprintLibrary functions;
    QString error;

    Loaded()
    {
        // The soname of the C API Debian ships as libchromaprint1.
        QLibrary library(QStringLiteral("chromaprint"), 1);
        if (!library.load()) {
            error = QStringLiteral("the Chromaprint library (libchromaprint1) is not installed");
            return;
        }
        ChromaprintLibrary &f = functions;
        const bool complete = resolve(library, "chromaprint_new", f.create)
            && resolve(library, "chromaprint_free", f.destroy)
            && resolve(library, "chromaprint_start", f.start)
            && resolve(library, "chromaprint_feed", f.feed)
            && resolve(library, "chromaprint_finish", f.finish)
            && resolve(library, "chromaprint_get_fingerprint", f.fingerprint)
            && resolve(library, "chromaprint_get_raw_fingerprint", f.rawFingerprint)
            && resolve(library, "chromaprint_dealloc", f.dealloc);
        if (!complete)
            error = QStringLiteral("the installed Chromaprint library lacks a function it needs: %1")
                        .arg(library.errorString());
    }
};

} // namespace

const ChromaprintLibrary *ChromaprintLibrary::get(QString *whyNot)
{
    // Loaded once and kept: QLibrary leaves the library mapped after its
    // handle object goes, so the function pointers stay valid.
    static const Loaded loaded;
    // error stays empty only when the library loaded and all eight functions resolved, so this
    // test alone decides whether the table can be used.
    if (!loaded.error.isEmpty()) {
        if (whyNot)
            *whyNot = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}
