#pragma once

#include <QString>

class QFontMetrics;
class QLabel;

// Fits text into a box of a given width and number of lines: lines break
// between words; a word wider than the box (a long path or name) is cut in
// the middle with "…"; a text that still needs more lines ends in "…".
namespace TextFitting {

struct Fitted
{
    QString text;
    bool shortened = false;
};

Fitted fit(const QString &text, const QFontMetrics &metrics, int width, int maxLines);

// Shows `text` in `label` fitted to the label's size; when it had to be
// shortened, the whole text is the label's tooltip.
void showFitted(QLabel *label, const QString &text);

} // namespace TextFitting
