#pragma once

#include "platform/DesktopServices.h"

#include <QUrl>

// DesktopServices on QDesktopServices. Only web addresses (http, https) are
// passed on as addresses; every other text is taken as a local path, so a
// text can never start an arbitrary URL handler.
class SystemDesktopServices : public DesktopServices
{
public:
    void open(const QString &addressOrFolder) override;
    void play(const QString &file) override;

    static QUrl urlFor(const QString &addressOrPath);
};
