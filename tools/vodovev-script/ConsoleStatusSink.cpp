#include "ConsoleStatusSink.h"

#include "Console.h"

// The box receives CR LF and then the line; a terminal wants the line and then
// a line feed.
void ConsoleStatusSink::appendStatusText(const QString &text)
{
    QString line = text.startsWith(QStringLiteral("\r\n")) ? text.mid(2) : text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Console::out(line + u'\n');
}
