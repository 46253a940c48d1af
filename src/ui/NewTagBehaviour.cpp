/*
 * Gives the twelve new-tag boxes their shared focus look, caption clicks and Enter handling. Index
 * 0 of both arrays is never used; every loop runs 1 to 12. The event filter watches focus changes
 * on each box and restyles only the matching box and caption.
 */
#include "ui/NewTagBehaviour.h"

#include "ui/ClickableLabel.h"
#include "ui/NewTagBox.h"

#include <QEvent>

NewTagBehaviour::NewTagBehaviour(const std::array<NewTagBox *, 13> &boxes,
                                 const std::array<ClickableLabel *, 13> &captions,
                                 FocusTarget enterTarget, QObject *parent)
    : QObject(parent)
    , m_boxes(boxes)
    , m_captions(captions)
    , m_enterTarget(std::move(enterTarget))
{
    for (int index = 1; index <= 12; ++index) {
        NewTagBox *box = m_boxes[index];
        box->installEventFilter(this);
        connect(m_captions[index], &ClickableLabel::clicked, box,
                [box] { box->setFocus(Qt::MouseFocusReason); });
        // The target is asked at each Enter; a null target leaves the focus where it is.
        connect(box, &NewTagBox::returnPressed, this, [this] {
            if (QWidget *target = m_enterTarget())
                target->setFocus(Qt::OtherFocusReason);
        });
    }
}

bool NewTagBehaviour::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        for (int index = 1; index <= 12; ++index) {
            if (m_boxes[index] == watched)
                showFocusLook(index, event->type() == QEvent::FocusIn);
        }
    }
    // The event is always passed on, never consumed.
    return QObject::eventFilter(watched, event);
}

void NewTagBehaviour::showFocusLook(int index, bool focused)
{
    m_boxes[index]->setFrame(focused);
    QFont font = m_captions[index]->font();
    font.setBold(focused);
    m_captions[index]->setFont(font);
}
