#include "scripthost/http/HttpWait.h"

#include "scripthost/http/HttpClient.h"
#include "scripthost/http/HttpTransfer.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace HttpWait {

bool untilFinished(HttpTransfer &transfer, const HttpClient &client, int maxMilliseconds)
{
    if (transfer.isFinished())
        return true;
    QPointer<HttpTransfer> guard(&transfer);
    QEventLoop loop;
    QObject::connect(&transfer, &HttpTransfer::finished, &loop, &QEventLoop::quit);
    QObject::connect(&transfer, &QObject::destroyed, &loop, &QEventLoop::quit);
    // The engine's stop flag is a plain flag, so it is looked at a few times
    // a second; the loop itself sleeps between events.
    QTimer stopPoll;
    QObject::connect(&stopPoll, &QTimer::timeout, &loop, [&] {
        if (client.stopRequested() && guard)
            guard->stop(QObject::tr("Stopped by the user."));
    });
    stopPoll.start(50);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (maxMilliseconds >= 0)
        limit.start(maxMilliseconds);
    if (client.stopRequested())
        transfer.stop(QObject::tr("Stopped by the user."));
    if (guard && !guard->isFinished())
        loop.exec();
    return !guard || guard->isFinished();
}

} // namespace HttpWait
