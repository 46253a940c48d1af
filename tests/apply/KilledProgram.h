#pragma once

// Runs one of the helper programs of the kill tests with its journal folder
// under `stateFolder`, and kills it at a chosen moment after it printed
// "ready".

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>

namespace KilledProgram {

// Kills the program `killAfterUs` after it is ready (never when negative).
// Returns the microseconds it ran after being ready, or -1 when it did not
// start, or when a run left whole did not succeed.
inline qint64 run(const QString &program, const QStringList &arguments, const QString &stateFolder,
                  qint64 killAfterUs)
{
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_STATE_HOME", stateFolder);
    helper.setProcessEnvironment(environment);
    helper.start(program, arguments);
    if (!helper.waitForStarted() || !helper.waitForReadyRead(20000))
        return -1;
    QElapsedTimer ready;
    ready.start();
    if (killAfterUs >= 0) {
        QThread::usleep(killAfterUs);
        helper.kill();
    }
    helper.waitForFinished(60000);
    if (killAfterUs < 0 && (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0))
        return -1;
    return std::max<qint64>(ready.nsecsElapsed() / 1000, 1);
}

} // namespace KilledProgram
