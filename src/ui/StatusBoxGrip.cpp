/*
 * Turns a left-button drag on a thin strip into a signal of how far the pointer has moved up since
 * the press, plus a second signal on release.
 */
#include "ui/StatusBoxGrip.h"

#include <QMouseEvent>

StatusBoxGrip::StatusBoxGrip(QWidget *bar)
    : QWidget(bar)
{
    setCursor(Qt::SizeVerCursor);
    setToolTip(QStringLiteral("Drag to make the status box taller"));
    setGeometry(0, 0, bar->width(), thickness);
}

void StatusBoxGrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    // Global coordinates are used because the grip moves with the bar while the drag resizes it.
    m_pressY = event->globalPosition().toPoint().y();
}

void StatusBoxGrip::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        emit dragged(m_pressY - event->globalPosition().toPoint().y());
}

void StatusBoxGrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    emit dragEnded();
}
