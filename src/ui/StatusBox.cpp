/*
 * Paints a plain-text status box itself, so that each text block appears as a single line
 * shortened to the viewport width. forEachWholeLine walks the visible blocks and skips any block
 * cut by the top or bottom edge. For each remaining block it passes the line's origin and its
 * fitted text to a callback. Painting, shownLines and the tooltip lookup all go through this walk,
 * so what is drawn, what is reported and what gets a tooltip agree.
 */
#include "ui/StatusBox.h"

#include <QHelpEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>

StatusBox::StatusBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    // Without wrapping, each block has a single layout line, which is why forEachWholeLine reads
    // only lineAt(0).
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

QString StatusBox::fitted(const QString &line, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    // Only the first address in the line is tried; if there is none, the whole line is shortened.
    static const QRegularExpression address(QStringLiteral("[a-zA-Z][a-zA-Z0-9+.-]*://\\S+"));
    const QRegularExpressionMatch match = address.match(line);
    if (match.hasMatch()) {
        const QString before = line.left(match.capturedStart());
        const QString after = line.mid(match.capturedEnd());
        // This is the width left for the address once the text around it keeps its full width. It
        // is zero or negative when that text alone is too wide.
        const int room = width - metrics.horizontalAdvance(before) - metrics.horizontalAdvance(after);
        const QString shortened = metrics.elidedText(match.captured(), Qt::ElideMiddle, room);
        // Too little room even for a shortened address: the whole line is shortened.
        if (shortened.size() > 3)
            return before + shortened + after;
    }
    return metrics.elidedText(line, Qt::ElideMiddle, width);
}

int StatusBox::lineWidth() const
{
    // The document margin is removed on both sides; the same margin is the x of every drawn line.
    return viewport()->width() - 2 * int(document()->documentMargin());
}

// Calls visit(block, top-left of its line, shown text) for each line that
// fits whole in the viewport.
template <typename Visit>
void StatusBox::forEachWholeLine(Visit visit) const
{
    const QFontMetrics metrics(font());
    const int bottom = viewport()->height();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF place = blockBoundingGeometry(block).translated(contentOffset());
        // Blocks come in order, so the first block that starts below the viewport ends the walk.
        if (place.top() >= bottom)
            break;
        // Blocks partly above or below the viewport are skipped rather than drawn cut, with half a
        // pixel of slack at the bottom for rounding. Blocks without a laid-out line have no place
        // to draw.
        if (place.top() < 0 || place.bottom() > bottom + 0.5 || !block.layout() || block.layout()->lineCount() == 0)
            continue;
        // Lines are shortened to fit, never scrolled sideways.
        const qreal top = place.top() + block.layout()->position().y() + block.layout()->lineAt(0).position().y();
        visit(block, QPointF(document()->documentMargin(), top), fitted(block.text(), metrics, lineWidth()));
    }
}

QStringList StatusBox::shownLines() const
{
    QStringList lines;
    forEachWholeLine([&lines](const QTextBlock &, const QPointF &, const QString &shown) { lines.append(shown); });
    return lines;
}

QString StatusBox::toolTipAt(const QPoint &viewportPoint) const
{
    QString tip;
    const int lineHeight = QFontMetrics(font()).height();
    forEachWholeLine([&](const QTextBlock &block, const QPointF &origin, const QString &shown) {
        // The hit band is one font height from the line's top. Only a line whose shown text
        // differs from its block text, that is, a shortened one, gives a tip.
        if (viewportPoint.y() >= origin.y() && viewportPoint.y() < origin.y() + lineHeight && shown != block.text())
            tip = block.text();
    });
    return tip;
}

void StatusBox::paintEvent(QPaintEvent *)
{
    // The base class's paintEvent is not called, so only the fitted lines appear.
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    // drawText takes a baseline point, so the ascent is added to each line's top.
    const int ascent = QFontMetrics(font()).ascent();
    forEachWholeLine([&](const QTextBlock &, const QPointF &origin, const QString &shown) {
        painter.drawText(origin + QPointF(0, ascent), shown);
    });
}

bool StatusBox::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        // The event counts as handled whether or not there is a tip, so the base class never shows
        // its own.
        return true;
    }
    return QPlainTextEdit::viewportEvent(event);
}
