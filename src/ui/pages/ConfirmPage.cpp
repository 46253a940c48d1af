/*
 * Builds page 4 of the wizard: a sortable list of the files to confirm, the album-art preview, the
 * More Fields button and its window, the two ID3 write options, and a white panel with the six
 * new-tag fields. The constructor runs its three build steps in turn. Each step creates its
 * widgets as children of the page or of that panel and stores them in the public members. Slot 0
 * of each indexed array is left empty, so every index matches the window-wide number.
 */
#include "ui/pages/ConfirmPage.h"

#include "ui/ClickableLabel.h"
#include "ui/Controls.h"
#include "ui/FileColumns.h"
#include "ui/ListSorting.h"
#include "ui/MoreFieldsDialog.h"
#include "ui/MoreFieldsList.h"
#include "ui/NewTagBox.h"
#include "ui/PlayPicture.h"
#include "ui/TagFieldNames.h"
#include "ui/Twips.h"
#include "ui/WizardLook.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

namespace {

// Row tops for the six field captions and their boxes, indexed by field 1..6 with slot 0 unused.
// Rows are 285 apart and each caption sits 15 below its box; for field 2 the box top is 525 and
// the caption top is 540.
constexpr std::array<int, 7> labelTops{0, 255, 540, 825, 1110, 1395, 1680};
constexpr std::array<int, 7> boxTops{0, 240, 525, 810, 1095, 1380, 1665};

// A check box drawn on the page's navy band, with white text so its caption stays readable against
// the dark background.
QCheckBox *bandCheckBox(QWidget *parent, const QString &caption, const QRect &twips)
{
    QCheckBox *box = Controls::checkBox(parent, caption, twips);
    WizardLook::setBackground(box, WizardLook::navy);
    WizardLook::setTextColour(box, Qt::white);
    return box;
}

} // namespace

ConfirmPage::ConfirmPage(QWidget *parent)
    : WizardPage(8235,
                 {QStringLiteral("Confirm ID3 Tag & Options"),
                  QStringLiteral("The files checked below will be moved and renamed as described "
                                 "in the text box below. The new tags will be written to the "
                                 "ID3v1 and/or v2 tags. You can edit those tags by selecting a "
                                 "file in the list below, and editing it in the New ID3 Tag "
                                 "section. This works with mass-tagging."),
                  QRect(2700, 210, 5160, 1470)},
                 parent)
{
    buildList();
    buildOptions();
    buildTagBoxes();
}

void ConfirmPage::buildList()
{
    lvConfirm = new QTreeWidget(this);
    lvConfirm->setGeometry(twipsRect(840, 1200, 7095, 2175));
    lvConfirm->setRootIsDecorated(false);
    lvConfirm->setItemsExpandable(false);
    lvConfirm->setUniformRowHeights(true);
    lvConfirm->setAllColumnsShowFocus(true);
    // With extended, row-wise selection several files can be picked together, which is what lets
    // the tag boxes apply one edit to many rows.
    lvConfirm->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvConfirm->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvConfirm->setHeaderLabels(FileColumns::captions);
    // The sections keep the widths that FileColumns applies, rather than the last one stretching
    // to fill the view, and they cannot be dragged into another order.
    lvConfirm->header()->setStretchLastSection(false);
    lvConfirm->header()->setSectionsMovable(false);
    FileColumns::applyWidths(lvConfirm->header());
    ListSorting::sortOnHeaderClick(lvConfirm);
}

void ConfirmPage::buildOptions()
{
    // This is the same spot as the play picture on the lookup page, but it is stored in slot 1 of
    // this page's array.
    imgPlay[1] = PlayPicture::create(this, 180, 1200);

    imgStep[4] = new QLabel(this);
    imgStep[4]->setGeometry(twipsRect(6720, 3840, 1215, 1215));
    imgStep[4]->setFrameShape(QFrame::Box);
    imgStep[4]->setLineWidth(1);
    imgStep[4]->setScaledContents(true);

    moreFieldsWindow = new MoreFieldsDialog(false, this);
    moreFields = moreFieldsWindow->list();
    cmdMoreFields = MoreFieldsDialog::openButton(this, moreFieldsWindow, QRect(6600, 3450, 1335, 315));

    chkID3[1] = bandCheckBox(this, QStringLiteral("Write ID3v1"), QRect(840, 4560, 1215, 255));
    chkID3[2] = bandCheckBox(this, QStringLiteral("Write ID3v2"), QRect(840, 4920, 1215, 255));
}

void ConfirmPage::buildTagBoxes()
{
    // The panel is the parent of every tag widget built below, so their coordinates are relative
    // to its top-left corner rather than to the page.
    auto *area = new QWidget(this);
    fra[2] = area;
    area->setGeometry(twipsRect(2520, 3480, 3975, 1935));
    WizardLook::setBackground(area, Qt::white);

    l[17] = Controls::autoSizedLabel(area, QStringLiteral("New ID3 Tag"), 480, 0);
    l[17]->setFont(WizardLook::font(8.25, true));
    // The label is resized after the font change so that it fits the bold text.
    l[17]->adjustSize();

    for (int field = 1; field <= 6; ++field) {
        // This page uses window-wide slots 7..12, so field 1 goes to index 7 and field 6 to index
        // 12. Slots 1..6 belong to the lookup page.
        const int index = field + 6;
        lNew[index] = new ClickableLabel(TagFieldNames::caption(field), area);
        lNew[index]->setTextFormat(Qt::PlainText);
        lNew[index]->setAlignment(Qt::AlignRight | Qt::AlignTop);
        lNew[index]->setGeometry(twipsRect(0, labelTops[field], 855, 195));

        txtNewTag[index] = new NewTagBox(area);
        txtNewTag[index]->setGeometry(twipsRect(960, boxTops[field], 3015, 285));
    }
}
