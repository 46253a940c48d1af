/*
 * Creates plain widgets that decorate the pages: filled rectangles and lines are widgets with a
 * background colour, and the rounded outline paints itself. Each lets mouse events pass through to
 * whatever lies beneath it.
 */
#include "ui/Shapes.h"

#include "ui/WizardLook.h"

#include <QPainter>

namespace Shapes {

QWidget *filledRect(QWidget *parent, const QRect &pixels, const QColor &colour)
{
    auto *shape = new QWidget(parent);
    shape->setGeometry(pixels);
    shape->setAttribute(Qt::WA_TransparentForMouseEvents);
    WizardLook::setBackground(shape, colour);
    return shape;
}

QWidget *horizontalLine(QWidget *parent, int x1, int x2, int y, const QColor &colour)
{
    // A QRect made from two points includes both, so the line is one pixel high and runs from x1
    // to x2 inclusive.
    return filledRect(parent, QRect(QPoint(x1, y), QPoint(x2, y)), colour);
}

} // namespace Shapes

RoundedOutline::RoundedOutline(QWidget *parent, const QRect &pixels, const QColor &colour)
    : QWidget(parent)
    , m_colour(colour)
{
    setGeometry(pixels);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RoundedOutline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_colour, 1));
    painter.setBrush(Qt::NoBrush);
    // The corner radius is a tenth of the shorter side; for example, an outline of 200 by 80
    // pixels gets a radius of 8.
    const int radius = qMin(width(), height()) / 10;
    // Moving each edge in by half a pixel puts the one-pixel pen on pixel centres, so the outline
    // is not clipped at the widget's border.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
