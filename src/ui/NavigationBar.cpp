/*
 * Builds the bottom bar from positions given in twips: a two-line etched rule, the five navigation
 * buttons and a read-only status box.
 */
#include "ui/NavigationBar.h"

#include "ui/Controls.h"
#include "ui/Shapes.h"
#include "ui/StatusBox.h"
#include "ui/Twips.h"
#include "ui/WizardLook.h"

#include <QPlainTextEdit>
#include <QPushButton>

NavigationBar::NavigationBar(QWidget *parent)
    : QWidget(parent)
{
    setFont(WizardLook::font(8.25));
    setAutoFillBackground(true);
    resize(px(8175), px(heightTwips));

    // A grey line at y 0 over a white one at y 1 gives the etched look.
    Line1[1] = Shapes::horizontalLine(this, 0, px(8175), 0, WizardLook::etchGrey);
    Line1[0] = Shapes::horizontalLine(this, 0, px(8175), 1, Qt::white);

    const std::array<QString, 5> captions{"Help", "Cancel", "< &Back", "&Next >", "&Finish"};
    const std::array<int, 5> lefts{108, 3210, 4395, 5505, 6870};
    // The index follows the Button enum, so cmdNav[Next] is "&Next >".
    for (int index = 0; index < 5; ++index)
        cmdNav[index] = Controls::button(this, captions[index], QRect(lefts[index], 120, 1092, 312));
    // Help starts disabled; nothing here enables it.
    cmdNav[Help]->setEnabled(false);

    txtStatus = new StatusBox(this);
    txtStatus->setGeometry(twipsRect(1320, 60, 1815, 495));
    txtStatus->setReadOnly(true);
    txtStatus->setFrameShape(QFrame::NoFrame);
    txtStatus->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtStatus->setFocusPolicy(Qt::NoFocus);
    QPalette palette = txtStatus->palette();
    // The box takes the button colour, and with no frame, scroll bars or focus it reads as text on
    // the bar.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    txtStatus->setPalette(palette);
}
