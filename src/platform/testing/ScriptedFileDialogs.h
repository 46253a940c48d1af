#pragma once

#include "platform/FileDialogs.h"

// A FileDialogs for tests: answers with what the test put in, and counts how
// often each dialog was opened.
class ScriptedFileDialogs : public FileDialogs
{
public:
    QStringList chooseMp3Files() override
    {
        ++filesDialogOpened;
        return filesToChoose;
    }

    QString chooseFolder() override
    {
        ++folderDialogOpened;
        return folderToChoose;
    }

    QStringList filesToChoose;
    QString folderToChoose;
    int filesDialogOpened = 0;
    int folderDialogOpened = 0;
};
