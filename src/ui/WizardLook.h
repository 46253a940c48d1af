#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Colours, faces and symbols of the wizard window.
namespace WizardLook {

inline const QColor navy{0x00, 0x00, 0x40};
inline const QColor linkBlue{0x00, 0x00, 0xFF};
inline const QColor errorRed{0xC0, 0x00, 0x00};
inline const QColor etchGrey{0x80, 0x80, 0x80};

// Heavy arrows and the ticked box, drawn from Unicode instead of a symbol font.
inline const QString upArrow = QStringLiteral("\u2B06");
inline const QString downArrow = QStringLiteral("\u2B07");
inline const QString tickedBox = QStringLiteral("\u2611");

// Tahoma when it is installed, else the desktop's sans face.
QString faceName();
QFont font(double pointSize, bool bold = false, bool italic = false);

// Makes a word-wrapped label's font smaller, in small steps and not below
// 7 points, until its text fits the label's height.
void shrinkToFit(QLabel *label);
// Makes the label's font smaller in the same steps until its text fits on
// one line of `width` pixels.
void shrinkToOneLine(QLabel *label, int width);

void setBackground(QWidget *widget, const QColor &colour);
void setTextColour(QWidget *widget, const QColor &colour);

} // namespace WizardLook
