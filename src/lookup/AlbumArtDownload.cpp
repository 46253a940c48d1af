/*
 * Starts a fetch on the transfer object, waits for it while letting events run, and writes the
 * answer to the file in one step. The file is written only when the transfer succeeded and
 * returned bytes.
 */
#include "lookup/AlbumArtDownload.h"

#include "scripthost/http/HttpClient.h"
#include "scripthost/http/Net.h"

#include <QEventLoop>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

namespace AlbumArtDownload {

namespace {

constexpr int kStopPollMs = 50;

// Each pass runs a local event loop until the transfer finishes or 50 ms pass, so a stop request
// is noticed within that time; on a stop the transfer is cancelled and the wait returns.
void waitWhileBusy(Net &net, const HttpClient &client)
{
    while (net.stillExecuting()) {
        if (client.stopRequested()) {
            net.cancel();
            return;
        }
        QEventLoop loop;
        QObject::connect(&net, &Net::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(kStopPollMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

bool writeWhole(const QString &file, const QByteArray &bytes)
{
    // QSaveFile replaces the target only on commit, so a short write leaves any earlier file
    // untouched.
    QSaveFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

} // namespace

bool fetchInto(Net &net, const HttpClient &client, const QString &address, const QString &file)
{
    net.startFetch(QUrl(address.trimmed()));
    waitWhileBusy(net, client);
    if (!net.succeeded())
        return false;
    const QByteArray picture = net.takeBytes(std::numeric_limits<qint64>::max());
    if (picture.isEmpty())
        return false;
    return writeWhole(file, picture);
}

} // namespace AlbumArtDownload
