/*
 * Each factory creates its widget as a child of `parent`, converts the twip geometry to pixels
 * through the Twips helpers, and places it. Labels are set to plain text so that text containing
 * "<" is never read as markup.
 */
#include "ui/Controls.h"

#include "ui/Twips.h"
#include "ui/WizardLook.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace Controls {

namespace {

QRect toPixels(const QRect &twips)
{
    return twipsRect(twips.x(), twips.y(), twips.width(), twips.height());
}

} // namespace

QPushButton *button(QWidget *parent, const QString &caption, const QRect &twips)
{
    auto *result = new QPushButton(caption, parent);
    // Turning off the default and auto-default roles stops Enter in another control from clicking
    // this button.
    result->setAutoDefault(false);
    result->setDefault(false);
    result->setGeometry(toPixels(twips));
    return result;
}

QLabel *autoSizedLabel(QWidget *parent, const QString &text, int leftTwips, int topTwips)
{
    auto *result = new QLabel(text, parent);
    result->setTextFormat(Qt::PlainText);
    result->move(px(leftTwips), px(topTwips));
    // The label is sized after its text is set, so it fits that text. Later text changes do not
    // resize it.
    result->adjustSize();
    return result;
}

QLabel *valueLabel(QWidget *parent, int leftTwips, int topTwips)
{
    auto *result = new QLabel(parent);
    result->setTextFormat(Qt::PlainText);
    const int left = px(leftTwips);
    // The width is measured against the parent at creation, so the parent must already have its
    // final width. It is at least 1 pixel even when the parent is narrower than the left offset.
    const int width = qMax(1, parent->width() - left);
    result->setGeometry(left, px(topTwips), width, result->fontMetrics().height() + 2);
    return result;
}

QLabel *fixedLabel(QWidget *parent, const QString &text, const QRect &twips,
                   Qt::Alignment alignment)
{
    auto *result = new QLabel(text, parent);
    result->setTextFormat(Qt::PlainText);
    result->setAlignment(alignment);
    result->setGeometry(toPixels(twips));
    return result;
}

QCheckBox *checkBox(QWidget *parent, const QString &caption, const QRect &twips)
{
    auto *result = new QCheckBox(caption, parent);
    // The white background matches the page the check box sits on.
    WizardLook::setBackground(result, Qt::white);
    result->setGeometry(toPixels(twips));
    return result;
}

} // namespace Controls
