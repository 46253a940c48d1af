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

// "Error #: n  Description: d" CR LF "Line: l  Column: c" CR LF
// "Script: s.als" CR LF "File: path", ended by the character of code 0.
// `scriptFile` is the failing script's file name: the line and column are
// in that file, and a script author needs to know which one it is.
QString reportEntry(const vbs::ErrorInfo &error, const QString &scriptFile, const QString &filePath);

// The box's message: number, the description in double quotes, line,
// column, script file and looked-up file, each on a line of its own.
QString boxMessage(const vbs::ErrorInfo &error, const QString &scriptFile, const QString &filePath);

// The entries of a report, without their ending characters.
QStringList entries(const QString &report);

} // namespace ScriptErrorText
