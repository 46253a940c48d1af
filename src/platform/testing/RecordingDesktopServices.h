#pragma once

#include "platform/DesktopServices.h"

#include <QStringList>

// A DesktopServices for tests: records what would have been opened or played.
class RecordingDesktopServices : public DesktopServices
{
public:
    void open(const QString &addressOrFolder) override { opened.append(addressOrFolder); }
    void play(const QString &file) override { played.append(file); }

    QStringList opened;
    QStringList played;
};
