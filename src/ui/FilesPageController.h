#pragma once

#include <QObject>

class FileAdder;
class FileDialogs;
class FilesPage;
class FileTable;
class MessageBoxes;
class QMimeData;
class QPushButton;

// What page 1 does: Add (file dialog), Add Folder (folder picker and a scan
// of all subfolders), drops from a file manager and Remove. Files are read in
// the background; while that runs the page shows that it is working, the list
// fills as files come in, and Next waits until the reading is done.
class FilesPageController : public QObject
{
    Q_OBJECT
public:
    FilesPageController(FilesPage &page, FileTable &table, FileAdder &adder,
                        FileDialogs &dialogs, MessageBoxes &messageBoxes, QPushButton *next,
                        QObject *parent = nullptr);

    // The one message after Add Folder about entries whose names are not
    // valid UTF-8: the count, then the paths (the first 20 of them).
    static QString undecodableNamesMessage(const QStringList &shownPaths);

    void addChosenFiles();
    void addChosenFolder();
    void DropFiles(const QMimeData &data);
    void removeSelectedFiles();

    // While set, names that could not be added are left to whoever reads the
    // files (the start-up files list them in their own, single message).
    void setNamesReportedElsewhere(bool elsewhere) { m_namesReportedElsewhere = elsewhere; }

private:
    void showBusy(bool busy);
    void showProgress(int filesFound, int filesAdded);

    FilesPage &m_page;
    FileTable &m_table;
    FileAdder &m_adder;
    FileDialogs &m_dialogs;
    MessageBoxes &m_messageBoxes;
    QPushButton *m_next;
    bool m_holdingNext = false;
    bool m_namesReportedElsewhere = false;
};
