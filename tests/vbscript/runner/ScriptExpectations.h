#pragma once

#include <QString>
#include <QStringList>

// What a test script declares about itself in comments:
//   ' expect: <one line of output>      (output = what MsgBox shows, in order)
//   ' expect runtime error <N> [line <L>]
//   ' expect compile error <N> line <L>
struct ScriptExpectations {
    QStringList output;
    int errorNumber = 0; // 0: the script must run without error
    int errorLine = 0;   // 0: any line
    bool compileError = false;

    static ScriptExpectations read(const QString &source);
};
