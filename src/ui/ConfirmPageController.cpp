/*
 * Connects the widgets of page 4 to the file table. FillConfirmList rebuilds the list from the
 * changed rows, storing each item's file-table row under TableRowRole so sorting never breaks that
 * mapping. lvConfirm_ItemClick fills the six boxes, the more-fields list and the picture from the
 * selection, and edits in those boxes go back through MassTagging into the table. Two members are
 * shared: m_lastSelection lets a repeated selection be skipped, and m_suppressEvents stops the
 * boxes' change signals from storing while this controller fills them.
 */
#include "ui/ConfirmPageController.h"

#include "apply/MassTagging.h"
#include "filetable/AlbumArtFiles.h"
#include "filetable/FileTable.h"
#include "filetable/PathFunctions.h"
#include "platform/DesktopServices.h"
#include "ui/ClickableLabel.h"
#include "ui/ConfirmRowLook.h"
#include "ui/ListSorting.h"
#include "ui/MoreFieldsList.h"
#include "ui/NewTagBox.h"
#include "ui/pages/ConfirmPage.h"

#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

// Each item carries the file-table row it shows, so lookups work whatever order the list is sorted
// in.
constexpr int TableRowRole = Qt::UserRole;

} // namespace

ConfirmPageController::ConfirmPageController(ConfirmPage &page, FileTable &table,
                                             const QString &tempFolder, DesktopServices &desktop,
                                             QPlainTextEdit *txtStatus, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_table(table)
    , m_tempFolder(tempFolder)
    , m_desktop(desktop)
    , m_txtStatus(txtStatus)
{
    connect(m_page.lvConfirm, &QTreeWidget::itemSelectionChanged, this,
            &ConfirmPageController::lvConfirm_ItemClick);
    // Boxes 7 to 12 are the six tag boxes; subtracting 6 gives tag fields 1 to 6.
    for (int index = 7; index <= 12; ++index) {
        connect(m_page.txtNewTag[index], &QLineEdit::textChanged, this,
                [this, index] { onNewTagChanged(index); });
    }
    connect(m_page.moreFields, &MoreFieldsList::newValueEdited, this, &ConfirmPageController::onMoreFieldEdited);
    connect(m_page.imgPlay[1], &ClickableLabel::clicked, this, &ConfirmPageController::playCurrentRow);
    // Sorting moves the selected files to other row numbers; they stay the
    // selection, so the boxes keep what they show.
    connect(m_page.lvConfirm->header(), &QHeaderView::sectionClicked, this,
            [this] { m_lastSelection = SelectedConfirmItems(); });
}

void ConfirmPageController::FillConfirmList()
{
    if (m_txtStatus)
        m_txtStatus->clear();

    QTreeWidget *list = m_page.lvConfirm;
    {
        // The blocker keeps clearing and adding rows from triggering the selection handler halfway
        // through the rebuild.
        const QSignalBlocker rebuilding(list);
        list->clear();
        for (int k = 0; k <= m_table.lastFile(); ++k) {
            const FileRow &row = m_table.row(k);
            if (!row.changed)
                continue;
            auto *item = new NaturalSortItem(list);
            ConfirmRowLook::show(item, row);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Checked);
            item->setData(0, TableRowRole, k);
        }
        // The order the user chose by a header click stays.
        const QHeaderView *header = list->header();
        // The section is -1 when no header has been clicked, and then table order is kept.
        if (header->sortIndicatorSection() >= 0)
            list->sortByColumn(header->sortIndicatorSection(), header->sortIndicatorOrder());
    }
    // The rows are new: a selection seen before named other files.
    m_lastSelection.clear();
    if (list->topLevelItemCount() == 0)
        return;
    // The changes below are made silently, and the handler is then called once by hand.
    const QSignalBlocker selecting(list);
    list->setCurrentItem(list->topLevelItem(0));
    list->clearSelection();
    list->topLevelItem(0)->setSelected(true);
    lvConfirm_ItemClick();
}

QList<int> ConfirmPageController::SelectedConfirmItems() const
{
    QList<int> rowNumbers;
    const QTreeWidget *list = m_page.lvConfirm;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        // Numbers come from displayed positions starting at 1, so they ascend. For example,
        // selecting the first and third visible rows gives {1, 3}.
        if (list->topLevelItem(i)->isSelected())
            rowNumbers.append(i + 1);
    }
    return MassTagging::SelectedConfirmItems(rowNumbers);
}

