#pragma once

#include <QLineEdit>

// One of the twelve new-tag text boxes: flat and borderless, with the arrow
// pointer, until it has the keyboard focus (see NewTagFocusLook).
class NewTagBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit NewTagBox(QWidget *parent = nullptr);
};
