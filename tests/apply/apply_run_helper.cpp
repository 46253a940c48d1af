// Runs the apply run on the given files, for the test that kills it at random
// moments.
//   apply_run_helper <destination folder> <temporary folder> <file>...
// File i gets the new tag ApplyKillFiles::newTag(i) and goes under
// "<destination>/%artist%/%album%/" as "%track% %title%.mp3"; its album art,
// when the temporary folder holds one, goes beside it. Prints "ready" just
// before the run and exits 0 when nothing failed.

#include "apply/ApplyRun.h"
#include "apply/SilentApplyView.h"
#include "filetable/AddFile.h"
#include "filetable/FileTable.h"

#include "ApplyKillFiles.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() < 3)
        return 2;

    FileTable table;
    QList<ApplyRun::Item> items;
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        if (!AddFile(table, arguments.at(i)))
            return 3;
        const int row = table.lastFile();
        table.setNewTag(row, ApplyKillFiles::newTag(row));
        table.setChanged(row, true);
        items.append({true, row});
    }

    WizardOptions options;
    options.writeId3v1 = true;
    options.writeId3v2 = true;
    options.pathTemplate = arguments.at(0) + QStringLiteral("/%artist%/%album%/");
    SilentApplyView view;
    ApplyRun run(table, arguments.at(1), options, view);

    std::puts("ready");
    std::fflush(stdout);
    const ApplyRun::Result result = run.ApplyChanges(items);
    return result.rowsFailed == 0 && result.failedMoves.isEmpty() ? 0 : 1;
}
