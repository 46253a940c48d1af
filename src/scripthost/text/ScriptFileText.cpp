#include "scripthost/text/ScriptFileText.h"

#include "vbscript/ScriptError.h"
#include "vbscript/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

[[noreturn]] void raiseOpenError(const QFileDevice &file)
{
    if (file.error() == QFileDevice::PermissionsError)
        vbs::raiseError(vbs::ErrorCode::PermissionDenied);
    vbs::raiseError(vbs::ErrorCode::PathFileAccessError);
}

QString hostPath(const QString &scriptPath)
{
    return QString(scriptPath).replace(u'\\', u'/');
}

// The checks both directions share: a usable name of a file in an existing folder.
void checkFilePath(const QString &path)
{
    if (path.isEmpty())
        vbs::raiseError(vbs::ErrorCode::PathFileAccessError);
    const QFileInfo info(path);
    // Folders, and devices or pipes that could block or never end.
    if (info.exists() && !info.isFile())
        vbs::raiseError(vbs::ErrorCode::PathFileAccessError);
    if (!QFileInfo(info.absolutePath()).isDir())
        vbs::raiseError(vbs::ErrorCode::PathNotFound);
}

// A file nobody may write to counts as read-only even for the superuser, as a
// read-only file does for every user on other systems.
bool isReadOnly(const QFileInfo &info)
{
    const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !(info.permissions() & writeBits) || !info.isWritable();
}

void createEmptyFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        raiseOpenError(file);
}

} // namespace

namespace ScriptFileText {

QString read(const QString &scriptPath)
{
    const QString path = hostPath(scriptPath);
    checkFilePath(path);
    if (!QFileInfo::exists(path))
        createEmptyFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        raiseOpenError(file);
    // As many bytes as the file's length: a device that never ends reads as empty.
    const QByteArray bytes = file.read(file.size());
    if (file.error() != QFileDevice::NoError)
        vbs::raiseError(vbs::ErrorCode::DeviceIoError);
    return Windows1252::decode(bytes);
}

void write(const QString &scriptPath, const QString &text)
{
    const QString path = hostPath(scriptPath);
    checkFilePath(path);
    const QFileInfo info(path);
    if (info.exists() && isReadOnly(info))
        vbs::raiseError(vbs::ErrorCode::PermissionDenied);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        raiseOpenError(file);
    const QByteArray bytes = Windows1252::encode(text);
    if (file.write(bytes) != bytes.size() || !file.commit())
        vbs::raiseError(vbs::ErrorCode::DeviceIoError);
}

} // namespace ScriptFileText
