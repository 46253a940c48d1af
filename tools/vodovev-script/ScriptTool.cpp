/*
 * Drives one run of the tool. It loads the script text and sets up the host and engine from the
 * settings. It then runs the script's statements, or calls GetTagInfo once for the given arguments
 * or once for each music file, and prints the results or an error report. MsgBox and InputBox
 * never wait: the prompt is printed and the default button or default text is returned. Every path
 * ends in an ExitStatus value.
 */
#include "ScriptTool.h"

#include "Console.h"
#include "InterruptStop.h"
#include "app/Settings.h"
#include "filetable/AddFile.h"
#include "filetable/FileTable.h"
#include "lookup/ScriptCatalogue.h"
#include "lookup/ScriptResult.h"

#include "scripthost/CScript.h"
#include "vbscript/Coerce.h"

#include <QFile>

namespace {

// Higher values rank worse, because lookUpMusicFiles keeps the maximum over all files. kStopped is
// returned at once rather than folded in.
enum ExitStatus {
    kFound = 0,
    kNotFound = 1,
    kScriptError = 2,
    kUnreadableScript = 3,
    kUnreadableMusicFile = 4,
    kStopped = 130,
};

// The buttons of each MsgBox style, in order; the tool "presses" the default one.
int defaultButton(int buttons)
{
    static const QList<QList<int>> styles = {
        {1}, {1, 2}, {3, 4, 5}, {6, 7, 2}, {6, 7}, {4, 2},
    };
    // buttons & 7 picks the style. The values 6 and 7 have no entry and fall back to the first
    // style.
    const QList<int> &style = styles.value(buttons & 7, styles.front());
    // Bits 8 and 9 give the default button's position. For example, buttons = 4 + 256 selects
    // style {6, 7} at index 1, so the result is 7. An index past the style's end gives its first
    // button.
    const int index = (buttons >> 8) & 3;
    return style.value(index, style.front());
}

} // namespace

ScriptTool::ScriptTool(ToolOptions options)
    : m_options(std::move(options))
    , m_host(Settings().transferLimits())
{
    // m_status is declared before m_host, so the sink outlives the host that points to it.
    m_host.setStatusSink(&m_status);
    m_engine.setMemoryBudget(Settings().scriptMemoryBytes());
    m_host.cscript().setClientKeys(Settings().clientKeys());
    m_host.cscript().setCoverSize(Settings().coverSize());
    m_engine.setMsgBoxHandler([](const QString &prompt, int buttons, const QString &) {
        Console::out(prompt + u'\n');
        return defaultButton(buttons);
    });
    m_engine.setInputBoxHandler([](const QString &prompt, const QString &, const QString &defaultText) {
        Console::out(prompt + u'\n');
        return defaultText;
    });
}

int ScriptTool::run()
{
    if (!loadScript())
        return kUnreadableScript;
    // Ctrl+C asks the host to stop. The InterruptStop lives only for this call, so the SIGINT
    // handler is reset when run() returns.
    InterruptStop interrupt([this] { m_host.requestStop(); });
    switch (m_options.mode) {
    case ToolOptions::Mode::Run:
        m_host.prepare(m_engine);
        // addCode runs the script's top-level statements; a failure is reported against the script
        // path itself.
        return m_engine.addCode(m_source) ? int(kFound) : failWithReport(m_options.scriptPath);
    case ToolOptions::Mode::Files:
        return lookUpMusicFiles();
    case ToolOptions::Mode::Lookup:
        break;
    }
    return lookUp(m_options.tagInfoArguments);
}

int ScriptTool::lookUp(const QStringList &tagInfoArguments)
{
    // Binding and loading happen on every call, so in --files mode each file gets the script
    // loaded again before its GetTagInfo call.
    m_host.prepare(m_engine);
    if (!m_engine.addCode(m_source))
        return failWithReport(tagInfoArguments.front());
    return runLookup(tagInfoArguments);
}

// One process for all files, so the host's pauses between requests span
// them, as in the wizard's automatic mode.
int ScriptTool::lookUpMusicFiles()
{
    int status = kFound;
    for (const QString &path : m_options.musicFiles) {
        FileTable table;
        // A file that cannot be read is reported and raises the status to 4, but the remaining
        // files are still looked up.
        if (!AddFile(table, path)) {
            Console::err(QStringLiteral("vodovev-script: cannot read %1 as an MP3 file\n").arg(path));
            status = std::max<int>(status, kUnreadableMusicFile);
            continue;
        }
        // Row 0 is the file just added to the empty table. Its artist, album and title follow the
        // path as GetTagInfo's arguments.
        const TagFields &tag = table.row(0).current;
        Console::out(QStringLiteral("File: %1\n").arg(path));
        const int outcome = lookUp({path, tag.artist, tag.album, tag.title});
        // A stop ends the whole loop; any other outcome is folded into the worst status so far.
        if (outcome == kStopped)
            return kStopped;
        status = std::max(status, outcome);
    }
    return status;
}

