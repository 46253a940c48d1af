#include "ScriptTool.h"

#include "Console.h"
#include "InterruptStop.h"
#include "app/Settings.h"
#include "lookup/ScriptCatalogue.h"
#include "lookup/ScriptResult.h"

#include "scripthost/CScript.h"
#include "vbscript/Coerce.h"

#include <QFile>

namespace {

enum ExitStatus {
    kFound = 0,
    kNotFound = 1,
    kScriptError = 2,
    kUnreadableScript = 3,
    kStopped = 130,
};

// The buttons of each MsgBox style, in order; the tool "presses" the default one.
int defaultButton(int buttons)
{
    static const QList<QList<int>> styles = {
        {1}, {1, 2}, {3, 4, 5}, {6, 7, 2}, {6, 7}, {4, 2},
    };
    const QList<int> &style = styles.value(buttons & 7, styles.front());
    const int index = (buttons >> 8) & 3;
    return style.value(index, style.front());
}

// One entry of the wizard's error report, without the closing NUL.
QString errorReport(const vbs::ErrorInfo &error, const QString &lookedUpPath)
{
    return QStringLiteral("Error #: %1  Description: %2\r\nLine: %3  Column: %4\r\nFile: %5")
        .arg(error.number)
        .arg(error.description)
        .arg(error.line)
        .arg(error.column)
        .arg(lookedUpPath);
}

} // namespace

ScriptTool::ScriptTool(ToolOptions options)
    : m_options(std::move(options))
    , m_host(Settings().transferLimits())
{
    m_host.setStatusSink(&m_status);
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
    InterruptStop interrupt([this] { m_host.requestStop(); });
    m_host.prepare(m_engine);
    const QString reportPath = m_options.mode == ToolOptions::Mode::Run ? m_options.scriptPath
                                                                         : m_options.tagInfoArguments.front();
    if (!m_engine.addCode(m_source))
        return failWithReport(reportPath);
    if (m_options.mode == ToolOptions::Mode::Run)
        return kFound;
    return runLookup();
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

int ScriptTool::runLookup()
{
    QList<vbs::Variant> arguments;
    for (const QString &argument : m_options.tagInfoArguments)
        arguments << vbs::Variant(argument);
    vbs::Variant result;
    if (!m_engine.run(QStringLiteral("GetTagInfo"), arguments, &result))
        return failWithReport(m_options.tagInfoArguments.front());

    const ScriptResult info = ScriptResult::read(result);
    Console::out(QStringLiteral("Success: %1\n").arg(info.found ? "True" : "False"));
    if (!result.isArray()) {
        Console::err(QStringLiteral("GetTagInfo returned no array.\n"));
        return kNotFound;
    }
    static const char *const fieldNames[ScriptResult::kFieldCount] = {
        "Artist", "Album", "Title", "Track", "Genre", "Year"};
    for (int f = 1; f <= ScriptResult::kFieldCount; ++f) {
        const QString value = info.field(f).value_or(QStringLiteral("(not given: left as it was)"));
        Console::out(QStringLiteral("%1: %2\n").arg(QLatin1String(fieldNames[f - 1]), value));
    }
    if (!info.found)
        return kNotFound;
    printCoverUrl();
    return kFound;
}

// A missing or failing GetAlbumCoverURL means no picture, as in the wizard;
// a failure is still worth a note to the script's author.
void ScriptTool::printCoverUrl()
{
    vbs::Variant url;
    QString text;
    if (m_engine.run(QStringLiteral("GetAlbumCoverURL"), {}, &url)) {
        try {
            text = url.isNull() ? QString() : vbs::toString(url);
        } catch (const vbs::ScriptError &) {
            Console::err(QStringLiteral("GetAlbumCoverURL returned no text: no picture.\n"));
        }
    } else if (m_engine.lastError().number != int(vbs::ErrorCode::ProcedureNotDefined)) {
        Console::err(QStringLiteral("GetAlbumCoverURL failed, so there is no picture:\n")
                     + errorReport(m_engine.lastError(), m_options.tagInfoArguments.front()) + u'\n');
    }
    Console::out(QStringLiteral("Album cover URL: %1\n").arg(text));
}

int ScriptTool::failWithReport(const QString &lookedUpPath)
{
    const vbs::ErrorInfo error = m_engine.lastError();
    Console::err(errorReport(error, lookedUpPath) + u'\n');
    return error.number == vbs::kStoppedErrorNumber ? kStopped : kScriptError;
}
