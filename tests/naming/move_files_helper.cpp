// Moves files with the batch mover, for the crash-safety test that kills it
// at random moments.
//   move_files_helper <destination folder> <file>...
// File i goes to "<destination>/Album <i mod 5>/<its name>". Prints "ready"
// once it is about to move, and exits 0 when every move succeeded.

#include "naming/BatchMover.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() < 2)
        return 2;

    MoveQueue queue;
    const QString destination = arguments.first();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &file = arguments.at(i);
        queue.QueueMove(file, QString("%1/Album %2/%3").arg(destination).arg(i % 5).arg(QFileInfo(file).fileName()));
    }
    std::puts("ready");
    std::fflush(stdout);

    const BatchMover::Result result = BatchMover().MoveQueued(queue);
    return result.failures().isEmpty() ? 0 : 1;
}
