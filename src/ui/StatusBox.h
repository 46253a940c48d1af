#pragma once

#include <QPlainTextEdit>

class QTextBlock;

// The status box of the navigation bar: the status lines of the lookup
// scripts, newest at the bottom. Each line is shown whole on one line: a line
// too long for the box is shortened in the middle, of a web address first,
// so that both ends stay readable, and the full line is its tooltip. A line
// cut by the box's edge is not drawn; the box shows as many whole lines as
// it is tall, and the wheel scrolls back through the earlier ones.
class StatusBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit StatusBox(QWidget *parent = nullptr);

    // The lines as drawn now, top to bottom.
    QStringList shownLines() const;
    // What the tooltip gives at a point of the viewport: the whole line
    // there when it is shown shortened, else nothing.
    QString toolTipAt(const QPoint &viewportPoint) const;

    // `line` shortened to `width` pixels of `metrics`.
    static QString fitted(const QString &line, const QFontMetrics &metrics, int width);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    template <typename Visit>
    void forEachWholeLine(Visit visit) const;
    int lineWidth() const;
};
