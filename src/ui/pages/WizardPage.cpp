#include "ui/pages/WizardPage.h"

#include "ui/Shapes.h"
#include "ui/Twips.h"
#include "ui/WizardLook.h"

#include <QLabel>

WizardPage::WizardPage(int widthTwips, const Texts &texts, QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFont(WizardLook::font(8.25));
    WizardLook::setBackground(this, Qt::white);
    resize(px(widthTwips), px(heightTwips));

    band = Shapes::filledRect(this, twipsRect(0, 0, 2535, 5535), WizardLook::navy);

    if (!texts.title.isEmpty()) {
        title = new QLabel(texts.title, this);
        title->setTextFormat(Qt::PlainText);
        title->setFont(WizardLook::font(8.25, true));
        WizardLook::setTextColour(title, Qt::white);
        // One line with the intended face; with a wider stand-in face the title
        // is made a little smaller to stay on one line, and wraps on the band
        // (rather than running off it white on white) only past that.
        title->setWordWrap(true);
        const int titleWidth = band->width() - 2 * px(120);
        WizardLook::shrinkToOneLine(title, titleWidth);
        title->setGeometry(px(120), px(120), titleWidth, title->heightForWidth(titleWidth));
    }

    description = new QLabel(texts.description, this);
    description->setTextFormat(Qt::PlainText);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description->setGeometry(twipsRect(texts.descriptionTwips.x(), texts.descriptionTwips.y(),
                                       texts.descriptionTwips.width(),
                                       texts.descriptionTwips.height()));
    WizardLook::shrinkToFit(description);
}
