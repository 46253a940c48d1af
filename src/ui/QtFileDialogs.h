#pragma once

#include "platform/FileDialogs.h"

class QWidget;

// FileDialogs on QFileDialog: "Find MP3 files" for several existing MP3
// files, and a folder picker for the folder scan.
class QtFileDialogs : public FileDialogs
{
public:
    explicit QtFileDialogs(QWidget *owner = nullptr);

    void setOwner(QWidget *owner) { m_owner = owner; }

    QStringList chooseMp3Files() override;
    QString chooseFolder() override;

private:
    QWidget *m_owner;
    QString m_lastFolder;
};
