#pragma once

#include <QObject>

#include <array>
#include <functional>

class ClickableLabel;
class NewTagBox;
class QWidget;

// The small behaviours that the twelve new-tag boxes of pages 3 and 4 share:
// only the box with the focus shows a sunken border, and its caption turns
// bold; a click on a caption puts the focus into its box; Enter in a box moves
// the focus on (to the file list of the page) and leaves the text alone.
class NewTagBehaviour : public QObject
{
    Q_OBJECT
public:
    using FocusTarget = std::function<QWidget *()>;

    NewTagBehaviour(const std::array<NewTagBox *, 13> &boxes,
                    const std::array<ClickableLabel *, 13> &captions,
                    FocusTarget enterTarget, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showFocusLook(int index, bool focused);

    std::array<NewTagBox *, 13> m_boxes;
    std::array<ClickableLabel *, 13> m_captions;
    FocusTarget m_enterTarget;
};
