#pragma once

#include "ui/pages/WizardPage.h"

#include <array>

class ClickableLabel;
class MoreFieldsDialog;
class MoreFieldsList;
class NewTagBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class RoundedOutline;

// Page 3: looking up the new tags. Control arrays keep their numbers across
// the whole window; this page holds only its own elements, the other slots
// stay empty (txtNewTag 1 to 6 here, 7 to 12 on the confirmation page).
class LookupPage : public WizardPage
{
    Q_OBJECT
public:
    explicit LookupPage(QWidget *parent = nullptr);

    std::array<QProgressBar *, 2> prog{};         // [0]
    QCheckBox *chkAutoRefine = nullptr;
    QComboBox *cboFiles = nullptr;
    QComboBox *cboScript = nullptr;
    std::array<ClickableLabel *, 2> imgPlay{};    // [0]
    std::array<QWidget *, 3> fra{};               // [0]: the tag area
    QWidget *web = nullptr;                       // the browser view goes in here
    // The fields beyond the six, in a window of their own.
    QPushButton *cmdMoreFields = nullptr;
    MoreFieldsDialog *moreFieldsWindow = nullptr;
    MoreFieldsList *moreFields = nullptr;

    // Inside fra[0].
    QCheckBox *chkAutomatic = nullptr;
    std::array<QLabel *, 14> l{};                 // [0], [1], [2] (description), [6], [7], [8..13]
    QWidget *ln = nullptr;
    std::array<ClickableLabel *, 13> lNew{};      // [1..6]
    std::array<NewTagBox *, 13> txtNewTag{};      // [1..6]
    std::array<QCheckBox *, 7> chkCurrent{};      // [1..6]
    std::array<QLabel *, 7> lCurrentTag{};        // [1..6]
    RoundedOutline *sp4 = nullptr;                // the outline of the tag area

private:
    void buildTopRow();
    void buildTagArea();
    void buildNewTagFields(QWidget *area);
    void buildCurrentTagFields(QWidget *area);
};
