#include "ui/WizardLook.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace WizardLook {

namespace {

bool tahomaInstalled()
{
    // Asking for the one family, not the list of all: listing every family
    // makes fontconfig describe each installed font, a large part of start-up.
    static const bool installed = QFontDatabase::hasFamily(QStringLiteral("Tahoma"));
    return installed;
}

// Makes the label's font smaller, in quarter-point steps and not below 7
// points, while `tooBig` says the text does not fit with that font.
template <typename TooBig>
void shrinkWhile(QLabel *label, TooBig tooBig)
{
    QFont smaller = label->font();
    while (tooBig(smaller) && smaller.pointSizeF() > 7.0) {
        smaller.setPointSizeF(smaller.pointSizeF() - 0.25);
        label->setFont(smaller);
    }
}

} // namespace

QString faceName()
{
    if (tahomaInstalled())
        return QStringLiteral("Tahoma");
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont font(double pointSize, bool bold, bool italic)
{
    QFont result(faceName());
    // The layout is drawn for Tahoma, a narrow face; the desktop's sans face
    // stands in semi-condensed, so that texts keep to the places drawn for them.
    if (!tahomaInstalled())
        result.setStretch(QFont::SemiCondensed);
    result.setPointSizeF(pointSize);
    result.setBold(bold);
    result.setItalic(italic);
    return result;
}

void shrinkToFit(QLabel *label)
{
    shrinkWhile(label, [label](const QFont &) { return label->heightForWidth(label->width()) > label->height(); });
}

void shrinkToOneLine(QLabel *label, int width)
{
    shrinkWhile(label, [label, width](const QFont &font) {
        return QFontMetrics(font).horizontalAdvance(label->text()) > width;
    });
}

void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    // Buttons and check boxes fill their background with the button colour.
    palette.setColor(widget->backgroundRole(), colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    // Only the caption's colour: a check box draws its tick in the text colour.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(widget->foregroundRole(), colour);
    widget->setPalette(palette);
}

} // namespace WizardLook
