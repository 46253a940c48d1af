#pragma once

#include <QWidget>

// A frame with a single-line border and a caption set into its top edge.
// Unlike QGroupBox in most styles, the border starts at half the caption's
// height and the caption interrupts it, so children placed from the frame's
// top-left corner sit inside the border as they were laid out.
class CaptionedFrame : public QWidget
{
    Q_OBJECT
public:
    explicit CaptionedFrame(const QString &caption, QWidget *parent = nullptr);

    QString caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
};
