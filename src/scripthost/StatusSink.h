#pragma once

#include <QString>

// Where CScript's UpdateStatus writes: the status box of the window, or the
// standard output of the script tool.
class StatusSink
{
public:
    virtual ~StatusSink() = default;

    // Inserts `text` at the end of the status box, leaving nothing selected.
    // Every status line arrives as CR LF followed by the line, so the box
    // starts with an empty line and never ends with a line break.
    virtual void appendStatusText(const QString &text) = 0;

    // One status line, in the form appendStatusText() expects.
    void appendStatusLine(const QString &line) { appendStatusText(QStringLiteral("\r\n") + line); }
};
