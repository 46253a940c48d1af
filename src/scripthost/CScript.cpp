/*
 * Registers the methods and the RunMemory property that scripts reach on CScript. Each method is a
 * lambda that converts its arguments to text and forwards them to a helper. The browser and the
 * status sink are optional pointers set after construction, so they are checked only when a method
 * is called. The last file's fingerprint is cached by path, so calling Fingerprint and then
 * Duration on the same file decodes it once.
 */
#include "scripthost/CScript.h"

#include "scripthost/audio/AudioFingerprint.h"
#include "scripthost/browser/BrowserWaits.h"
#include "scripthost/json/JsonForScripts.h"
#include "scripthost/text/ScriptFileText.h"
#include "scripthost/text/Similarity.h"
#include "scripthost/StatusSink.h"
#include "scripthost/text/TextHelpers.h"
#include "vbscript/Coerce.h"
#include "vbscript/ScriptError.h"

#include <QCoreApplication>

namespace {

// What a file that cannot be decoded raises: "Invalid procedure call or
// argument", with a description that says why.
constexpr qint32 kInvalidCallNumber = qint32(vbs::ErrorCode::InvalidCall);

// Every parameter is text: the script's value is converted, never changed.
QString textArg(vbs::Args args, size_t index)
{
    return vbs::toString(args[index]);
}

} // namespace

CScript::CScript()
    : SimpleHostObject(QStringLiteral("CScript"))
{
    // Registered in the order the object declares its methods.
    addFileMethods();
    addMethod("FormatInternet", 1, 1, [](vbs::Args a) {
        return vbs::Variant(TextHelpers::formatInternet(textArg(a, 0)));
    });
    addBrowserMethods();
    addTextMethods();
    // The dictionary is fetched again on each access, so a script sees the run memory as it stands
    // at that moment.
    addProperty("RunMemory", [this] { return vbs::Variant(m_runMemory.dictionary()); });
}

void CScript::addFileMethods()
{
    addMethod("GetFileText", 1, 1, [](vbs::Args a) {
        return vbs::Variant(ScriptFileText::read(textArg(a, 0)));
    });
    addMethod("SetFileText", 2, 2, [](vbs::Args a) {
        ScriptFileText::write(textArg(a, 0), textArg(a, 1));
    });
}

void CScript::addBrowserMethods()
{
    // Capturing this means the browser and the stop check are read at call time, so setBrowser and
    // setStopCheck may come after construction.
    addMethod("WaitForPageToLoad", 0, 0, [this](vbs::Args) {
        BrowserWaits::untilLoaded(browser(), m_stopCheck);
    });
    addMethod("Navigate", 1, 1, [this](vbs::Args a) {
        BrowserWaits::navigate(browser(), textArg(a, 0), m_stopCheck);
    });
    addMethod("AppPath", 0, 0, [](vbs::Args) { return vbs::Variant(appPath()); });
    addMethod("WaitForURL", 1, 1, [this](vbs::Args a) {
        BrowserWaits::untilUrl(browser(), textArg(a, 0), m_stopCheck);
    });
}

void CScript::addTextMethods()
{
    addMethod("Simil", 2, 2, [](vbs::Args a) {
        return vbs::Variant(Similarity::ratio(textArg(a, 0), textArg(a, 1)));
    });
    addMethod("StripTags", 1, 1, [](vbs::Args a) {
        return vbs::Variant(TextHelpers::stripTags(textArg(a, 0)));
    });
    addMethod("FindYear", 1, 1, [](vbs::Args a) {
        return vbs::Variant(TextHelpers::findYear(textArg(a, 0)));
    });
    // Status text is dropped silently when no sink is set.
    addMethod("UpdateStatus", 1, 1, [this](vbs::Args a) { updateStatus(textArg(a, 0)); });
    addMethod("TrimExtra", 1, 1, [](vbs::Args a) {
        return vbs::Variant(TextHelpers::trimExtra(textArg(a, 0)));
    });
    addSoundMethods();
    addMethod("ClientKey", 1, 1, [this](vbs::Args a) {
        // QMap::value gives an empty string for a service that has no key.
        return vbs::Variant(m_clientKeys.value(textArg(a, 0)));
    });
    addMethod("CoverSize", 0, 0, [this](vbs::Args) { return vbs::Variant(m_coverSize); });
    addMethod("ParseJson", 1, 1, [](vbs::Args a) { return JsonForScripts::parse(textArg(a, 0)); });
}

// Fingerprint and Duration of one file usually come one after the other;
// the fingerprint run measures the duration too, so it is kept for the
// next call.
void CScript::addSoundMethods()
{
    addMethod("Fingerprint", 1, 1, [this](vbs::Args a) {
        return vbs::Variant(soundOf(textArg(a, 0)).fingerprint);
    });
    addMethod("Duration", 1, 1, [this](vbs::Args a) {
        const QString path = textArg(a, 0);
        // The cached duration is used only when the path text is identical; otherwise the duration
        // is measured directly and the cache is left alone.
        if (m_lastSound && m_lastSoundPath == path)
            return vbs::Variant::fromLong(m_lastSound->durationSeconds);
        try {
            return vbs::Variant::fromLong(AudioFingerprint::durationOf(path));
        } catch (const AudioFingerprint::Error &error) {
            // A decoding failure reaches the script as the invalid-call error, with the helper's
            // message as its description.
            throw vbs::ScriptError(kInvalidCallNumber, error.message);
        }
    });
}

const AudioFingerprint &CScript::soundOf(const QString &path)
{
    // The path is recorded only after a successful fingerprint, so a failure leaves the previous
    // cache entry intact.
    if (!m_lastSound || m_lastSoundPath != path) {
        try {
            m_lastSound = std::make_shared<AudioFingerprint>(AudioFingerprint::of(path));
        } catch (const AudioFingerprint::Error &error) {
            throw vbs::ScriptError(kInvalidCallNumber, error.message);
        }
        m_lastSoundPath = path;
    }
    return *m_lastSound;
}

QString CScript::appPath()
{
    return QCoreApplication::applicationDirPath();
}

BrowserControl &CScript::browser() const
{
    // Without a browser, the script gets the object-not-set error instead of a null dereference.
    if (!m_browser)
        vbs::raiseError(vbs::ErrorCode::ObjectNotSet);
    return *m_browser;
}

void CScript::updateStatus(const QString &text)
{
    if (m_status)
        m_status->appendStatusLine(text);
}
