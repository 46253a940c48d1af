/*
 * Formats a script error in two ways, with lines separated by CR LF. One is a report entry ended
 * by a NUL character, so that entries can be concatenated into one report. The other is the
 * message of the error box. entries splits a report back into its entries.
 */
#include "lookup/ScriptErrorText.h"

#include "vbscript/Engine.h"

namespace ScriptErrorText {

namespace {

const QString crlf = QStringLiteral("\r\n");
// Entries end with this character instead of a line break because an entry itself contains CR LF.
constexpr QChar entryEnd = QChar(0);

} // namespace

QString reportEntry(const vbs::ErrorInfo &error, const QString &scriptFile, const QString &filePath)
{
    return QStringLiteral("Error #: ") + QString::number(error.number)
           + QStringLiteral("  Description: ") + error.description + crlf
           + QStringLiteral("Line: ") + QString::number(error.line)
           + QStringLiteral("  Column: ") + QString::number(error.column) + crlf
           + QStringLiteral("Script: ") + scriptFile + crlf
           + QStringLiteral("File: ") + filePath + entryEnd;
}

QString boxMessage(const vbs::ErrorInfo &error, const QString &scriptFile, const QString &filePath)
{
    return QStringLiteral("The following script error occurred: ") + QString::number(error.number)
           + crlf + crlf + u'"' + error.description + u'"' + crlf
           + QStringLiteral("Line: ") + QString::number(error.line) + crlf
           + QStringLiteral("Column: ") + QString::number(error.column) + crlf
           + QStringLiteral("Script: ") + scriptFile + crlf
           + QStringLiteral("File: ") + filePath;
}

QStringList entries(const QString &report)
{
    // "A\0B\0" splits into "A", "B" and an empty tail; an empty report splits into one empty part,
    // which the step below also drops, giving no entries.
    QStringList parts = report.split(entryEnd);
    // The character that ends the last entry opens no further entry.
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

} // namespace ScriptErrorText
