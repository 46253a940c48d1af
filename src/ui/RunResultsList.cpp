/*
 * Shows an apply run's per-file results in a two-column list below a counts line, and copies them
 * as a text report. showResults stores the results and fills the list; the Only failures box
 * refills it from the stored results, and Copy builds its report from the same rows, so both
 * follow the latest showResults call.
 */
#include "ui/RunResultsList.h"

#include "filetable/PathFunctions.h"
#include "ui/WizardLook.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Any outcome other than Done counts as a failure, so files that were not moved are listed with
// the failures.
bool isFailure(const RowResult &result)
{
    return result.outcome != RowResult::Outcome::Done;
}

} // namespace

RunResultsList::RunResultsList(QWidget *parent)
    : QWidget(parent)
    , counts(new QLabel(this))
    , failuresOnly(new QCheckBox(QStringLiteral("Only &failures"), this))
    , copy(new QPushButton(QStringLiteral("&Copy"), this))
    , list(new QTreeWidget(this))
{
    WizardLook::setBackground(failuresOnly, Qt::white);
    counts->setTextFormat(Qt::PlainText);
    counts->setFont(WizardLook::font(8.25, true));
    copy->setAutoDefault(false);
    copy->setToolTip(QStringLiteral("Copy the results to the clipboard"));

    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Result")});
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->header()->setStretchLastSection(true);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    grid->addWidget(counts, 0, 0, 1, 3);
    grid->addWidget(list, 1, 0, 1, 3);
    grid->addWidget(failuresOnly, 2, 1);
    grid->addWidget(copy, 2, 2);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);

    connect(failuresOnly, &QCheckBox::toggled, this, &RunResultsList::fillList);
    connect(copy, &QPushButton::clicked, this, &RunResultsList::copyReport);
}

void RunResultsList::showResults(const QList<RowResult> &results)
{
    m_results = results;
    counts->setText(RowResult::countsText(results));
    fillList();
}

void RunResultsList::fillList()
{
    // The list is rebuilt from m_results each time, so ticking or unticking the box needs no other
    // state.
    list->clear();
    for (const RowResult &result : std::as_const(m_results)) {
        if (failuresOnly->isChecked() && !isFailure(result))
            continue;
        auto *item = new QTreeWidgetItem(list, {FileNameOf(result.path), result.describe()});
        item->setToolTip(0, result.path);
        item->setToolTip(1, result.describe());
        // A failed row gets its result column in red.
        if (isFailure(result))
            item->setForeground(1, WizardLook::errorRed);
    }
    list->resizeColumnToContents(0);
}

// The rows shown: with "Only failures" ticked, only those.
void RunResultsList::copyReport() const
{
    QList<RowResult> shown;
    for (const RowResult &result : m_results) {
        if (!failuresOnly->isChecked() || isFailure(result))
            shown.append(result);
    }
    // With rows left out, the report's first line, up to its first newline, is replaced by the
    // counts of all the results; for example, 60 rows of which 3 failed copy as 3 rows headed by
    // the counts of all 60.
    QString text = RowResult::reportText(shown);
    if (shown.size() != m_results.size())
        text.replace(0, text.indexOf(u'\n'), RowResult::countsText(m_results));
    QGuiApplication::clipboard()->setText(text);
}
