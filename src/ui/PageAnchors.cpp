/*
 * Ties each page's controls to the window's edges through EdgeAnchors, so that as a page grows the
 * lists, web view and status box take the new room while the buttons keep to the nearest edges.
 * Every page function first calls tieCommon, which makes the page's EdgeAnchors and ties the band
 * and description, then adds its own controls to that same object. The pages' controls must
 * already exist when tie is called, since each is handed over by pointer.
 */
#include "ui/PageAnchors.h"

#include "ui/ClickableLabel.h"
#include "ui/EdgeAnchors.h"
#include "ui/FileListView.h"
#include "ui/NavigationBar.h"
#include "ui/RunResultsList.h"
#include "ui/Shapes.h"
#include "ui/StatusBox.h"
#include "ui/pages/ConfirmPage.h"
#include "ui/pages/FilesPage.h"
#include "ui/pages/FinishPage.h"
#include "ui/pages/LookupPage.h"
#include "ui/pages/ScriptsPage.h"
#include "ui/pages/TemplatesPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace PageAnchors {

namespace {

using A = EdgeAnchors;
// Buttons in the lower right corner keep their distance from both the right and the bottom edge.
constexpr EdgeAnchors::Anchors bottomRight = A::FollowRight | A::FollowBottom;

} // namespace

EdgeAnchors *tieCommon(WizardPage &page)
{
    auto *anchors = new EdgeAnchors(&page);
    anchors->tie(page.band, A::GrowTall);
    anchors->tie(page.description, A::GrowWide);
    return anchors;
}

void tie(FilesPage &page)
{
    EdgeAnchors *anchors = tieCommon(page);
    anchors->tie(page.lvFiles, A::Grow);
    for (QWidget *control : {static_cast<QWidget *>(page.cmdAdd), static_cast<QWidget *>(page.cmdAddFolder),
                             static_cast<QWidget *>(page.cmdRemove), static_cast<QWidget *>(page.busyBar),
                             static_cast<QWidget *>(page.busyText)})
        anchors->tie(control, bottomRight);
}

void tie(ScriptsPage &page)
{
    EdgeAnchors *anchors = tieCommon(page);
    anchors->tie(page.lvWebSites, A::Grow);
    anchors->tie(page.cmdUp, bottomRight);
    anchors->tie(page.cmdDown, bottomRight);
    anchors->tie(page.cmdSettings, A::FollowRight);
}

void tie(LookupPage &page)
{
    EdgeAnchors *anchors = tieCommon(page);
    anchors->tie(page.cboFiles, A::GrowWide);
    anchors->tie(page.cboScript, A::FollowRight);
    anchors->tie(page.web, A::Grow);
    anchors->tie(page.cmdMoreFields, bottomRight); // under the web view
    // The tag area and its outline reach down to the page's bottom edge.
    anchors->tie(page.fra[0], A::GrowTall);
    // The tag area gets an EdgeAnchors of its own, so sp4 grows with the area's height while the
    // area itself grows with the page.
    auto *area = new EdgeAnchors(page.fra[0]);
    area->tie(page.sp4, A::GrowTall);
}

void tie(ConfirmPage &page)
{
    EdgeAnchors *anchors = tieCommon(page);
    anchors->tie(page.lvConfirm, A::Grow);
    anchors->tie(page.imgStep[4], bottomRight);
    anchors->tie(page.chkID3[1], A::FollowBottom);
    anchors->tie(page.chkID3[2], A::FollowBottom);
    anchors->tie(page.fra[2], A::FollowBottom);
    anchors->tie(page.cmdMoreFields, A::FollowBottom); // with the boxes of the new tag
}

void tie(TemplatesPage &page)
{
    EdgeAnchors *anchors = tieCommon(page);
    for (QLineEdit *box : {page.txtPath, page.txtFilename, page.txtAlbumArt})
        anchors->tie(box, A::GrowWide);
    anchors->tie(page.lPreview, A::GrowTall);
}

void tie(FinishPage &page)
{
    EdgeAnchors *anchors = tieCommon(page);
    anchors->tie(page.lLink, A::GrowWide);
    anchors->tie(page.lAction, A::FollowBottom);
    anchors->tie(page.prog[1], A::FollowBottom);
    // The error line moves down with the bottom edge and also widens, so a long message can use
    // the page's full width.
    anchors->tie(page.lError, A::FollowBottom | A::GrowWide);
    anchors->tie(page.results, A::Grow);
}

void tie(NavigationBar &bar)
{
    auto *anchors = new EdgeAnchors(&bar);
    anchors->tie(bar.Line1[0], A::GrowWide);
    anchors->tie(bar.Line1[1], A::GrowWide);
    anchors->tie(bar.cmdNav[NavigationBar::Help], A::FollowBottom);
    // The loop ties every button whose index lies from Cancel to Finish, so those indexes must be
    // consecutive; Help, outside that range, follows only the bottom and keeps its place at the
    // left.
    for (int index = NavigationBar::Cancel; index <= NavigationBar::Finish; ++index)
        anchors->tie(bar.cmdNav[index], bottomRight);
    anchors->tie(bar.txtStatus, A::Grow);
}

} // namespace PageAnchors
