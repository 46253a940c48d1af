/*
 * Builds page 1: the file list, the Add, Add Folder and Remove buttons beside it, and a hidden
 * busy bar with its message placed above those buttons.
 */
#include "ui/pages/FilesPage.h"

#include "ui/Controls.h"
#include "ui/FileListView.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

FilesPage::FilesPage(QWidget *parent)
    : WizardPage(8175,
                 {QStringLiteral("Locate MP3 files for tagging"),
                  QStringLiteral("Add files here either by using the Add button or by dragging "
                                 "them from the file manager. The files you select will be found "
                                 "new ID3 tag information."),
                  QRect(2640, 120, 4335, 735)},
                 parent)
{
    lvFiles = new FileListView(this);
    lvFiles->setGeometry(twipsRect(840, 1200, 6135, 3975));

    cmdAdd = Controls::button(this, QStringLiteral("&Add"), QRect(7080, 3840, 975, 375));
    cmdAddFolder = Controls::button(this, QStringLiteral("Add &Folder"), QRect(7080, 4320, 975, 375));
    cmdRemove = Controls::button(this, QStringLiteral("&Remove"), QRect(7080, 4800, 975, 375));

    busyBar = new QProgressBar(this);
    busyBar->setGeometry(twipsRect(7080, 2760, 975, 195));
    // A range of 0 to 0 makes Qt show an indeterminate busy animation instead of a percentage.
    busyBar->setRange(0, 0);
    busyBar->setTextVisible(false);
    // Both busy widgets start hidden, and the message text is empty until something sets it.
    busyBar->hide();
    busyText = Controls::fixedLabel(this, QString(), QRect(7080, 3000, 1095, 735));
    busyText->setWordWrap(true);
    busyText->hide();
}
