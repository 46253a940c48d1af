#include "ui/WizardLook.h"

#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

namespace WizardLook {

QString faceName()
{
    static const QString face = [] {
        const QString preferred = QStringLiteral("Tahoma");
        if (QFontDatabase::families().contains(preferred, Qt::CaseInsensitive))
            return preferred;
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return face;
}

QFont font(double pointSize, bool bold, bool italic)
{
    QFont result(faceName());
    result.setPointSizeF(pointSize);
    result.setBold(bold);
    result.setItalic(italic);
    return result;
}

void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

} // namespace WizardLook
