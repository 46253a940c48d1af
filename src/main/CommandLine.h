#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

class QCoreApplication;

// The program's command line: vodovev [options] [FILE|FOLDER]...
// Reading it takes two steps. The first runs before the window's application
// object exists, so that --help and --version print and end the program even
// where no display can be opened. The second runs once the application object
// has taken Qt's own options (-platform, -style, ...) out of the arguments; it
// ends the program with a message on an unknown option. Every option is
// declared in the constructor.
class CommandLine
{
public:
    CommandLine();

    // Prints the help or the version and ends the program when either was
    // asked for; otherwise returns. `argc` and `argv` are main()'s.
    void answerHelpAndVersion(int &argc, char **argv);

    // Reads the arguments that the application object left.
    void process(const QCoreApplication &app);

    // The files and folders to open, as given.
    QStringList paths() const;

    // --undo-last-run: undo the last apply run instead of opening the window.
    bool undoLastRunAsked() const;

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_undoLastRun;
};
