#pragma once

#include <QColor>
#include <QWidget>

// Shapes and lines drawn on the pages: filled rectangles (the navy bands),
// one-pixel horizontal lines and a rounded outline. None of them takes mouse
// input or the focus; they sit below the controls created after them.
namespace Shapes {

QWidget *filledRect(QWidget *parent, const QRect &pixels, const QColor &colour);
QWidget *horizontalLine(QWidget *parent, int x1, int x2, int y, const QColor &colour);

} // namespace Shapes

class RoundedOutline : public QWidget
{
    Q_OBJECT
public:
    RoundedOutline(QWidget *parent, const QRect &pixels, const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
};
