#include "scripthost/browser/BrowserWaits.h"

#include "scripthost/browser/BrowserControl.h"
#include "vbscript/ScriptError.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

// Bounds each sleep, so that a stop request is seen even when no event comes.
constexpr int kWakeIntervalMs = 15;

void throwIfStopped(const BrowserWaits::StopCheck &stopRequested)
{
    if (stopRequested && stopRequested())
        throw vbs::ScriptError(vbs::kStoppedErrorNumber, vbs::kStoppedErrorText);
}

// A stop that arrives together with the awaited state (stopping the browser
// completes its load) still ends the wait with the stop.
template <typename Condition>
void waitUntil(Condition condition, const BrowserWaits::StopCheck &stopRequested)
{
    if (condition())
        return;
    QTimer wake;
    wake.start(kWakeIntervalMs);
    do {
        throwIfStopped(stopRequested);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    } while (!condition());
    throwIfStopped(stopRequested);
}

} // namespace

namespace BrowserWaits {

void untilLoaded(BrowserControl &browser, const StopCheck &stopRequested)
{
    waitUntil([&] { return browser.readyState() == 4; }, stopRequested);
}

void untilUrl(BrowserControl &browser, const QString &url, const StopCheck &stopRequested)
{
    waitUntil([&] { return browser.locationUrl() == url; }, stopRequested);
}

void navigate(BrowserControl &browser, const QString &url, const StopCheck &stopRequested)
{
    untilLoaded(browser, stopRequested);
    browser.navigate(url);
    untilLoaded(browser, stopRequested);
}

} // namespace BrowserWaits
