/*
 * Builds page 2: the list of lookup scripts, up and down buttons for reordering it, and a Settings
 * button. Every control is placed at fixed coordinates on the page.
 */
#include "ui/pages/ScriptsPage.h"

#include "ui/Controls.h"
#include "ui/Twips.h"
#include "ui/WizardLook.h"

#include <QListWidget>
#include <QPushButton>

ScriptsPage::ScriptsPage(QWidget *parent)
    : WizardPage(8175,
                 {QStringLiteral("Choose websites"),
                  QStringLiteral("Choose the order you would like this program to search the "
                                 "websites for the missing ID3 tag information."),
                  QRect(2640, 120, 4335, 735)},
                 parent)
{
    lvWebSites = new QListWidget(this);
    lvWebSites->setGeometry(twipsRect(840, 1200, 6135, 3975));
    lvWebSites->setIconSize(QSize(16, 16));
    // Only one row can be selected at a time, so the up and down buttons always have a single row
    // to act on.
    lvWebSites->setSelectionMode(QAbstractItemView::SingleSelection);

    cmdUp = Controls::button(this, WizardLook::upArrow, QRect(7080, 4080, 375, 495));
    cmdDown = Controls::button(this, WizardLook::downArrow, QRect(7080, 4680, 375, 495));
    // A font size of 11.25 draws the arrow glyphs larger on these narrow buttons.
    cmdUp->setFont(WizardLook::font(11.25));
    cmdDown->setFont(WizardLook::font(11.25));

    cmdSettings = Controls::button(this, QStringLiteral("&Settings..."), QRect(7080, 1200, 975, 375));
}
