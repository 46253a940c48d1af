#pragma once

#include "ui/pages/WizardPage.h"

class FileListView;
class QLabel;
class QProgressBar;
class QPushButton;

// Page 1: the files to tag.
class FilesPage : public WizardPage
{
    Q_OBJECT
public:
    explicit FilesPage(QWidget *parent = nullptr);

    FileListView *lvFiles = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdAddFolder = nullptr;
    QPushButton *cmdRemove = nullptr;

    // Shown while files are being read in the background.
    QProgressBar *busyBar = nullptr;
    QLabel *busyText = nullptr;
};
