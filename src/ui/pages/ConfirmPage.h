#pragma once

#include "ui/pages/WizardPage.h"

#include <array>

class ClickableLabel;
class MoreFieldsDialog;
class MoreFieldsList;
class NewTagBox;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// Page 4: the changed files, ticked, with the new tag of the selected rows
// open for editing. Control arrays keep their window-wide numbers.
class ConfirmPage : public WizardPage
{
    Q_OBJECT
public:
    explicit ConfirmPage(QWidget *parent = nullptr);

    QTreeWidget *lvConfirm = nullptr;             // seven columns, a tick box per row
    std::array<ClickableLabel *, 2> imgPlay{};    // [1]
    std::array<QLabel *, 5> imgStep{};            // [4]: album-art preview
    std::array<QCheckBox *, 3> chkID3{};          // [1] ID3v1, [2] ID3v2
    std::array<QWidget *, 3> fra{};               // [2]: the tag boxes
    // The fields beyond the six of the selected rows, in a window of their own.
    QPushButton *cmdMoreFields = nullptr;
    MoreFieldsDialog *moreFieldsWindow = nullptr;
    MoreFieldsList *moreFields = nullptr;

    // Inside fra[2].
    std::array<QLabel *, 18> l{};                 // [17]
    std::array<ClickableLabel *, 13> lNew{};      // [7..12]
    std::array<NewTagBox *, 13> txtNewTag{};      // [7..12]

private:
    void buildList();
    void buildOptions();
    void buildTagBoxes();
};
