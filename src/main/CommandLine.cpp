/*
 * Declares the program's options and reads the arguments with one QCommandLineParser in two
 * passes: answerHelpAndVersion on main()'s raw arguments before any window application exists, and
 * process once the QApplication has removed Qt's own options. The query methods read what the
 * latest pass found.
 */
#include "main/CommandLine.h"

#include <QCoreApplication>

// m_help and m_version are initialised from m_parser, so m_parser must stay declared before them,
// as it is.
CommandLine::CommandLine()
    : m_help(m_parser.addHelpOption())
    , m_version(m_parser.addVersionOption())
    , m_undoLastRun(QStringLiteral("undo-last-run"),
                    QStringLiteral("Undo the last apply run: put every tag back, move every file back and "
                                   "remove the album art it placed. Files changed since are skipped and "
                                   "named. Exit status 0 all put back, 1 some skipped, 2 nothing undone."))
{
    m_parser.addOption(m_undoLastRun);
    m_parser.setApplicationDescription(
        QStringLiteral("Finds and writes ID3 tags for MP3 files: collect files, look their tags "
                       "up on the web with lookup scripts, review them, then write them and "
                       "move and rename the files by templates."));
    m_parser.addPositionalArgument(
        QStringLiteral("files"),
        QStringLiteral("MP3 files to list on the first page; a folder adds its MP3 files and "
                       "those of its subfolders, as Add Folder does."),
        QStringLiteral("[FILE|FOLDER]..."));
}

void CommandLine::answerHelpAndVersion(int &argc, char **argv)
{
    // A core application object alone needs no display; it gives the help
    // text the program's name as it was started.
    QCoreApplication core(argc, argv);
    // Errors are left for process(): Qt's own options look unknown here.
    m_parser.parse(QCoreApplication::arguments());
    // showVersion and showHelp print and end the process, so neither returns; the version is
    // checked first.
    if (m_parser.isSet(m_version))
        m_parser.showVersion();
    if (m_parser.isSet(m_help))
        m_parser.showHelp();
}

void CommandLine::process(const QCoreApplication &app)
{
    // Prints an error and ends the program on an unknown option.
    m_parser.process(app);
}

bool CommandLine::undoLastRunAsked() const
{
    return m_parser.isSet(m_undoLastRun);
}

QStringList CommandLine::paths() const
{
    return m_parser.positionalArguments();
}
