/*
 * Fills page 2's list from the script catalogue and answers questions about its rows by position.
 * The row queries read the list as it stands, after any moves the user made with the up and down
 * buttons, so LoadScripts must run before them. Callers count rows from 1 while the list counts
 * from 0, so every query subtracts one.
 */
#include "ui/ScriptsPageController.h"

#include "app/Settings.h"
#include "lookup/ScriptCatalogue.h"
#include "ui/pages/ScriptsPage.h"

#include <QListWidget>
#include <QPixmap>
#include <QPushButton>

namespace {

// A fully transparent 16 by 16 picture that holds the icon's place.
QIcon noIcon()
{
    QPixmap empty(16, 16);
    empty.fill(Qt::transparent);
    return QIcon(empty);
}

} // namespace

ScriptsPageController::ScriptsPageController(ScriptsPage &page, const Settings &settings,
                                             QStringList folders, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_settings(settings)
    , m_folders(std::move(folders))
{
    connect(m_page.cmdUp, &QPushButton::clicked, this, &ScriptsPageController::cmdUp_Click);
    connect(m_page.cmdDown, &QPushButton::clicked, this, &ScriptsPageController::cmdDown_Click);
}

void ScriptsPageController::LoadScripts()
{
    QListWidget *list = m_page.lvWebSites;
    list->clear();
    // The order comes from ScriptCatalogue::build, given the script files found in m_folders and
    // each name's saved position from the settings.
    const QList<CatalogueScript> scripts = ScriptCatalogue::build(
        ScriptCatalogue::listScriptFiles(m_folders),
        [this](const QString &name) { return m_settings.scriptPosition(name); });
    for (const CatalogueScript &script : scripts) {
        auto *item = new QListWidgetItem(script.name);
        // A row without an icon keeps an empty place for one, so that every
        // row is of one height and the names stand in one column.
        item->setIcon(script.icon.isNull() ? noIcon() : QIcon(QPixmap::fromImage(script.icon)));
        item->setData(sourceRole, script.source);
        item->setData(fileNameRole, script.fileName);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A script is ticked unless the settings mark its name as turned off.
        item->setCheckState(m_settings.scriptTurnedOff(script.name) ? Qt::Unchecked : Qt::Checked);
        list->addItem(item);
    }
}

int ScriptsPageController::scriptCount() const
{
    return m_page.lvWebSites->count();
}

QString ScriptsPageController::scriptName(int row) const
{
    // Row 1 is list item 0; a row of 0 or one past the end finds no item and gives an empty
    // string.
    const QListWidgetItem *item = m_page.lvWebSites->item(row - 1);
    return item ? item->text() : QString();
}

QString ScriptsPageController::scriptSource(int row) const
{
    const QListWidgetItem *item = m_page.lvWebSites->item(row - 1);
    return item ? item->data(sourceRole).toString() : QString();
}

QString ScriptsPageController::scriptFileName(int row) const
{
    const QListWidgetItem *item = m_page.lvWebSites->item(row - 1);
    return item ? item->data(fileNameRole).toString() : QString();
}

bool ScriptsPageController::isTurnedOn(int row) const
{
    const QListWidgetItem *item = m_page.lvWebSites->item(row - 1);
    // A row with no item counts as turned off.
    return item && item->checkState() == Qt::Checked;
}

QList<int> ScriptsPageController::rowsTurnedOn() const
{
    QList<int> rows;
    // scriptCount is read on each pass; with three rows and the second unticked, the result is 1
    // and 3.
    for (int row = 1; row <= scriptCount(); ++row) {
        if (isTurnedOn(row))
            rows.append(row);
    }
    return rows;
}

void ScriptsPageController::cmdUp_Click()
{
    moveSelected(-1);
}

void ScriptsPageController::cmdDown_Click()
{
    moveSelected(+1);
}

// The row keeps its name, icon and source and stays selected; the first row
// does not move up nor the last one down. The list gets the focus either way.
void ScriptsPageController::moveSelected(int offset)
{
    QListWidget *list = m_page.lvWebSites;
    const QList<QListWidgetItem *> selected = list->selectedItems();
    if (!selected.isEmpty()) {
        const int from = list->row(selected.first());
        // Only the first selected row moves; a move that would leave the list, such as up from row
        // 0, is skipped.
        const int to = from + offset;
        if (to >= 0 && to < list->count()) {
            // takeItem removes the item without deleting it, so inserting it again keeps its data
            // and its tick.
            QListWidgetItem *item = list->takeItem(from);
            list->insertItem(to, item);
            list->setCurrentItem(item);
            item->setSelected(true);
        }
    }
    list->setFocus(Qt::OtherFocusReason);
}
