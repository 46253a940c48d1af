/*
 * An application-wide event filter that catches F1 and Esc key presses for one window before the
 * focused control sees them. It calls the help callback or clicks Cancel.
 */
#include "ui/WizardKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

WizardKeys::WizardKeys(QWidget *window, QPushButton *cancel, std::function<void()> help,
                       QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_cancel(cancel)
    , m_help(std::move(help))
{
}

bool WizardKeys::isForWizard(QObject *watched) const
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // A key belongs to the wizard only if its widget's top-level window is the wizard and no popup
    // is open.
    return widget && widget->window() == m_window && !QApplication::activePopupWidget();
}

bool WizardKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !isForWizard(watched))
        return QObject::eventFilter(watched, event);

    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_F1) {
        m_help();
        return true;
    }
    // When Cancel is disabled, Esc passes through to the focused control.
    if (key->key() == Qt::Key_Escape && m_cancel->isEnabled()) {
        m_cancel->click();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
