#pragma once

#include <QString>

#include <functional>

class BrowserControl;

// The waits lookup scripts use to follow the browser. Each tests its
// condition first and returns at once when it holds; otherwise pending events
// run (the thread sleeps until an event arrives, at most a few milliseconds)
// and the condition is tested again. There is no time limit: a stop request
// ends a wait with the engine's "stopped" script error.
namespace BrowserWaits {

using StopCheck = std::function<bool()>;

// Until the ready state is 4 (the page has finished loading).
void untilLoaded(BrowserControl &browser, const StopCheck &stopRequested);

// Until the address of the document shown equals url exactly (letter case included).
void untilUrl(BrowserControl &browser, const QString &url, const StopCheck &stopRequested);

// Lets a load under way finish, loads url and waits until it has loaded.
void navigate(BrowserControl &browser, const QString &url, const StopCheck &stopRequested);

} // namespace BrowserWaits
