/*
 * Makes the clickable play picture from the application's resources, 480 twips square at the given
 * twips position, with a hand cursor that shows it can be clicked.
 */
#include "ui/PlayPicture.h"

#include "ui/ClickableLabel.h"
#include "ui/Twips.h"

#include <QPixmap>

namespace PlayPicture {

ClickableLabel *create(QWidget *parent, int leftTwips, int topTwips)
{
    auto *picture = new ClickableLabel(parent);
    picture->setPixmap(QPixmap(QStringLiteral(":/vodovev/play.png")));
    picture->setGeometry(twipsRect(leftTwips, topTwips, 480, 480));
    picture->setCursor(Qt::PointingHandCursor);
    return picture;
}

} // namespace PlayPicture
