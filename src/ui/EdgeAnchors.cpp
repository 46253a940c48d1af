/*
 * Records each tied control's geometry when it is tied and the container's size at construction.
 * On every container resize, seen through the event filter, arrange places each control by how far
 * the container has grown past that size. Parenting to the container ends this object's life with
 * it.
 */
#include "ui/EdgeAnchors.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

EdgeAnchors::EdgeAnchors(QWidget *container)
    : QObject(container)
    , m_container(container)
    , m_laidOutSize(container->size())
{
    container->installEventFilter(this);
}

void EdgeAnchors::tie(QWidget *control, Anchors anchors)
{
    if (!control)
        return;
    // The geometry is taken as it stands, so a control must be placed before it is tied. The
    // immediate arrange applies any growth that has already happened.
    m_ties.append({control, control->geometry(), anchors});
    arrange();
}

void EdgeAnchors::arrange()
{
    // Never smaller than laid out: a container squeezed below its size keeps
    // the drawn layout and is cut, rather than controls overlapping.
    const int extraWidth = std::max(0, m_container->width() - m_laidOutSize.width());
    const int extraHeight = std::max(0, m_container->height() - m_laidOutSize.height());
    for (const Tie &tie : std::as_const(m_ties)) {
        // QPointer becomes null once the control is deleted, so a deleted control is skipped.
        if (!tie.control)
            continue;
        QRect place = tie.laidOut;
        // With a laid-out width of 400 and a present width of 500, extraWidth is 100. FollowRight
        // adds 100 to x, and GrowWide adds 100 to the width.
        if (tie.anchors & FollowRight)
            place.translate(extraWidth, 0);
        if (tie.anchors & FollowBottom)
            place.translate(0, extraHeight);
        if (tie.anchors & GrowWide)
            place.setWidth(place.width() + extraWidth);
        if (tie.anchors & GrowTall)
            place.setHeight(place.height() + extraHeight);
        tie.control->setGeometry(place);
    }
}

bool EdgeAnchors::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_container && event->type() == QEvent::Resize)
        arrange();
    // The event is still passed on, so the container handles its own resize as usual.
    return QObject::eventFilter(watched, event);
}