// Script files are read as the wizard reads them: UTF-8, else Windows-1252.
bool ScriptTool::loadScript()
{
    QFile file(m_options.scriptPath);
    if (!file.open(QIODevice::ReadOnly)) {
        Console::err(QStringLiteral("vodovev-script: cannot read %1: %2\n")
                         .arg(m_options.scriptPath, file.errorString()));
        return false;
    }
    m_source = ScriptCatalogue::decodeSource(file.readAll());
    return true;
}

int ScriptTool::runLookup(const QStringList &tagInfoArguments)
{
    QList<vbs::Variant> arguments;
    for (const QString &argument : tagInfoArguments)
        arguments << vbs::Variant(argument);
    vbs::Variant result;
    // Each argument is passed as a string Variant. A failure in GetTagInfo is reported against the
    // looked-up path.
    if (!m_engine.run(QStringLiteral("GetTagInfo"), arguments, &result))
        return failWithReport(tagInfoArguments.front());

    // The success line is printed before the array check, so a non-array result still prints
    // "Success: False" before returning not found.
    const ScriptResult info = ScriptResult::read(result);
    Console::out(QStringLiteral("Success: %1\n").arg(info.found ? "True" : "False"));
    if (!result.isArray()) {
        Console::err(QStringLiteral("GetTagInfo returned no array.\n"));
        return kNotFound;
    }
    static const char *const fieldNames[ScriptResult::kFieldCount] = {
        "Artist", "Album", "Title", "Track", "Genre", "Year"};
    for (int f = 1; f <= ScriptResult::kFieldCount; ++f) {
        // f runs from 1 to 6 to match the result's field numbering, while fieldNames is indexed
        // from 0. A field the result does not give is printed with a note instead of a value.
        const QString value = info.field(f).value_or(QStringLiteral("(not given: left as it was)"));
        Console::out(QStringLiteral("%1: %2\n").arg(QLatin1String(fieldNames[f - 1]), value));
    }
    if (!info.found)
        return kNotFound;
    // The cover address is asked for only after a successful lookup.
    printCoverUrl(tagInfoArguments.front());
    return kFound;
}

// A missing or failing GetAlbumCoverURL means no picture, as in the wizard;
// a failure is still worth a note to the script's author.
void ScriptTool::printCoverUrl(const QString &lookedUpPath)
{
    vbs::Variant url;
    QString text;
    if (m_engine.run(QStringLiteral("GetAlbumCoverURL"), {}, &url)) {
        try {
            // Null gives an empty address. If toString throws, text stays empty and a note is
            // printed.
            text = url.isNull() ? QString() : vbs::toString(url);
        } catch (const vbs::ScriptError &) {
            Console::err(QStringLiteral("GetAlbumCoverURL returned no text: no picture.\n"));
        }
    } else if (m_engine.lastError().number != int(vbs::ErrorCode::ProcedureNotDefined)) {
        // Reached only for errors other than an undefined procedure, so a script without
        // GetAlbumCoverURL gets no note.
        Console::err(QStringLiteral("GetAlbumCoverURL failed, so there is no picture:\n")
                     + errorReport(m_engine.lastError(), lookedUpPath) + u'\n');
    }
    Console::out(QStringLiteral("Album cover URL: %1\n").arg(text));
}

// The entry the wizard's error report keeps, on plain LF lines, naming the
// script too when a music file was looked up. One arg() call for all the
// values: a description holding "%3A" is printed as it is.
QString ScriptTool::errorReport(const vbs::ErrorInfo &error, const QString &lookedUpPath) const
{
    // The Script line appears only when the looked-up path differs from the script path. --run and
    // a failed load in --run mode pass the script path itself.
    const QString script = lookedUpPath == m_options.scriptPath
        ? QString()
        : QStringLiteral("Script: %1\n").arg(m_options.scriptPath);
    return QStringLiteral("Error #: %1  Description: %2\nLine: %3  Column: %4\n%5File: %6")
        .arg(QString::number(error.number), error.description, QString::number(error.line),
             QString::number(error.column), script, lookedUpPath);
}

int ScriptTool::failWithReport(const QString &lookedUpPath)
{
    const vbs::ErrorInfo error = m_engine.lastError();
    Console::err(errorReport(error, lookedUpPath) + u'\n');
    // The engine's stop error becomes 130, so a Ctrl+C reads as stopped rather than as a script
    // error.
    return error.number == vbs::kStoppedErrorNumber ? kStopped : kScriptError;
}
