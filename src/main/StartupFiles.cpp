/*
 * Turns the start-up arguments into adds on the FileAdder and gathers everything it cannot use
 * into one list, shown once in a single box. open() sorts each argument, gathers consecutive files
 * into one batch and sends that batch before each folder, which keeps the given order. Passed-over
 * lines come both from open() and from the adder's signals. reportPassedOver runs either queued,
 * when nothing is being read, or on the adder's finished signal.
 */
#include "main/StartupFiles.h"

#include "filetable/FileAdder.h"
#include "platform/MessageBoxes.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A box taller than the screen helps no one: past this many lines the rest
// is only counted.
constexpr int kMostLinesListed = 20;

} // namespace

StartupFiles::StartupFiles(FileAdder &adder, MessageBoxes &messageBoxes,
                           std::function<void(bool)> holdPageReports, QObject *parent)
    : QObject(parent)
    , m_adder(adder)
    , m_messageBoxes(messageBoxes)
    , m_holdPageReports(std::move(holdPageReports))
{
}

void StartupFiles::open(const QStringList &arguments)
{
    QStringList files;
    // Sends the files gathered so far as one batch and empties the list; called before each folder
    // and once at the end.
    auto addFilesSoFar = [&] {
        if (!files.isEmpty())
            m_adder.addNamedFiles(files);
        files.clear();
    };

    for (const QString &argument : arguments) {
        const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(argument));
        const QFileInfo info(path);
        // An empty argument is passed over as not found, whatever its resolved path is.
        if (argument.isEmpty() || !info.exists()) {
            passOver(argument, QStringLiteral("not found"));
        } else if (info.isDir()) {
            if (!info.isReadable() || !info.isExecutable()) {
                passOver(argument, QStringLiteral("folder cannot be read"));
                continue;
            }
            addFilesSoFar();
            m_adder.addFolder(path);
        } else if (info.isFile()) {
            files.append(path);
            m_argumentOf.insert(path, argument);
        } else {
            passOver(argument, QStringLiteral("not a file or folder"));
        }
    }

    // isBusy() is checked as well, since a folder scan may still be running when no files are left
    // to add.
    const bool reading = !files.isEmpty() || m_adder.isBusy();
    if (!reading) {
        // Shown once the window is up and the event loop runs.
        QMetaObject::invokeMethod(this, &StartupFiles::reportPassedOver, Qt::QueuedConnection);
        return;
    }
    connect(&m_adder, &FileAdder::passedOver, this, [this](const QStringList &paths) {
        for (const QString &path : paths)
            passOver(m_argumentOf.value(path, path), QStringLiteral("not an MP3 file"));
    });
    connect(&m_adder, &FileAdder::undecodableNamesPassedOver, this, [this](const QStringList &paths) {
        for (const QString &path : paths)
            passOver(path, QStringLiteral("name is not valid UTF-8"));
    });
    if (m_holdPageReports)
        m_holdPageReports(true);
    connect(&m_adder, &FileAdder::finished, this, [this] {
        // Disconnecting every adder signal from this object ends the reports for start-up, so
        // later Add actions are not listed.
        disconnect(&m_adder, nullptr, this, nullptr);
        if (m_holdPageReports)
            m_holdPageReports(false);
        reportPassedOver();
    });
    // The last batch is sent only after the connections are made, so none of its signals is
    // missed.
    addFilesSoFar();
}

void StartupFiles::passOver(const QString &argument, const QString &reason)
{
    // An empty argument is shown as "" so that its line is not blank.
    const QString shown = argument.isEmpty() ? QStringLiteral("\"\"") : argument;
    m_passedOver.append(shown + QStringLiteral(" (") + reason + QLatin1Char(')'));
}

void StartupFiles::reportPassedOver()
{
    if (m_passedOver.isEmpty())
        return;
    // With 25 lines, the first 20 are listed and "... and 5 more" is added.
    QStringList lines = m_passedOver.mid(0, kMostLinesListed);
    if (m_passedOver.size() > kMostLinesListed)
        lines.append(QStringLiteral("... and %1 more").arg(m_passedOver.size() - kMostLinesListed));
    // Cleared, so a second call shows nothing.
    m_passedOver.clear();
    m_messageBoxes.information(
        QStringLiteral("These were passed over, as they are not MP3 files or folders that can "
                       "be read:\n\n")
        + lines.join(QLatin1Char('\n')));
}
