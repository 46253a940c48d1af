#pragma once

class ClickableLabel;
class QWidget;

// The play picture (a white triangle in a white ring on navy), 32 x 32
// pixels, placed on a page's band; a click on it plays the selected file.
namespace PlayPicture {

ClickableLabel *create(QWidget *parent, int leftTwips, int topTwips);

} // namespace PlayPicture
