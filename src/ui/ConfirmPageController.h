#pragma once

#include "apply/ApplyRun.h"

#include <QList>
#include <QObject>
#include <QString>

class ConfirmPage;
class DesktopServices;
class FileTable;
class QPlainTextEdit;

// The behaviour of page 4: the list of changed files with the tags that will
// be written (sorted by a header click), the new tag of the
// selected rows in the six boxes (several rows at once, with
// "(multiple values)" where they differ) and in the "More fields" list, edits
// stored into the file table,
// the album-art preview and the play picture.
class ConfirmPageController : public QObject
{
    Q_OBJECT
public:
    ConfirmPageController(ConfirmPage &page, FileTable &table, const QString &tempFolder,
                          DesktopServices &desktop, QPlainTextEdit *txtStatus,
                          QObject *parent = nullptr);

    // Builds the list afresh: every changed file, in table order, ticked; then
    // row 1 is selected and shown.
    void FillConfirmList();

    // The selection handling (the list's click). Does nothing while the
    // selection is the one it last saw.
    void lvConfirm_ItemClick();

    // Row numbers (from 1) of the selected rows, ascending; {0} when none.
    QList<int> SelectedConfirmItems() const;
    const QList<int> &LastSelection() const { return m_lastSelection; }

    // The file-table row of the first selected row, else of the first row;
    // -1 when the list is empty.
    int previewRow() const;

    // The rows as the apply run reads them: tick and table row.
    QList<ApplyRun::Item> applyItems() const;

private:
    void onNewTagChanged(int index);
    void onMoreFieldEdited(const QString &name, const QString &value);
    void showEditedRows();
    void showAlbumArt(int tableRow);
    void playCurrentRow();
    QList<int> selectedTableRows() const;
    int tableRowOfListRow(int rowNumber) const;

    ConfirmPage &m_page;
    FileTable &m_table;
    QString m_tempFolder;
    DesktopServices &m_desktop;
    QPlainTextEdit *m_txtStatus;
    QList<int> m_lastSelection;
    bool m_suppressEvents = false;
};
