/*
 * Shows on page 5 where one file will go, recomputed whenever a template box or the new-path or
 * new-filename tick changes, and once at construction. The row comes from the previewRow callback,
 * and options are read from the controls at each update, then passed to Destination::of to get the
 * folder and name.
 */
#include "ui/NamePreview.h"

#include "apply/Destination.h"
#include "filetable/FileTable.h"
#include "filetable/PathFunctions.h"
#include "ui/OptionControls.h"
#include "ui/pages/TemplatesPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// A path may break after any "/" when it does not fit on one line.
QString breakable(QString path)
{
    // A zero-width space after every slash lets the label wrap there: "a/b" becomes "a/",
    // zero-width space, "b".
    return path.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
}

QString shown(const NameResult &result)
{
    // A failed result shows its error in place of a path.
    return result.ok() ? breakable(result.value) : QStringLiteral("(none: %1)").arg(result.error);
}

} // namespace

NamePreview::NamePreview(TemplatesPage &page, const OptionControls &options, const FileTable &table,
                         std::function<int()> previewRow, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_options(options)
    , m_table(table)
    , m_previewRow(std::move(previewRow))
{
    for (QLineEdit *box : {page.txtPath, page.txtFilename})
        connect(box, &QLineEdit::textChanged, this, &NamePreview::update);
    for (QCheckBox *box : {page.chkNewPath, page.chkNewFilename})
        connect(box, &QCheckBox::toggled, this, &NamePreview::update);
    update();
}

void NamePreview::update()
{
    m_page.lPreview->setText(previewText(m_previewRow()));
}

QString NamePreview::previewText(int tableRow) const
{
    // Covers -1 and any row past the last file.
    if (tableRow < 0 || tableRow > m_table.lastFile())
        return QStringLiteral("Preview: no file has a new tag yet.");
    const FileRow &row = m_table.row(tableRow);
    const WizardOptions options = m_options.read();
    QString text = QStringLiteral("Preview for %1:\n\n").arg(breakable(FileNameOf(row.path)));
    // With both ticks off the destination is not worked out at all.
    if (!options.newPath && !options.newFile)
        return text + QStringLiteral("stays where it is, with its name.");
    const Destination destination = Destination::of(row, options);
    return text + QStringLiteral("Folder:\n%1\n\nName:\n%2").arg(shown(destination.folder), shown(destination.name));
}
