// Undoes the last apply run as `vodovev --undo-last-run` does, for the test
// that kills it while it works. Prints "ready" just before it starts; the
// journal folder is where XDG_STATE_HOME says.

#include "apply/UndoLastRun.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::puts("ready");
    std::fflush(stdout);
    return UndoLastRun::runFromCommandLine();
}
