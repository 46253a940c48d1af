/*
 * Builds hidden partial-file names that carry the writing process's id and a random 64-bit hex
 * part, and reads that id back from a path.
 */
#include "naming/PartialFile.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>

bool IsPartialFile(const QString &path)
{
    return path.endsWith(PartialFileSuffix);
}

QString NewPartialFileName(const QString &folder)
{
    const quint64 random = QRandomGenerator::global()->generate64();
    return folder + u'.' + QString::number(QCoreApplication::applicationPid()) + u'-' + QString::number(random, 16)
           + PartialFileSuffix;
}

qint64 PartialFileWriter(const QString &path)
{
    // The digits between the leading dot and the dash are the writer's id; a name too large for
    // qint64 also gives 0.
    static const QRegularExpression name(QStringLiteral("(?:^|/)\\.(\\d+)-[0-9a-f]+\\.vodovev-part$"));
    const QRegularExpressionMatch match = name.match(path);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}
