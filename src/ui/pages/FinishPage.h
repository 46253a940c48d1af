#pragma once

#include "ui/pages/WizardPage.h"

#include <array>

class ClickableLabel;
class QLabel;
class QProgressBar;
class QPushButton;
class RunResultsList;

// Page 6: the run that writes the tags and moves the files.
class FinishPage : public WizardPage
{
    Q_OBJECT
public:
    explicit FinishPage(QWidget *parent = nullptr);

    ClickableLabel *lLink = nullptr;          // opens the folder it names
    QLabel *lAction = nullptr;                // what the run is doing
    QLabel *lError = nullptr;
    std::array<QProgressBar *, 2> prog{};     // [1]
    QPushButton *cmdUndo = nullptr;           // undoes the run that just ended; shown after it
    RunResultsList *results = nullptr;        // what happened to each file; shown after a run
};
