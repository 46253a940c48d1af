#pragma once

#include "apply/RowResult.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// The results of the last apply run on page 6: the counts at the top ("57
// written, 2 failed, 1 not moved"), one row per file with what happened to
// it, a switch to show only the files that failed or did not move, and a
// button that copies the report to the clipboard.
class RunResultsList : public QWidget
{
    Q_OBJECT
public:
    explicit RunResultsList(QWidget *parent = nullptr);

    void showResults(const QList<RowResult> &results);
    const QList<RowResult> &results() const { return m_results; }

    QLabel *counts = nullptr;
    QCheckBox *failuresOnly = nullptr;
    QPushButton *copy = nullptr;
    QTreeWidget *list = nullptr;

private:
    void fillList();
    void copyReport() const;

    QList<RowResult> m_results;
};
