/*
 * Starts frameless with the arrow cursor; NewTagBehaviour adds the frame while it has focus.
 */
#include "ui/NewTagBox.h"

NewTagBox::NewTagBox(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setCursor(Qt::ArrowCursor);
}
