/*
 * Builds page 3: a top row with a progress bar, the Auto Refine check box and the file and script
 * pickers, then a play picture, an empty host for the browser view and a white tag area. The tag
 * area puts the six editable new-tag fields above the current tag. In the current tag, a tick box
 * on each row keeps that field's current value. The constructor first points l[2] at the page
 * description, then builds the top row and the tag area. Widgets in the tag area are children of
 * fra[0], so their coordinates are relative to it.
 */
#include "ui/pages/LookupPage.h"

#include "ui/ClickableLabel.h"
#include "ui/Controls.h"
#include "ui/MoreFieldsDialog.h"
#include "ui/MoreFieldsList.h"
#include "ui/NewTagBox.h"
#include "ui/PlayPicture.h"
#include "ui/Shapes.h"
#include "ui/TagFieldNames.h"
#include "ui/Twips.h"
#include "ui/WizardLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>

namespace {

// Row tops for the new-tag captions and boxes, indexed by field 1..6 with slot 0 unused. Rows are
// 285 apart and each caption sits 15 below its box; for field 1 the box top is 600 and the caption
// top is 615.
constexpr std::array<int, 7> newTagLabelTops{0, 615, 900, 1185, 1470, 1755, 2040};
constexpr std::array<int, 7> newTagBoxTops{0, 600, 885, 1170, 1455, 1740, 2025};
// The current tag sits 105 twips higher than first drawn, so that the Year
// row's tick box ends above the navigation bar rather than under it.
constexpr int currentTagLift = 105;
// After the lift the current-tag rows stay 240 apart: field 1 sits at 2880 - 105 = 2775 and field
// 6 at 3975.
constexpr std::array<int, 7> currentTagTops{0, 2880 - currentTagLift, 3120 - currentTagLift, 3360 - currentTagLift,
                                            3600 - currentTagLift, 3840 - currentTagLift, 4080 - currentTagLift};

} // namespace

LookupPage::LookupPage(QWidget *parent)
    : WizardPage(8235,
                 {QStringLiteral("Locate ID3 Tags"),
                  QStringLiteral("Use the drop-down list to select a file and locate the ID3 tag "
                                 "online. You can edit the new tag if you want. Use the check "
                                 "boxes to keep a value from the current tag. Files preceded by ! "
                                 "couldn't be found a new tag."),
                  QRect(2640, 120, 5295, 615)},
                 parent)
{
    // The base page's description label is stored in slot 2, so it can be reached through the same
    // array as this page's other labels.
    l[2] = description;
    buildTopRow();
    buildTagArea();
}

void LookupPage::buildTopRow()
{
    // The bar is thin, shows no text and starts hidden.
    prog[0] = new QProgressBar(this);
    prog[0]->setGeometry(twipsRect(840, 840, 1575, 255));
    prog[0]->setTextVisible(false);
    prog[0]->hide();

    chkAutoRefine = Controls::checkBox(this, QStringLiteral("Auto Refine Search"),
                                       QRect(2640, 840, 1935, 255));

    cboFiles = new QComboBox(this);
    cboFiles->setGeometry(twipsRect(4320, 840, 2055, 315));
    cboScript = new QComboBox(this);
    cboScript->setGeometry(twipsRect(6480, 840, 1455, 315));

    // This is the same spot as the play picture on the confirmation page, but it is stored in slot
    // 0 of this page's array.
    imgPlay[0] = PlayPicture::create(this, 180, 1200);

    web = new QWidget(this);
    web->setGeometry(twipsRect(4320, 1200, 3615, 3675));

    moreFieldsWindow = new MoreFieldsDialog(true, this);
    moreFields = moreFieldsWindow->list();
    cmdMoreFields = MoreFieldsDialog::openButton(this, moreFieldsWindow, QRect(6240, 4980, 1695, 315));
}

void LookupPage::buildTagArea()
{
    auto *area = new QWidget(this);
    fra[0] = area;
    area->setGeometry(twipsRect(840, 1200, 3255, 4335));
    WizardLook::setBackground(area, Qt::white);

    // The outline is created before the fields, so as an earlier sibling it is stacked beneath
    // them. Its rectangle starts 480 left of the area's edge.
    sp4 = new RoundedOutline(area, twipsRect(-480, 375, 3735, 4455), Qt::black);
    ln = Shapes::horizontalLine(area, px(-480), px(240), px(375), Qt::white);

    chkAutomatic = Controls::checkBox(area, QStringLiteral("Automatic"), QRect(1800, 0, 1455, 255));

    l[7] = Controls::autoSizedLabel(area, QStringLiteral("New ID3 Tag"), 120, 120);
    l[7]->setFont(WizardLook::font(9.75, true));
    l[7]->adjustSize();

    buildNewTagFields(area);
    buildCurrentTagFields(area);
}

void LookupPage::buildNewTagFields(QWidget *area)
{
    // Fields 1..6 go into window-wide slots 1..6, since the confirmation page uses slots 7..12.
    for (int field = 1; field <= 6; ++field) {
        lNew[field] = new ClickableLabel(TagFieldNames::caption(field), area);
        lNew[field]->setTextFormat(Qt::PlainText);
        lNew[field]->setAlignment(Qt::AlignRight | Qt::AlignTop);
        lNew[field]->setGeometry(twipsRect(120, newTagLabelTops[field], 855, 195));

        txtNewTag[field] = new NewTagBox(area);
        txtNewTag[field]->setGeometry(twipsRect(1080, newTagBoxTops[field], 1935, 285));
    }
}

void LookupPage::buildCurrentTagFields(QWidget *area)
{
    l[6] = Controls::autoSizedLabel(area, QStringLiteral("Current ID3 Tag"), 120, 2640 - currentTagLift);
    l[6]->setFont(WizardLook::font(8.25, true));
    l[6]->adjustSize();

    // A ticked-box glyph at 1680 and "= Use Current" at 1920 sit on the same row as the heading
    // and form a legend for the tick boxes below.
    l[0] = Controls::autoSizedLabel(area, WizardLook::tickedBox, 1680, 2640 - currentTagLift);
    l[0]->setFont(WizardLook::font(9.75));
    l[0]->adjustSize();
    l[1] = Controls::autoSizedLabel(area, QStringLiteral("= Use Current"), 1920, 2640 - currentTagLift);

    for (int field = 1; field <= 6; ++field) {
        QLabel *caption = Controls::fixedLabel(area, TagFieldNames::caption(field),
                                               QRect(120, currentTagTops[field], 855, 255),
                                               Qt::AlignRight | Qt::AlignTop);
        caption->setFont(WizardLook::font(8.25, false, true));
        // The field captions fill l[8..13], right after the heading label in l[7].
        l[7 + field] = caption;

        // The tick box starts at the same point as the caption's cell and covers its left 255. The
        // caption is right-aligned, so its text sits at the far end of the 855-wide cell.
        chkCurrent[field] = Controls::checkBox(area, QString(),
                                               QRect(120, currentTagTops[field], 255, 255));
        // The current value starts at x 1080, the same left edge as the new-tag boxes above, so
        // the two columns of values line up.
        lCurrentTag[field] = Controls::valueLabel(area, 1080, currentTagTops[field]);
    }
}
