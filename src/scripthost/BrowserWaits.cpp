/*
 * Blocks the calling script until the browser meets a condition, running the Qt event loop
 * meanwhile so the page keeps loading. A stop request is raised as the script's "stopped" error.
 */
#include "scripthost/BrowserWaits.h"

#include "scripthost/BrowserControl.h"
#include "vbscript/ScriptError.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

// Bounds each sleep, so that a stop request is seen even when no event comes.
constexpr int kWakeIntervalMs = 15;

template <typename Condition>
void waitUntil(Condition condition, const BrowserWaits::StopCheck &stopRequested)
{
    // A condition that is already true returns at once, without a timer and without a stop check.
    if (condition())
        return;
    QTimer wake;
    wake.start(kWakeIntervalMs);
    do {
        // An empty StopCheck never stops the wait.
        if (stopRequested && stopRequested())
            throw vbs::ScriptError(vbs::kStoppedErrorNumber, vbs::kStoppedErrorText);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    } while (!condition());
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
    // Waiting first lets an earlier page finish before the new navigation; waiting again holds
    // until the new page has loaded.
    untilLoaded(browser, stopRequested);
    browser.navigate(url);
    untilLoaded(browser, stopRequested);
}

} // namespace BrowserWaits
