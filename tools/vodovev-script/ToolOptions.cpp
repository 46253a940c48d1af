/*
 * Parses the command line into ToolOptions for one of three modes, or prints help, the version or
 * a usage error and returns nothing. --run takes its script as the option's value and no
 * positionals. --files takes a script and then at least one music file. Otherwise the arguments
 * are a script, a path and up to three tag values. exitCode ends as 0 after help or version and 64
 * after any usage error.
 */
#include "ToolOptions.h"

#include "Console.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

// 64 is the value sysexits.h names EX_USAGE.
constexpr int kUsageExitCode = 64;

QString usage()
{
    return QStringLiteral(
        "Usage: vodovev-script SCRIPT.als PATH [ARTIST [ALBUM [TITLE]]]\n"
        "       vodovev-script --files SCRIPT.als FILE.mp3 [FILE.mp3 ...]\n"
        "       vodovev-script --run FILE.vbs\n"
        "\n"
        "Runs a Vodovev lookup script the way the wizard does: the script is loaded\n"
        "into a fresh engine with the CScript, Web and Net objects, GetTagInfo is\n"
        "called with PATH, ARTIST, ALBUM and TITLE, and the success flag and the six\n"
        "tag fields are printed, then the album cover address when the lookup\n"
        "succeeded. With --files, each music file is looked up in turn, in one\n"
        "process, with the artist, album and title read from its tag as the wizard\n"
        "reads them; the script starts afresh for each file, and the pauses kept\n"
        "between requests to one host ([RateLimits]) span the files.\n"
        "With --run, a plain script runs and MsgBox texts are printed.\n"
        "Transfers keep the wizard's limits (TransferTimeout, MaxResponseMB and\n"
        "the [RateLimits] section, host=milliseconds, in\n"
        "~/.config/Vozarov/Vodovev.conf; musicbrainz.org=1000 unless set).\n"
        "Ctrl+C stops a running script.\n"
        "\n"
        "Exit status: 0 found (or --run finished), 1 not found, 2 script error,\n"
        "3 unreadable script file, 4 a music file that cannot be read (--files),\n"
        "64 bad command line, 130 stopped by Ctrl+C. With --files, the highest\n"
        "status of all files.\n");
}

} // namespace

std::optional<ToolOptions> ToolOptions::parse(const QStringList &arguments, int &exitCode)
{
    QCommandLineParser parser;
    // A single dash followed by a word is read as a long option, so -run and -files work like
    // --run and --files.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The value name makes --run take the script path as its own argument.
    const QCommandLineOption runOption(QStringLiteral("run"), QString(), QStringLiteral("file"));
    const QCommandLineOption filesOption(QStringLiteral("files"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption versionOption(QStringLiteral("version"));
    parser.addOptions({runOption, filesOption, helpOption, versionOption});
    // All positionals are collected under one name; their count is checked separately for each
    // mode below.
    parser.addPositionalArgument(QStringLiteral("args"), QString());

    // Set before any early return so that help and version end with 0.
    exitCode = 0;
    if (!parser.parse(arguments)) {
        Console::err(parser.errorText() + u'\n' + usage());
        exitCode = kUsageExitCode;
        return std::nullopt;
    }
    // Help takes precedence over the version and over every mode option, and nothing runs.
    if (parser.isSet(helpOption)) {
        Console::out(usage());
        return std::nullopt;
    }
    if (parser.isSet(versionOption)) {
        Console::out(QStringLiteral("vodovev-script %1\n").arg(QCoreApplication::applicationVersion()));
        return std::nullopt;
    }

    ToolOptions options;
    const QStringList positional = parser.positionalArguments();
    if (parser.isSet(runOption)) {
        // Any positional next to --run is refused; for example, "--run a.vbs b.vbs" is a usage
        // error.
        if (!positional.isEmpty()) {
            Console::err(QStringLiteral("--run takes one script file and nothing else.\n") + usage());
            exitCode = kUsageExitCode;
            return std::nullopt;
        }
        options.mode = Mode::Run;
        options.scriptPath = parser.value(runOption);
        return options;
    }
    if (parser.isSet(filesOption)) {
        // The shortest accepted form is "--files s.als a.mp3".
        if (positional.size() < 2) {
            Console::err(QStringLiteral("--files takes a script and at least one music file.\n") + usage());
            exitCode = kUsageExitCode;
            return std::nullopt;
        }
        options.mode = Mode::Files;
        options.scriptPath = positional.front();
        options.musicFiles = positional.mid(1);
        return options;
    }
    // In lookup mode the script and path are required and artist, album and title are optional, so
    // two to five positionals are allowed.
    if (positional.size() < 2 || positional.size() > 5) {
        Console::err(usage());
        exitCode = kUsageExitCode;
        return std::nullopt;
    }
    options.scriptPath = positional.front();
    options.tagInfoArguments = positional.mid(1);
    // Missing tag values are padded with empty strings so GetTagInfo always receives four
    // arguments. For example, "s.als x.mp3 Artist" gives {x.mp3, Artist, "", ""}.
    while (options.tagInfoArguments.size() < 4)
        options.tagInfoArguments << QString();
    return options;
}
