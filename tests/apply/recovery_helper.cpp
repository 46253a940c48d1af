// Runs recovery as the program does at start, for the test that kills it
// while it works. Prints "ready" just before it starts.

#include "apply/RunRecovery.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::puts("ready");
    std::fflush(stdout);
    RunRecovery::recoverUnfinished();
    return 0;
}
