#pragma once

#include "scripthost/run/RunMemory.h"
#include "vbscript/SimpleHostObject.h"

#include <QMap>
#include <QString>

#include <functional>
#include <memory>

struct AudioFingerprint;
class BrowserControl;
class StatusSink;

// The helper object lookup scripts reach as `CScript` (and, as global
// members, without the prefix): browser waits, whole-file text, status lines,
// text clean-up, the similarity score, the JSON reader (ParseJson), acoustic
// fingerprints and the run memory (RunMemory, kept from file to file). Apart
// from the run memory and the last file's fingerprint it keeps no data between
// calls, and it never writes back into the variables a script passes.
class CScript : public vbs::SimpleHostObject
{
public:
    CScript();

    // The browser the waits follow and the box status lines go to; either may
    // be absent (a wait without a browser fails with error 91).
    void setBrowser(BrowserControl *browser) { m_browser = browser; }
    void setStatusSink(StatusSink *sink) { m_status = sink; }
    // Asked while a wait runs; true ends the wait with the "stopped" error.
    void setStopCheck(std::function<bool()> check) { m_stopCheck = std::move(check); }

    // Application keys of web services, by service name, that scripts read
    // with ClientKey("AcoustID"); a service without one gives "".
    void setClientKeys(QMap<QString, QString> keys) { m_clientKeys = std::move(keys); }
    // The album-art size the user asks for, that scripts read with
    // CoverSize: "250", "500", "1200" or "original".
    void setCoverSize(const QString &size) { m_coverSize = size; }

    // The folder of the program file, without a trailing separator.
    static QString appPath();

    // What CScript.RunMemory returns; the owner of the run trims and clears it.
    RunMemory &runMemory() { return m_runMemory; }

private:
    void addFileMethods();
    void addBrowserMethods();
    void addTextMethods();
    void addSoundMethods();
    const AudioFingerprint &soundOf(const QString &path);

    BrowserControl &browser() const;
    void updateStatus(const QString &text);

    BrowserControl *m_browser = nullptr;
    StatusSink *m_status = nullptr;
    std::function<bool()> m_stopCheck;
    std::shared_ptr<AudioFingerprint> m_lastSound;
    QString m_lastSoundPath;
    QMap<QString, QString> m_clientKeys;
    QString m_coverSize = QStringLiteral("500");
    RunMemory m_runMemory;
};
