#pragma once

#include "scripthost/StatusSink.h"

// Status lines of the script tool: each UpdateStatus text on a line of its
// own on the standard output.
class ConsoleStatusSink : public StatusSink
{
public:
    void appendStatusText(const QString &text) override;
};
