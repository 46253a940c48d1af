/*
 * Fits text to a width and a line count. Each newline-separated paragraph is word-wrapped, and a
 * single word wider than the box is elided in the middle. If too many lines remain, the widest
 * paragraph is shortened repeatedly, and any remaining tail is cut with an ellipsis. fit reports
 * any loss through Fitted::shortened, and showFitted uses that flag to decide whether the label
 * gets the full text as its tooltip.
 */
#include "ui/TextFitting.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace TextFitting {

namespace {

// One paragraph broken between words into lines of at most `width`.
QStringList wrapped(const QString &paragraph, const QFontMetrics &metrics, int width, bool &shortened)
{
    QStringList lines;
    QString current;
    const auto fitWord = [&](const QString &word) {
        // Only a word wider than a whole line is elided; the flag records that something was lost.
        if (metrics.horizontalAdvance(word) <= width)
            return word;
        shortened = true;
        return metrics.elidedText(word, Qt::ElideMiddle, width);
    };
    for (const QString &word : paragraph.split(u' ')) {
        const QString candidate = current.isEmpty() ? word : current + u' ' + word;
        if (metrics.horizontalAdvance(candidate) <= width) {
            current = candidate;
            continue;
        }
        // A line is closed only if it holds something, so a too-wide first word produces no blank
        // line before it.
        if (!current.isEmpty())
            lines.append(current);
        current = fitWord(word);
    }
    // The last line is always appended, so an empty paragraph keeps its blank line.
    lines.append(current);
    return lines;
}

// The paragraphs as lines of at most `width`.
QStringList wrappedAll(const QStringList &paragraphs, const QFontMetrics &metrics, int width, bool &shortened)
{
    QStringList lines;
    for (const QString &paragraph : paragraphs)
        lines += wrapped(paragraph, metrics, width, shortened);
    return lines;
}

} // namespace

Fitted fit(const QString &text, const QFontMetrics &metrics, int width, int maxLines)
{
    Fitted result;
    // Empty text or a width of zero or less is returned unchanged and unshortened.
    if (text.isEmpty() || width <= 0)
        return {text, false};
    maxLines = std::max(maxLines, 1);
    QStringList paragraphs = text.split(u'\n');
    QStringList lines = wrappedAll(paragraphs, metrics, width, result.shortened);
    // Too many lines: the widest paragraph (a long path, usually) loses a
    // line's width from its middle, so that its start and end stay readable.
    while (lines.size() > maxLines) {
        const auto widest = std::max_element(paragraphs.begin(), paragraphs.end(),
                                             [&](const QString &a, const QString &b) {
                                                 return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
                                             });
        // Each pass takes about one line's width from the middle, never going below one width. A
        // 900-pixel paragraph in a 300-pixel box becomes about 600 pixels, then about 300.
        const int advance = metrics.horizontalAdvance(*widest);
        // Once even the widest paragraph fits, the extra lines come from wrapping, and further
        // cuts would not help.
        if (advance <= width)
            break;
        *widest = metrics.elidedText(*widest, Qt::ElideMiddle, std::max(width, advance - width));
        result.shortened = true;
        lines = wrappedAll(paragraphs, metrics, width, result.shortened);
    }
    if (lines.size() > maxLines) {
        // The surplus lines are joined onto the last allowed line and cut on the right. With
        // maxLines 2 and lines A, B, C, the result is A, then "B C" elided.
        const QString rest = lines.mid(maxLines - 1).join(u' ');
        lines = lines.mid(0, maxLines - 1);
        lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
        result.shortened = true;
    }
    result.text = lines.join(u'\n');
    return result;
}

void showFitted(QLabel *label, const QString &text)
{
    const QFontMetrics metrics(label->font());
    // A 40-pixel label with 15-pixel line spacing allows 2 lines; the result is never fewer than
    // 1.
    const int maxLines = std::max(1, label->height() / std::max(1, metrics.lineSpacing()));
    const Fitted fitted = fit(text, metrics, label->width(), maxLines);
    // Wrapping is off because fit has already placed the breaks.
    label->setWordWrap(false);
    label->setText(fitted.text);
    label->setToolTip(fitted.shortened ? text : QString());
}

} // namespace TextFitting
