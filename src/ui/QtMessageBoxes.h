/*
 * Declares message boxes shown over m_owner; setOwner lets the owner be set after construction,
 * and with a null owner the boxes have no parent window.
 */
#pragma once

#include "platform/MessageBoxes.h"

class QWidget;

// MessageBoxes on QMessageBox, modal to the wizard window.
class QtMessageBoxes : public MessageBoxes
{
public:
    explicit QtMessageBoxes(QWidget *owner = nullptr);

    void setOwner(QWidget *owner) { m_owner = owner; }

    void information(const QString &text, const QString &title = {}) override;
    Answer question(const QString &text, const QString &title = {}) override;

private:
    QWidget *m_owner;
};
