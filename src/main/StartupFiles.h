#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

class FileAdder;
class MessageBoxes;

// The files and folders the program is started with (its command line, and so
// "Open With" in a file manager). Files are read and folders scanned in the
// background as the Add and Add Folder buttons do, in the order given. What
// is not an MP3 file or a folder that can be read is listed, once all reading
// is done, in one message box; nothing is dropped silently.
class StartupFiles : public QObject
{
    Q_OBJECT
public:
    StartupFiles(FileAdder &adder, MessageBoxes &messageBoxes, QObject *parent = nullptr);

    // Paths are taken from the current folder unless absolute.
    void open(const QStringList &arguments);

private:
    void passOver(const QString &argument, const QString &reason);
    void reportPassedOver();

    FileAdder &m_adder;
    MessageBoxes &m_messageBoxes;
    QHash<QString, QString> m_argumentOf;   // file path read -> argument as given
    QStringList m_passedOver;     // one line per argument, with the reason
};
