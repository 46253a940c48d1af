#include "ui/StatusBoxSink.h"

#include <QPlainTextEdit>
#include <QTextCursor>

void StatusBoxSink::appendStatusText(const QString &text)
{
    if (!m_box)
        return;
    QTextCursor cursor = m_box->textCursor();
    cursor.movePosition(QTextCursor::End);
    // The box keeps plain lines; CR LF becomes one line break.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    cursor.insertText(lines);
    cursor.clearSelection();
    m_box->setTextCursor(cursor);
    m_box->ensureCursorVisible();
}
