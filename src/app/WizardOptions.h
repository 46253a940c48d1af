#pragma once

#include <QString>

// The options of pages 3 to 5 that survive from one run to the next.
struct WizardOptions
{
    bool writeId3v1 = false;
    bool writeId3v2 = true;
    QString pathTemplate;              // folder template; default: the music folder
    QString fileTemplate = QStringLiteral("%track% %title%.mp3");
    bool albumArt = true;
    bool newPath = true;
    bool newFile = true;
    QString albumFile = QStringLiteral("Folder.jpg");
    bool autoRefine = true;
    bool embedArt = true; // the picture also as the front cover in each file's ID3v2 tag

    bool operator==(const WizardOptions &) const = default;
};
