#include "naming/PartialFile.h"

#include <QRandomGenerator>

bool IsPartialFile(const QString &path)
{
    return path.endsWith(PartialFileSuffix);
}

QString NewPartialFileName(const QString &folder)
{
    const quint64 random = QRandomGenerator::global()->generate64();
    return folder + u'.' + QString::number(random, 16) + PartialFileSuffix;
}
