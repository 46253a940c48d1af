// vodovev-script: runs a lookup script from the command line the way the
// wizard runs it, for script authors.
#include "ScriptTool.h"
#include "ToolOptions.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vodovev-script"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VODOVEV_VERSION));

    int exitCode = 0;
    const std::optional<ToolOptions> options = ToolOptions::parse(QCoreApplication::arguments(), exitCode);
    if (!options)
        return exitCode;
    ScriptTool tool(*options);
    return tool.run();
}
