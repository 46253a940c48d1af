#pragma once

#include <QWidget>

// A thin strip along the top edge of the navigation bar that can be dragged
// up or down to make the bar, and so the status box in it, taller or shorter.
// It draws nothing: the bar's etched line shows through.
class StatusBoxGrip : public QWidget
{
    Q_OBJECT
public:
    explicit StatusBoxGrip(QWidget *bar);

    static constexpr int thickness = 4;

signals:
    // The pointer moved `pixels` up (negative: down) since the drag began.
    void dragged(int pixels);
    void dragEnded();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_pressY = 0;
    bool m_dragging = false;
};
