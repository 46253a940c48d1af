#pragma once

#include "app/ServiceSettings.h"
#include "app/WizardOptions.h"
#include "scripthost/http/HttpSettings.h"

#include <QStringList>

#include <memory>

class QSettings;

// The per-user settings store: organisation "Vozarov", application
// "Vodovev", every key in the group "Vodovev". Option keys are read once when
// the window opens and written once when it closes; each script's position in
// the catalogue is kept under the script's name.
class Settings
{
public:
    Settings();                                       // the user's own store
    explicit Settings(std::unique_ptr<QSettings> store);  // any store (tests)
    ~Settings();

    WizardOptions readOptions() const;
    void writeOptions(const WizardOptions &options);

    // The stored position (1-based, as text) of a script; for a shipped
    // script never placed by the user its place on a fresh installation
    // (MusicBrainz, iTunes, Deezer, AcoustID, FileName); else empty.
    QString scriptPosition(const QString &scriptName) const;
    // Stores the position of every script, from the top of the list down.
    void writeScriptPositions(const QStringList &scriptNamesInOrder);

    // Whether the user turned a script off on page 2 (kept under
    // "ScriptsOff/<name>" in the group, "1" when off).
    bool scriptTurnedOff(const QString &scriptName) const;
    // Stores for each listed script whether it is off.
    void writeScriptsTurnedOff(const QStringList &scriptNames, const QStringList &turnedOff);

    // What is written at close: the script positions and off switches first,
    // then the options, so that an option wins over a script that happens to
    // share its key. Scripts not listed keep what was stored for them.
    void writeAtClose(const QStringList &scriptNamesInOrder, const QStringList &scriptsTurnedOff,
                      const WizardOptions &options);

    // Limits of the web transfers lookup scripts and album art make. Kept
    // only in the store, under "TransferTimeout" (seconds) and
    // "MaxResponseMB"; a value that is not a whole number from 1 up reads as
    // the default (30 s, 50 MB).
    int transferTimeoutSeconds() const;
    // How long one lookup script may work on one file before it is stopped
    // and the next script is tried: "ScriptTimeLimit" seconds, default 60.
    int scriptTimeLimitSeconds() const;
    qint64 maxResponseBytes() const;
    // The least milliseconds between two requests to a host, from the
    // section [RateLimits] (host=milliseconds, outside the "Vodovev" group),
    // over the defaults (musicbrainz.org=1000). A value that is not a whole
    // number from 0 up is ignored.
    QMap<QString, int> minimumIntervals() const;
    // All of the above, as the transfer layer takes them (the wizard and
    // vodovev-script).
    HttpSettings transferLimits() const;
    // What a lookup script may hold in memory in all, under "ScriptMemoryMB"
    // (default 256 MB, read like the two above).
    qint64 scriptMemoryBytes() const;
    // Application keys of web services that lookup scripts ask for with
    // CScript.ClientKey(service): "<Service>ClientKey" in the store, e.g.
    // "AcoustIdClientKey" for "AcoustID". Only keys stored there are given.
    QMap<QString, QString> clientKeys() const;
    // The album-art size scripts ask for ("CoverSize"): "250", "500",
    // "1200" or "original"; anything else reads as "500".
    QString coverSize() const;
    // The settings lookup scripts read with CScript.Setting(name): CoverSize.
    QMap<QString, QString> scriptSettings() const;

    // The service settings as the Settings dialog shows them, and written
    // back from it at once (into the same store).
    ServiceSettings serviceSettings() const;
    void writeServiceSettings(const ServiceSettings &settings);

    // The window's place and size ("WindowGeometry", as Qt saves it) and how
    // much taller than drawn the status box was made ("StatusBoxHeight",
    // pixels), kept from one run to the next; written at close.
    QByteArray windowGeometry() const;
    int statusBoxExtraHeight() const;
    void writeWindowLayout(const QByteArray &geometry, int statusBoxExtraHeight);

    static QString defaultPathTemplate();
    static WizardOptions defaults();

private:
    bool readTick(const QString &key, bool fallback) const;
    QString readText(const QString &key, const QString &fallback) const;
    int readPositive(const QString &key, int fallback) const;
    void write(const QString &key, const QString &value);
    void sync();

    std::unique_ptr<QSettings> m_store;
};