void ConfirmPageController::lvConfirm_ItemClick()
{
    // Filling the boxes below fires their textChanged signals, and this flag makes onNewTagChanged
    // ignore them. The scope guard clears the flag on every return path.
    m_suppressEvents = true;
    const auto finish = qScopeGuard([this] { m_suppressEvents = false; });

    const QList<int> selection = SelectedConfirmItems();
    if (selection == m_lastSelection)
        return;
    m_lastSelection = selection;
    // A leading 0 means nothing is selected.
    if (selection.first() == 0)
        return; // the boxes and the picture keep what they show

    const QList<int> tableRows = selectedTableRows();
    const std::array<QString, 6> texts = MassTagging::BoxTexts(m_table, tableRows);
    // Field 1 goes to box 7, and so on up to field 6 in box 12.
    for (int field = 1; field <= TagFields::FieldCount; ++field)
        m_page.txtNewTag[field + 6]->setText(texts[field - 1]);
    const MassTagging::ExtraTexts extraTexts = MassTagging::ExtraFieldTexts(m_table, tableRows);
    m_page.moreFields->showValues(extraTexts.current, extraTexts.newValues);

    // A picture is shown only for a single row; with several rows selected the picture is cleared.
    if (tableRows.size() == 1)
        showAlbumArt(tableRows.first());
    else
        m_page.imgStep[4]->clear();
}

void ConfirmPageController::onNewTagChanged(int index)
{
    // Only the user's typing is stored; text set by lvConfirm_ItemClick is ignored.
    if (m_suppressEvents)
        return;
    // The box index 7 to 12 becomes field 1 to 6, and the value is stored into every selected
    // table row.
    MassTagging::StoreField(m_table, selectedTableRows(), index - 6, m_page.txtNewTag[index]->text());
    showEditedRows();
}

// The list shows what will be written, so an edit shows in its rows at once.
void ConfirmPageController::showEditedRows()
{
    QTreeWidget *list = m_page.lvConfirm;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        // Only selected rows received the edit, so only they are redrawn, each found through its
        // stored table row.
        if (item->isSelected())
            ConfirmRowLook::show(item, m_table.row(item->data(0, TableRowRole).toInt()));
    }
}

void ConfirmPageController::onMoreFieldEdited(const QString &name, const QString &value)
{
    if (m_suppressEvents)
        return;
    MassTagging::StoreExtraField(m_table, selectedTableRows(), name, value);
}

// A picture that cannot be loaded shows as no picture, without a message.
void ConfirmPageController::showAlbumArt(int tableRow)
{
    const QString picture = AlbumArtFiles::pathFor(m_tempFolder, tableRow);
    // A file that does not exist, or cannot be read, gives a null pixmap, which clears the
    // picture.
    const QPixmap pixmap = FileExists(picture) ? QPixmap(picture) : QPixmap();
    if (pixmap.isNull())
        m_page.imgStep[4]->clear();
    else
        m_page.imgStep[4]->setPixmap(pixmap);
}

void ConfirmPageController::playCurrentRow()
{
    const QTreeWidgetItem *current = m_page.lvConfirm->currentItem();
    if (!current)
        return;
    const int tableRow = current->data(0, TableRowRole).toInt();
    // The stored row is checked against the table's current extent before it is used to find a
    // path.
    if (tableRow >= 0 && tableRow <= m_table.lastFile())
        m_desktop.play(m_table.row(tableRow).path);
}

QList<int> ConfirmPageController::selectedTableRows() const
{
    QList<int> rows;
    const QList<int> selection = SelectedConfirmItems();
    // With no selection the list is empty, not {0}.
    if (selection.first() == 0)
        return rows;
    for (int rowNumber : selection)
        rows.append(tableRowOfListRow(rowNumber));
    return rows;
}

int ConfirmPageController::tableRowOfListRow(int rowNumber) const
{
    // Row numbers start at 1, and item indices start at 0.
    return m_page.lvConfirm->topLevelItem(rowNumber - 1)->data(0, TableRowRole).toInt();
}

int ConfirmPageController::previewRow() const
{
    const QList<int> selected = selectedTableRows();
    if (!selected.isEmpty())
        return selected.first();
    return m_page.lvConfirm->topLevelItemCount() > 0 ? tableRowOfListRow(1) : -1;
}

QList<ApplyRun::Item> ConfirmPageController::applyItems() const
{
    QList<ApplyRun::Item> items;
    const QTreeWidget *list = m_page.lvConfirm;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        // Items follow the displayed order, so the apply run sees the rows in the order the user
        // sorted them.
        items.append({item->checkState(0) == Qt::Checked, item->data(0, TableRowRole).toInt()});
    }
    return items;
}
