/*
 * Keeps the application's options in a QSettings store. Most keys sit under one fixed group, the
 * per-host rate limits under a top-level "RateLimits" group, and the window geometry is stored as
 * raw bytes. Values are written as text, with ticks as "1" or "0", and read back through readText.
 * Readers fall back to a default whenever a value is missing or malformed. Every write method ends
 * with sync(), which flushes the store and limits the file to its owner; the second constructor
 * accepts any store.
 */
#include "app/Settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString group = QStringLiteral("Vodovev");
const QString turnedOffKey = QStringLiteral("ScriptsOff/");

QString tickText(bool ticked)
{
    return ticked ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

Settings::Settings()
    : Settings(std::make_unique<QSettings>(QStringLiteral("Vozarov"), QStringLiteral("Vodovev")))
{
}

Settings::Settings(std::unique_ptr<QSettings> store)
    : m_store(std::move(store))
{
}

Settings::~Settings() = default;

// Uses the platform's music folder, or the home folder if there is none, and ensures one trailing
// slash. "/home/u/Music" becomes "/home/u/Music/%artist%/%album%/".
QString Settings::defaultPathTemplate()
{
    QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (music.isEmpty())
        music = QDir::homePath();
    if (!music.endsWith(QLatin1Char('/')))
        music += QLatin1Char('/');
    return music + QStringLiteral("%artist%/%album%/");
}

WizardOptions Settings::defaults()
{
    WizardOptions options;
    options.pathTemplate = defaultPathTemplate();
    return options;
}

// Each option falls back on its own default, so a store missing one key still keeps every other
// stored value.
WizardOptions Settings::readOptions() const
{
    const WizardOptions fallback = defaults();
    WizardOptions options;
    options.writeId3v1 = readTick(QStringLiteral("ID3v1"), fallback.writeId3v1);
    options.writeId3v2 = readTick(QStringLiteral("ID3v2"), fallback.writeId3v2);
    options.pathTemplate = readText(QStringLiteral("Path"), fallback.pathTemplate);
    options.fileTemplate = readText(QStringLiteral("File"), fallback.fileTemplate);
    options.albumArt = readTick(QStringLiteral("AlbumArt"), fallback.albumArt);
    options.newPath = readTick(QStringLiteral("NewPath"), fallback.newPath);
    options.newFile = readTick(QStringLiteral("NewFile"), fallback.newFile);
    options.albumFile = readText(QStringLiteral("AlbumFile"), fallback.albumFile);
    options.autoRefine = readTick(QStringLiteral("AutoRefine"), fallback.autoRefine);
    options.embedArt = readTick(QStringLiteral("EmbedArt"), fallback.embedArt);
    return options;
}

void Settings::writeOptions(const WizardOptions &options)
{
    write(QStringLiteral("ID3v1"), tickText(options.writeId3v1));
    write(QStringLiteral("ID3v2"), tickText(options.writeId3v2));
    write(QStringLiteral("Path"), options.pathTemplate);
    write(QStringLiteral("File"), options.fileTemplate);
    write(QStringLiteral("AlbumArt"), tickText(options.albumArt));
    write(QStringLiteral("NewPath"), tickText(options.newPath));
    write(QStringLiteral("NewFile"), tickText(options.newFile));
    write(QStringLiteral("AlbumFile"), options.albumFile);
    write(QStringLiteral("AutoRefine"), tickText(options.autoRefine));
    write(QStringLiteral("EmbedArt"), tickText(options.embedArt));
    sync();
}

// A stored position overrides the shipped order. A script that is neither stored nor shipped gets
// an empty string.
QString Settings::scriptPosition(const QString &scriptName) const
{
    // Where the shipped lookup scripts stand until the user orders them: the
    // big catalogues first, the sound next, the file's own name last (it
    // finds something for any well-named file, so it must not hide the
    // others).
    static const QMap<QString, QString> shippedOrder = {
        {QStringLiteral("MusicBrainz"), QStringLiteral("1")}, {QStringLiteral("iTunes"), QStringLiteral("2")},
        {QStringLiteral("Deezer"), QStringLiteral("3")},      {QStringLiteral("AcoustID"), QStringLiteral("4")},
        {QStringLiteral("FileName"), QStringLiteral("5")}};
    return readText(scriptName, shippedOrder.value(scriptName));
}

// Positions are written 1-based in list order: the third name gets "3".
void Settings::writeScriptPositions(const QStringList &scriptNamesInOrder)
{
    for (int row = 0; row < scriptNamesInOrder.size(); ++row)
        write(scriptNamesInOrder.at(row), QString::number(row + 1));
    sync();
}

// An empty name is never turned off, so the bare "ScriptsOff/" key is never read.
bool Settings::scriptTurnedOff(const QString &scriptName) const
{
    return !scriptName.isEmpty() && readTick(turnedOffKey + scriptName, false);
}

// A script that is not turned off has its key removed rather than set to "0". Names missing from
// scriptNames keep whatever state is stored for them.
void Settings::writeScriptsTurnedOff(const QStringList &scriptNames, const QStringList &turnedOff)
{
    for (const QString &name : scriptNames) {
        if (name.isEmpty())
            continue;
        if (turnedOff.contains(name))
            write(turnedOffKey + name, tickText(true));
        else
            m_store->remove(group + QLatin1Char('/') + turnedOffKey + name);
    }
    sync();
}

// The positions are written first, and their list also serves as the full set of names whose
// turned-off state is rewritten.
void Settings::writeAtClose(const QStringList &scriptNamesInOrder, const QStringList &scriptsTurnedOff,
                            const WizardOptions &options)
{
    writeScriptPositions(scriptNamesInOrder);
    writeScriptsTurnedOff(scriptNamesInOrder, scriptsTurnedOff);
    writeOptions(options);
}

int Settings::transferTimeoutSeconds() const
{
    return readPositive(QStringLiteral("TransferTimeout"), 30);
}

int Settings::scriptTimeLimitSeconds() const
{
    return readPositive(QStringLiteral("ScriptTimeLimit"), 60);
}

qint64 Settings::maxResponseBytes() const
{
    // The cast to qint64 happens before multiplying, so a large MB figure cannot overflow int. 50
    // gives 52428800 bytes.
    return qint64(readPositive(QStringLiteral("MaxResponseMB"), 50)) * 1024 * 1024;
}

// Starts from the HttpSettings defaults; each valid stored host adds to or replaces one of them.
// An entry that is not a whole number from 0 up is skipped. Hosts are trimmed and lowercased, as
// parseIntervals does.
QMap<QString, int> Settings::minimumIntervals() const
{
    QMap<QString, int> intervals = HttpSettings().minimumIntervals;
    m_store->beginGroup(QStringLiteral("RateLimits"));
    for (const QString &host : m_store->childKeys()) {
        bool ok = false;
        const int milliseconds = m_store->value(host).toString().trimmed().toInt(&ok);
        if (ok && milliseconds >= 0)
            intervals.insert(host.trimmed().toLower(), milliseconds);
    }
    m_store->endGroup();
    return intervals;
}

HttpSettings Settings::transferLimits() const
{
    HttpSettings limits;
    limits.timeoutSeconds = transferTimeoutSeconds();
    limits.maxResponseBytes = maxResponseBytes();
    limits.minimumIntervals = minimumIntervals();
    return limits;
}

qint64 Settings::scriptMemoryBytes() const
{
    // The default of 256 gives 268435456 bytes.
    return qint64(readPositive(QStringLiteral("ScriptMemoryMB"), 256)) * 1024 * 1024;
}

QMap<QString, QString> Settings::clientKeys() const
{
    QMap<QString, QString> keys;
    // A blank or spaces-only key leaves the map empty, so no entry for AcoustID exists.
    const QString acoustId = readText(QStringLiteral("AcoustIdClientKey"), QString()).trimmed();
    if (!acoustId.isEmpty())
        keys.insert(QStringLiteral("AcoustID"), acoustId);
    return keys;
}

QByteArray Settings::windowGeometry() const
{
    return m_store->value(group + QStringLiteral("/WindowGeometry")).toByteArray();
}

int Settings::statusBoxExtraHeight() const
{
    bool ok = false;
    const int pixels = readText(QStringLiteral("StatusBoxHeight"), QString()).trimmed().toInt(&ok);
    // Text, zero or a negative number all give 0, meaning no extra height.
    return ok && pixels > 0 ? pixels : 0;
}

void Settings::writeWindowLayout(const QByteArray &geometry, int statusBoxExtraHeight)
{
    // The geometry bytes are stored with setValue directly, because write() takes only text.
    m_store->setValue(group + QStringLiteral("/WindowGeometry"), geometry);
    write(QStringLiteral("StatusBoxHeight"), QString::number(statusBoxExtraHeight));
    sync();
}

QString Settings::coverSize() const
{
    // The stored size is trimmed and lowercased, so "Original " matches "original". A value not
    // among coverSizes, such as "800", gives the default "500".
    const QString stored = readText(QStringLiteral("CoverSize"), QString()).trimmed().toLower();
    return ServiceSettings::coverSizes.contains(stored) ? stored : ServiceSettings().coverSize;
}

QMap<QString, QString> Settings::scriptSettings() const
{
    return {{QStringLiteral("CoverSize"), coverSize()}};
}

ServiceSettings Settings::serviceSettings() const
{
    ServiceSettings settings;
    settings.acoustIdKey = clientKeys().value(QStringLiteral("AcoustID"));
    settings.scriptTimeLimitSeconds = scriptTimeLimitSeconds();
    settings.transferTimeoutSeconds = transferTimeoutSeconds();
    // Dividing by 1024 * 1024 undoes maxResponseBytes exactly, so the dialog sees the stored MB
    // count.
    settings.maxResponseMB = int(maxResponseBytes() / (1024 * 1024));
    settings.minimumIntervals = minimumIntervals();
    settings.coverSize = coverSize();
    return settings;
}

// An empty AcoustID key is still written; clientKeys then finds nothing and leaves the key out.
void Settings::writeServiceSettings(const ServiceSettings &settings)
{
    write(QStringLiteral("AcoustIdClientKey"), settings.acoustIdKey.trimmed());
    write(QStringLiteral("ScriptTimeLimit"), QString::number(settings.scriptTimeLimitSeconds));
    write(QStringLiteral("TransferTimeout"), QString::number(settings.transferTimeoutSeconds));
    write(QStringLiteral("MaxResponseMB"), QString::number(settings.maxResponseMB));
    write(QStringLiteral("CoverSize"), settings.coverSize);
    // The whole RateLimits group is cleared before it is rewritten, so hosts deleted in the dialog
    // do not survive in the store.
    m_store->remove(QStringLiteral("RateLimits"));
    for (auto it = settings.minimumIntervals.cbegin(); it != settings.minimumIntervals.cend(); ++it)
        m_store->setValue(QStringLiteral("RateLimits/") + it.key(), QString::number(it.value()));
    sync();
}

int Settings::readPositive(const QString &key, int fallback) const
{
    bool ok = false;
    const int value = readText(key, QString()).trimmed().toInt(&ok);
    // Zero, negative or non-numeric text gives the fallback. " 45 " gives 45 after trimming.
    return ok && value >= 1 ? value : fallback;
}

bool Settings::readTick(const QString &key, bool fallback) const
{
    // A missing key reads as the fallback's own text. Any other text, such as "yes", also ends in
    // the fallback.
    const QString stored = readText(key, tickText(fallback)).trimmed();
    if (stored == QLatin1String("1"))
        return true;
    if (stored == QLatin1String("0"))
        return false;
    return fallback;
}

QString Settings::readText(const QString &key, const QString &fallback) const
{
    const QVariant value = m_store->value(group + QLatin1Char('/') + key);
    if (!value.isValid())
        return fallback;
    // A hand-edited value with an unquoted comma reads back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// The store holds an application key: only its owner may read it.
void Settings::sync()
{
    // The store is synced before the existence check, because the sync may be what creates the
    // file.
    m_store->sync();
    const QString file = m_store->fileName();
    if (QFile::exists(file))
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

void Settings::write(const QString &key, const QString &value)
{
    // An empty key would address the group itself, so nothing is written.
    if (key.isEmpty())
        return;
    m_store->setValue(group + QLatin1Char('/') + key, value);
}
