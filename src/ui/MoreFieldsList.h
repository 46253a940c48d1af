#pragma once

#include "filetable/ExtraFields.h"

#include <QTreeWidget>

// The "More fields" list: one row per extra field (album artist and disc
// first), with the field's name, its current value and its new value. The
// new value is edited in place (double click, F2 or Enter); with
// `withUseCurrent`, each name carries an "= Use Current" tick.
class MoreFieldsList : public QTreeWidget
{
    Q_OBJECT
public:
    enum Column { NameColumn, CurrentColumn, NewColumn };

    MoreFieldsList(bool withUseCurrent, QWidget *parent = nullptr);

    // Shows the values without signalling edits. A field `newValues` lacks
    // shows its current value (it stays as it is in the file).
    void showValues(const ExtraFieldMap &current, const ExtraFieldMap &newValues);
    // Shows these texts in the new column as they are ("(multiple values)").
    void showNewTexts(const ExtraFieldMap &texts);

    bool useCurrentTicked(const QString &name) const;
    QString newText(const QString &name) const;
    QTreeWidgetItem *itemFor(const QString &name) const;

signals:
    void newValueEdited(const QString &name, const QString &value);
    void useCurrentClicked(const QString &name, bool ticked);

private:
    void onItemChanged(QTreeWidgetItem *item, int column);

    bool m_filling = false;
};
