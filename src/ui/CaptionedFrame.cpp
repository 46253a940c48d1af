/*
 * Draws a frame whose top border runs through the middle of the caption's line, then paints the
 * caption on a patch of background colour so the caption interrupts the line.
 */
#include "ui/CaptionedFrame.h"

#include <QPainter>

namespace {

constexpr int captionLeft = 8;
constexpr int captionPadding = 2;

} // namespace

CaptionedFrame::CaptionedFrame(const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_caption(caption)
{
}

void CaptionedFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    // With a font 16 pixels high, the border starts at y = 8.
    const int borderTop = metrics.height() / 2;

    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(QRect(0, borderTop, width() - 1, height() - borderTop - 1));

    const int captionWidth = metrics.horizontalAdvance(m_caption) + 2 * captionPadding;
    const QRect captionRect(captionLeft, 0, captionWidth, metrics.height());
    // The caption rectangle is filled first to erase the border under the text, with two pixels of
    // padding on each side.
    painter.fillRect(captionRect, palette().color(backgroundRole()));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(captionRect, Qt::AlignCenter, m_caption);
}
