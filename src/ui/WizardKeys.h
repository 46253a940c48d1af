#pragma once

#include <QObject>

#include <functional>

class QPushButton;
class QWidget;

// Sees every key press meant for the wizard window before the focused
// control does: F1 (with any modifiers) opens help, Esc presses Cancel when
// Cancel can be pressed. Keys for other windows (message boxes, the help
// window, an open drop-down list) pass by untouched.
class WizardKeys : public QObject
{
    Q_OBJECT
public:
    WizardKeys(QWidget *window, QPushButton *cancel, std::function<void()> help,
               QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isForWizard(QObject *watched) const;

    QWidget *m_window;
    QPushButton *m_cancel;
    std::function<void()> m_help;
};
