// Copied into an installed tree's bin/ folder, beside the installed program,
// it prints where the program looks for its shipped lookup scripts and the
// scripts the catalogue finds there and in the user's folder, one per line:
//   shipped <folder>
//   script <name>
#include "lookup/ScriptCatalogue.h"
#include "lookup/ScriptFolders.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vozarov"));
    QCoreApplication::setApplicationName(QStringLiteral("Vodovev"));

    QTextStream out(stdout);
    out << "shipped " << ScriptFolders::shipped() << '\n';
    const QStringList files = ScriptCatalogue::listScriptFiles(ScriptFolders::all());
    for (const CatalogueScript &script :
         ScriptCatalogue::build(files, [](const QString &) { return QString(); }))
        out << "script " << script.name << '\n';
    return 0;
}
