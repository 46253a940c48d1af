/*
 * Connects page 1's add, add-folder and remove buttons and file drops to FileAdder and FileTable,
 * and FileAdder's signals back to the busy bar, the progress text and the Next button. started and
 * finished toggle the busy display. m_holdingNext records whether this controller disabled Next,
 * so that only that disabling is undone. Names that could not be decoded are reported in a message
 * box unless m_namesReportedElsewhere is set.
 */
#include "ui/FilesPageController.h"

#include "filetable/FileAdder.h"
#include "filetable/FileTable.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "ui/FileListView.h"
#include "ui/pages/FilesPage.h"

#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

FilesPageController::FilesPageController(FilesPage &page, FileTable &table, FileAdder &adder,
                                         FileDialogs &dialogs, MessageBoxes &messageBoxes,
                                         QPushButton *next, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_table(table)
    , m_adder(adder)
    , m_dialogs(dialogs)
    , m_messageBoxes(messageBoxes)
    , m_next(next)
{
    connect(m_page.cmdAdd, &QPushButton::clicked, this, &FilesPageController::addChosenFiles);
    connect(m_page.cmdAddFolder, &QPushButton::clicked, this,
            &FilesPageController::addChosenFolder);
    connect(m_page.cmdRemove, &QPushButton::clicked, this,
            &FilesPageController::removeSelectedFiles);
    connect(m_page.lvFiles, &FileListView::filesDropped, this,
            [this](const QMimeData *data) { DropFiles(*data); });

    connect(&m_adder, &FileAdder::started, this, [this] { showBusy(true); });
    connect(&m_adder, &FileAdder::finished, this, [this] { showBusy(false); });
    connect(&m_adder, &FileAdder::progress, this, &FilesPageController::showProgress);
    connect(&m_adder, &FileAdder::undecodableNamesPassedOver, this, [this](const QStringList &paths) {
        // The flag is read when the signal arrives, not when it is connected.
        if (m_namesReportedElsewhere)
            return;
        // Queued: the box waits until the page has shown that the adding ended.
        QMetaObject::invokeMethod(
            this, [this, paths] { m_messageBoxes.information(undecodableNamesMessage(paths)); },
            Qt::QueuedConnection);
    });
}

QString FilesPageController::undecodableNamesMessage(const QStringList &shownPaths)
{
    constexpr int shownAtMost = 20;
    // One path gets the singular sentence; any other count uses "%1 files".
    QString text = shownPaths.size() == 1
                       ? QStringLiteral("1 file could not be added because its name is not valid UTF-8:")
                       : QStringLiteral("%1 files could not be added because their names are not valid UTF-8:")
                             .arg(shownPaths.size());
    // At most 20 paths are listed. With 25, the text lists 20 lines and then "... and 5 more".
    for (const QString &path : shownPaths.mid(0, shownAtMost))
        text += u'\n' + path;
    if (shownPaths.size() > shownAtMost)
        text += QStringLiteral("\n... and %1 more").arg(shownPaths.size() - shownAtMost);
    return text;
}

void FilesPageController::addChosenFiles()
{
    const QStringList chosen = m_dialogs.chooseMp3Files();
    // A cancelled dialog returns nothing, and nothing is added.
    if (!chosen.isEmpty())
        m_adder.addFiles(chosen);
}

void FilesPageController::addChosenFolder()
{
    const QString folder = m_dialogs.chooseFolder();
    if (!folder.isEmpty())
        m_adder.addFolder(folder);
}

void FilesPageController::DropFiles(const QMimeData &data)
{
    QStringList paths;
    for (const QUrl &url : data.urls()) {
        // URLs that are not local files are skipped; if none are left, the adder is not called.
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    if (!paths.isEmpty())
        m_adder.addDroppedFiles(paths);
}

void FilesPageController::removeSelectedFiles()
{
    QList<int> rows = m_page.lvFiles->selectedTableRows();
    // From the bottom up, so that the rows still to go keep their numbers.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int row : rows)
        m_table.removeFile(row);
}

void FilesPageController::showBusy(bool busy)
{
    m_page.busyBar->setVisible(busy);
    m_page.busyText->setVisible(busy);
    // The text returns to the plain message each time adding starts, before any progress is
    // reported.
    if (busy)
        m_page.busyText->setText(QStringLiteral("Reading files..."));

    // Files dropped while another page is shown leave that page's buttons alone.
    if (busy && m_page.isEnabled() && !m_holdingNext) {
        m_holdingNext = true;
        m_next->setEnabled(false);
    } else if (!busy && m_holdingNext) {
        m_holdingNext = false;
        m_next->setEnabled(true);
    }
}

void FilesPageController::showProgress(int filesFound, int filesAdded)
{
    // %1 is the added count and %2 the found count, so 3 added out of 10 reads "3 of 10 added".
    m_page.busyText->setText(QStringLiteral("Reading files...\n%1 of %2 added")
                                 .arg(filesAdded)
                                 .arg(filesFound));
}
