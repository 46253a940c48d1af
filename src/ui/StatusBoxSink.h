#pragma once

#include "scripthost/StatusSink.h"

class QPlainTextEdit;

// Status lines of the scripts go to the status box of the navigation bar.
class StatusBoxSink : public StatusSink
{
public:
    explicit StatusBoxSink(QPlainTextEdit *box) : m_box(box) {}

    void appendStatusText(const QString &text) override;

private:
    QPlainTextEdit *m_box;
};
