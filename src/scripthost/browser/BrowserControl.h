#pragma once

#include <QString>

// What the CScript helpers need of the browser that scripts drive: its ready
// state (4 = the current page has finished loading), the address of the
// document it shows, and a way to start loading another address.
class BrowserControl
{
public:
    virtual ~BrowserControl() = default;

    virtual int readyState() const = 0;
    virtual QString locationUrl() const = 0;
    virtual void navigate(const QString &url) = 0;
};
