#pragma once

#include <QObject>
#include <QStringList>

class ScriptsPage;
class Settings;

// The behaviour of page 2: builds the script catalogue into the list (name,
// icon and the script's source in each row, with a tick box that turns the
// script on or off) and moves the selected row up or down. Each row keeps
// its source under sourceRole and its file name under fileNameRole.
class ScriptsPageController : public QObject
{
    Q_OBJECT
public:
    static constexpr int sourceRole = Qt::UserRole + 1;
    static constexpr int fileNameRole = Qt::UserRole + 2;

    // Scripts come from `folders`, in this order.
    ScriptsPageController(ScriptsPage &page, const Settings &settings, QStringList folders,
                          QObject *parent = nullptr);

    void LoadScripts();
    int scriptCount() const;
    QString scriptName(int row) const;   // rows from 1
    QString scriptSource(int row) const; // rows from 1
    QString scriptFileName(int row) const; // "Name.als", rows from 1
    bool isTurnedOn(int row) const;      // rows from 1
    // The rows (from 1) whose scripts are turned on, top down.
    QList<int> rowsTurnedOn() const;

    void cmdUp_Click();
    void cmdDown_Click();

private:
    void moveSelected(int offset);

    ScriptsPage &m_page;
    const Settings &m_settings;
    QStringList m_folders;
};
