#pragma once

// Runs tests/filetable/mutagen_tags.py, which writes tags as mutagen (and
// Picard through it) writes them and dumps what mutagen reads from a file.
//
//   MutagenTags::run({"picard", path, "4"});
//   const QJsonObject frames = MutagenTags::dump(path)["frames"].toObject();

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

namespace MutagenTags {

inline const QString &script()
{
    static const QString path = QStringLiteral(VODOVEV_SOURCE_DIR "/tests/filetable/mutagen_tags.py");
    return path;
}

// Debian's own Python, which has python3-mutagen (a python3 earlier on PATH may not).
inline QByteArray run(const QStringList &arguments)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{script()} + arguments);
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qFatal("mutagen_tags.py %s failed: %s", qPrintable(arguments.join(' ')),
               python.readAllStandardError().constData());
    return python.readAllStandardOutput();
}

// {"version": 3 or 4, "length": seconds, "frames": {key: texts or details}}.
inline QJsonObject dump(const QString &path)
{
    return QJsonDocument::fromJson(run({QStringLiteral("dump"), path})).object();
}

} // namespace MutagenTags
