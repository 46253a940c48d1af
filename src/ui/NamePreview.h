#pragma once

#include <QObject>

#include <functional>

class FileTable;
class OptionControls;
class QLabel;
class TemplatesPage;

// The live preview on page 5: where the selected file of page 4 (or the
// first one listed there) will go, with its new folder and name, worked out
// as the apply run will from the templates and options as they stand.
class NamePreview : public QObject
{
    Q_OBJECT
public:
    // `previewRow` gives the file-table row to show, or -1 when none.
    NamePreview(TemplatesPage &page, const OptionControls &options, const FileTable &table,
                std::function<int()> previewRow, QObject *parent = nullptr);

    // Works the preview out again (also called whenever a template or an
    // option on the page changes).
    void update();

    // The text shown, for a file-table row, with these options.
    QString previewText(int tableRow) const;

private:
    TemplatesPage &m_page;
    const OptionControls &m_options;
    const FileTable &m_table;
    std::function<int()> m_previewRow;
};
