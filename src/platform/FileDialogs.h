#pragma once

#include <QString>
#include <QStringList>

// The dialogs that pick files to add: several existing MP3 files, or one
// folder to scan. Both return nothing when the user cancels.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    virtual QStringList chooseMp3Files() = 0;
    virtual QString chooseFolder() = 0;
};
