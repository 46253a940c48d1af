/*
 * Builds a non-modal window around a MoreFieldsList, with a legend when ticks are shown and a
 * Close button. Closing only hides the window, so the list and its values stay between openings;
 * openButton adds a page button that shows and raises that same window.
 */
#include "ui/MoreFieldsDialog.h"

#include "ui/MoreFieldsList.h"
#include "ui/Twips.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MoreFieldsDialog::MoreFieldsDialog(bool withUseCurrent, QWidget *page)
    : QDialog(page)
    , m_list(new MoreFieldsList(withUseCurrent, this))
{
    setWindowTitle(QStringLiteral("More Fields"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    if (withUseCurrent) {
        auto *legend = new QLabel(QStringLiteral("Ticked fields keep the current value (= Use Current)."), this);
        layout->addWidget(legend);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Enter edits the selected field; it must not close the window.
    for (QAbstractButton *button : buttons->buttons()) {
        if (auto *push = qobject_cast<QPushButton *>(button))
            push->setAutoDefault(false);
    }
    // Close and Esc both reject, and rejection hides rather than deletes.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    layout->addWidget(buttons);
    resize(520, 560);
}

QPushButton *MoreFieldsDialog::openButton(QWidget *page, MoreFieldsDialog *dialog, const QRect &twips)
{
    auto *button = new QPushButton(QStringLiteral("More Fields..."), page);
    button->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    // The dialog is the context object, so the connection ends with it.
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog] {
        dialog->show();
        dialog->raise();
    });
    return button;
}
