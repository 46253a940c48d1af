#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

// Keeps the controls of a container where they were laid out relative to the
// container's edges as it grows past the size it was laid out at: a control
// tied to the right or bottom edge moves with it, a control that grows takes
// the new room. At the laid-out size every control is exactly where it was
// put, so the drawn layout stays the smallest and default one.
class EdgeAnchors : public QObject
{
    Q_OBJECT
public:
    enum Anchor {
        TopLeft = 0,          // stays where it was put
        FollowRight = 0x1,    // keeps its distance to the right edge
        FollowBottom = 0x2,   // keeps its distance to the bottom edge
        GrowWide = 0x4,       // its width takes the new room
        GrowTall = 0x8,       // its height takes the new room
        Grow = GrowWide | GrowTall,
    };
    Q_DECLARE_FLAGS(Anchors, Anchor)

    // The container's present size is the size its controls were laid out at.
    explicit EdgeAnchors(QWidget *container);

    // Ties `control` (a child of the container) as it stands now.
    void tie(QWidget *control, Anchors anchors);

    // Places every tied control for the container's present size.
    void arrange();

    QSize laidOutSize() const { return m_laidOutSize; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Tie
    {
        QPointer<QWidget> control;
        QRect laidOut;
        Anchors anchors;
    };

    QWidget *m_container;
    QSize m_laidOutSize;
    QList<Tie> m_ties;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(EdgeAnchors::Anchors)
