/*
 * Opens Qt file dialogs over m_owner and remembers the folder of the last chosen MP3 files, so
 * that both the next file choice and the folder picker start in that folder.
 */
#include "ui/QtFileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

QtFileDialogs::QtFileDialogs(QWidget *owner)
    : m_owner(owner)
{
}

QStringList QtFileDialogs::chooseMp3Files()
{
    QFileDialog dialog(m_owner, QStringLiteral("Find MP3 files"), m_lastFolder,
                       QStringLiteral("MP3 files (*.mp3)"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QStringLiteral("mp3"));
    // A cancelled dialog gives an empty list and leaves the remembered folder as it was; otherwise
    // the folder is taken from the first chosen file.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty())
        m_lastFolder = QFileInfo(chosen.first()).path();
    return chosen;
}

QString QtFileDialogs::chooseFolder()
{
    return QFileDialog::getExistingDirectory(
        m_owner, QStringLiteral("Locate the folder that contains the MP3 files you want to add."),
        m_lastFolder, QFileDialog::ShowDirsOnly);
}
