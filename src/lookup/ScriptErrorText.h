#pragma once

#include <QString>
#include <QStringList>

namespace vbs {
struct ErrorInfo;
}

// The texts made from a failed script try: the entry kept in the error
// report of a lookup and the message of the "Script Error" box.
namespace ScriptErrorText {

inline const QString boxTitle = QStringLiteral("Script Error");

// "Error #: n  Description: d" CR LF "Line: l  Column: c" CR LF "File: path",
// ended by the character of code 0.
QString reportEntry(const vbs::ErrorInfo &error, const QString &filePath);

// The box's message: number, the description in double quotes, line,
// column and file, each on a line of its own.
QString boxMessage(const vbs::ErrorInfo &error, const QString &filePath);

// The entries of a report, without their ending characters.
QStringList entries(const QString &report);

} // namespace ScriptErrorText
