#pragma once

#include <QObject>

class FileAdder;
class FileDialogs;
class FilesPage;
class FileTable;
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
                        FileDialogs &dialogs, QPushButton *next, QObject *parent = nullptr);

    void addChosenFiles();
    void addChosenFolder();
    void DropFiles(const QMimeData &data);
    void removeSelectedFiles();

private:
    void showBusy(bool busy);
    void showProgress(int filesFound, int filesAdded);

    FilesPage &m_page;
    FileTable &m_table;
    FileAdder &m_adder;
    FileDialogs &m_dialogs;
    QPushButton *m_next;
    bool m_holdingNext = false;
};
