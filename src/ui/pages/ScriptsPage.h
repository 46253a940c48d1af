#pragma once

#include "ui/pages/WizardPage.h"

class QListWidget;
class QPushButton;

// Page 2: the order in which the lookup scripts are tried.
class ScriptsPage : public WizardPage
{
    Q_OBJECT
public:
    explicit ScriptsPage(QWidget *parent = nullptr);

    QListWidget *lvWebSites = nullptr;   // one row per script: icon and name
    QPushButton *cmdUp = nullptr;
    QPushButton *cmdDown = nullptr;
    QPushButton *cmdSettings = nullptr;  // the web-service settings (SettingsDialog)
};
