/*
 * Turns a test script's comment lines into its expectations. Each "expect:" line adds one output
 * line, in order. An "expect runtime|compile error" line sets the error kind and number, and the
 * line if one is given; a later such line overrides an earlier one.
 */
#include "ScriptExpectations.h"

#include <QRegularExpression>

ScriptExpectations ScriptExpectations::read(const QString &source)
{
    static const QRegularExpression outputLine(QStringLiteral("'\\s*expect: ?(.*)$"));
    static const QRegularExpression errorLine(
        QStringLiteral("'\\s*expect (runtime|compile) error (-?\\d+)(?: line (\\d+))?"));
    ScriptExpectations e;
    const QStringList lines = source.split(QRegularExpression(QStringLiteral("\r\n|\n")));
    for (const QString &line : lines) {
        if (const auto m = outputLine.match(line); m.hasMatch()) {
            e.output << m.captured(1);
        } else if (const auto m2 = errorLine.match(line); m2.hasMatch()) {
            e.compileError = m2.captured(1) == QLatin1String("compile");
            e.errorNumber = m2.captured(2).toInt();
            // Without a "line" clause the third capture is empty, and toInt() then gives 0, which
            // means any line.
            e.errorLine = m2.captured(3).toInt();
        }
    }
    return e;
}
