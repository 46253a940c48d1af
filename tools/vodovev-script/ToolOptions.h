#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line of vodovev-script:
//   vodovev-script SCRIPT.als PATH [ARTIST [ALBUM [TITLE]]]
//   vodovev-script --files SCRIPT.als FILE.mp3 [FILE.mp3 ...]
//   vodovev-script --run FILE.vbs
struct ToolOptions
{
    enum class Mode { Lookup, Files, Run };

    Mode mode = Mode::Lookup;
    QString scriptPath;
    // The four arguments GetTagInfo receives: path, artist, album, title.
    QStringList tagInfoArguments;
    // With --files: the music files, each looked up with the tag read from it.
    QStringList musicFiles;

    // Nothing after printing help, the version or a usage error; `exitCode`
    // then says how the program ends.
    static std::optional<ToolOptions> parse(const QStringList &arguments, int &exitCode);
};
