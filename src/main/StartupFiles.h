#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>

class FileAdder;
class MessageBoxes;

// The files and folders the program is started with (its command line, and so
// "Open With" in a file manager). Files are read and folders scanned in the
// background as the Add and Add Folder buttons do, in the order given. What
// is not an MP3 file or a folder that can be read is listed, once all reading
// is done, in one message box (folder entries whose names are not valid
// UTF-8 too: `holdPageReports` keeps page 1 from telling of them in a box of
// its own meanwhile); nothing is dropped silently.
class StartupFiles : public QObject
{
    Q_OBJECT
public:
    StartupFiles(FileAdder &adder, MessageBoxes &messageBoxes,
                 std::function<void(bool held)> holdPageReports = {}, QObject *parent = nullptr);

    // Paths are taken from the current folder unless absolute.
    void open(const QStringList &arguments);

private:
    void passOver(const QString &argument, const QString &reason);
    void reportPassedOver();

    FileAdder &m_adder;
    MessageBoxes &m_messageBoxes;
    std::function<void(bool)> m_holdPageReports;
    QHash<QString, QString> m_argumentOf;   // file path read -> argument as given
    QStringList m_passedOver;     // one line per argument, with the reason
};
