/*
 * Shows modal message boxes over m_owner with plain text, so characters such as < in file names
 * appear as typed instead of being read as markup.
 */
#include "ui/QtMessageBoxes.h"

#include <QMessageBox>

QtMessageBoxes::QtMessageBoxes(QWidget *owner)
    : m_owner(owner)
{
}

void QtMessageBoxes::information(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Information, titleOrDefault(title), text, QMessageBox::Ok,
                    m_owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

MessageBoxes::Answer QtMessageBoxes::question(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Question, titleOrDefault(title), text,
                    QMessageBox::Yes | QMessageBox::No, m_owner);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    // Only the Yes button gives Yes; closing the box in any other way counts as No.
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}
