#pragma once

#include <QString>

// Output of the script tool, UTF-8, written at once (no buffering), so that
// status lines and message boxes appear while a script runs.
namespace Console {

void out(const QString &text);
void err(const QString &text);

} // namespace Console
