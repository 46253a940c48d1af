#pragma once

#include <QRect>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

// Small factories for the controls of the pages. Every place and size is
// given in twips, as the layout is drawn.
namespace Controls {

QPushButton *button(QWidget *parent, const QString &caption, const QRect &twips);

// A label sized to its text.
QLabel *autoSizedLabel(QWidget *parent, const QString &text, int leftTwips, int topTwips);

// A label for values that change: one line high, reaching to the right edge
// of its container, so that it grows with its text as far as it can be seen.
QLabel *valueLabel(QWidget *parent, int leftTwips, int topTwips);

QLabel *fixedLabel(QWidget *parent, const QString &text, const QRect &twips,
                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);

// A check box on the white page; an empty caption gives a box alone.
QCheckBox *checkBox(QWidget *parent, const QString &caption, const QRect &twips);

} // namespace Controls
