#pragma once

#include <QString>

// Hands a document to the desktop: "open" shows a web address in the browser
// or a folder in the file manager; "play" plays an MP3 file in the default
// player. Neither reports whether an application came up.
class DesktopServices
{
public:
    virtual ~DesktopServices() = default;

    virtual void open(const QString &addressOrFolder) = 0;
    virtual void play(const QString &file) = 0;
};
