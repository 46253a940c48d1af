#pragma once

#include "ui/pages/WizardPage.h"

#include <array>

class CaptionedFrame;
class QCheckBox;
class QLabel;
class QLineEdit;

// Page 5: the templates for the new folder, file name and album-art name.
class TemplatesPage : public WizardPage
{
    Q_OBJECT
public:
    explicit TemplatesPage(QWidget *parent = nullptr);

    std::array<QLabel *, 25> l{};         // [3], and [19..24] inside fra[1]
    QLabel *lMoreVariables = nullptr;     // the placeholders of the extra fields, inside fra[1]
    QCheckBox *chkNewPath = nullptr;
    QLineEdit *txtPath = nullptr;
    QCheckBox *chkNewFilename = nullptr;
    QLineEdit *txtFilename = nullptr;
    QCheckBox *chkAlbumArt = nullptr;
    QLineEdit *txtAlbumArt = nullptr;
    QCheckBox *chkEmbedArt = nullptr;          // the picture also goes into each file's tag
    std::array<CaptionedFrame *, 3> fra{};     // [1]: the list of variables
    QLabel *lPreview = nullptr;                // on the band: where a file will go

private:
    void buildVariableList();
};
