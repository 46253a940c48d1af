/*
 * Builds page 5: three pairs of check box and text box for the new path, the file name and the
 * album-art name, an option to embed the art, a frame listing the template variables, and a
 * preview label on the band. Each check box sits just above its own text box. The variable labels
 * are children of the frame, so their coordinates are relative to it rather than to the page.
 */
#include "ui/pages/TemplatesPage.h"

#include "ui/CaptionedFrame.h"
#include "ui/Controls.h"
#include "ui/Twips.h"
#include "ui/WizardLook.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

QLineEdit *templateBox(QWidget *parent, const QRect &twips)
{
    auto *box = new QLineEdit(parent);
    // The rectangle is unpacked into twipsRect, so callers give positions in the same units as the
    // other controls on the page.
    box->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    return box;
}

} // namespace

TemplatesPage::TemplatesPage(QWidget *parent)
    : WizardPage(8235,
                 {QStringLiteral("Confirm File, Path & Image"),
                  QStringLiteral("This step allows you to change the filename, path, and AlbumArt "
                                 "settings for all the files as a group. If you want them moved "
                                 "but not renamed, choose only new path. If you want them renamed "
                                 "but not moved, choose only new filename. The AlbumArt will be "
                                 "saved in the same folder as the MP3 file is stored in."),
                  QRect(2700, 210, 5160, 1470)},
                 parent)
{
    l[3] = Controls::autoSizedLabel(
        this, QStringLiteral("Note: Use Folder.jpg for AlbumArt for file managers and music players"),
        2700, 1320);

    // Each pair stacks a check box over its box; for example, New Path's check box is at 1905 and
    // its text box 255 lower, at 2160.
    chkNewPath = Controls::checkBox(this, QStringLiteral("New Path"), QRect(2760, 1905, 1455, 255));
    txtPath = templateBox(this, QRect(2760, 2160, 3375, 285));
    chkNewFilename = Controls::checkBox(this, QStringLiteral("New Filename"),
                                        QRect(2760, 2520, 1455, 255));
    txtFilename = templateBox(this, QRect(2760, 2760, 3375, 285));
    chkAlbumArt = Controls::checkBox(this, QStringLiteral("AlbumArt"), QRect(2760, 3120, 1215, 255));
    txtAlbumArt = templateBox(this, QRect(2760, 3360, 3375, 285));
    chkEmbedArt = Controls::checkBox(this, QStringLiteral("Embed album art in the tag"),
                                     QRect(2760, 3690, 3375, 255));

    buildVariableList();

    // The preview fills the band's left side from 1320 down to 5295. Its white text wraps and
    // stays empty until a preview is set.
    lPreview = Controls::fixedLabel(this, QString(), QRect(120, 1320, 2295, 3975));
    lPreview->setWordWrap(true);
    WizardLook::setTextColour(lPreview, Qt::white);
}

void TemplatesPage::buildVariableList()
{
    auto *box = new CaptionedFrame(QStringLiteral("Use these variables above"), this);
    fra[1] = box;
    box->setGeometry(twipsRect(2760, 3960, 4095, 1335));
    WizardLook::setBackground(box, Qt::white);

    struct Variable
    {
        int index;
        const char *text;
        int left;
        int top;
    };
    // Each entry gives its slot in l (19..24) and its position in the frame. The entries form two
    // columns at 240 and 2520, with rows at 240, 600 and 960.
    static constexpr Variable variables[] = {
        {19, "Artist - %artist%", 240, 240}, {20, "Album - %album%", 240, 600},
        {21, "Title - %title%", 240, 960},   {22, "Track - %track%", 2520, 240},
        {23, "Genre - %genre%", 2520, 600},  {24, "Year - %year%", 2520, 960},
    };
    // The texts are plain char literals, so each is converted with fromLatin1 to give a QString.
    for (const Variable &variable : variables)
        l[variable.index] = Controls::autoSizedLabel(box, QString::fromLatin1(variable.text),
                                                     variable.left, variable.top);
    // A single line at 1110, below both columns, lists the placeholders of the extra fields, which
    // have no caption labels of their own.
    lMoreVariables = Controls::autoSizedLabel(
        box, QStringLiteral("%albumartist% %disc% %totaldiscs% %totaltracks% %originalyear%"), 240, 1110);
}
