#include "ui/pages/FinishPage.h"

#include "ui/ClickableLabel.h"
#include "ui/Controls.h"
#include "ui/RunResultsList.h"
#include "ui/Twips.h"
#include "ui/WizardLook.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

// Builds page 6, where a run writes the tags. It holds a folder link, labels for the current
// action and for errors, a progress bar, and an undo button and results list that start hidden.
// Every control is placed at fixed coordinates on the page.
FinishPage::FinishPage(QWidget *parent)
    : WizardPage(8235,
                 {QStringLiteral("Finished!"),
                  QStringLiteral("You have completed all the steps required to modify your MP3 "
                                 "files. Please wait for the program to finish this operation."),
                  QRect(2760, 210, 5160, 1470)},
                 parent)
{
    lLink = new ClickableLabel(this);
    lLink->setTextFormat(Qt::PlainText);
    // The link spans from x 2760 to the right edge of the page at its width at this point. Its
    // height is one line of text plus 2 pixels.
    lLink->setGeometry(px(2760), px(840), width() - px(2760), lLink->fontMetrics().height() + 2);
    lLink->setCursor(Qt::PointingHandCursor);
    WizardLook::setTextColour(lLink, WizardLook::linkBlue);

    lAction = Controls::fixedLabel(this, QString(), QRect(120, 4200, 2295, 855));
    lAction->setWordWrap(true);
    WizardLook::setTextColour(lAction, Qt::white);

    lError = Controls::valueLabel(this, 2640, 4200);
    lError->setFont(WizardLook::font(9.75, true));
    lError->setWordWrap(true);
    // The label keeps the width it was created with, but its height becomes 5505 - 4200 = 1305
    // twips, so its bottom edge lands at 5505.
    lError->resize(lError->width(), px(5505 - 4200));
    lError->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    WizardLook::setTextColour(lError, WizardLook::errorRed);

    prog[1] = new QProgressBar(this);
    prog[1]->setGeometry(twipsRect(120, 5040, 2295, 375));
    // The progress bar starts hidden, as do the undo button and the results list below.
    prog[1]->hide();

    cmdUndo = Controls::button(this, QStringLiteral("Undo these changes"), QRect(2760, 1800, 2400, 375));
    cmdUndo->hide();

    results = new RunResultsList(this);
    // Shown after a run, where the red line of a failed row stood during it.
    results->setGeometry(twipsRect(2760, 2280, 5160, 3105));
    results->hide();
}
