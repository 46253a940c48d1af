#pragma once

#include "platform/HelpViewer.h"

#include <memory>

class HelpWindow;

// The help window made the first time help is asked for: most runs never
// open it, so its text browser need not be built at every start.
class OnDemandHelp : public HelpViewer
{
public:
    OnDemandHelp();
    ~OnDemandHelp() override;

    void showTopic(int contextNumber) override;
    void quit() override;
    void followPage(int contextNumber) override;

    // The window, once made; null before the first topic.
    HelpWindow *window() const { return m_window.get(); }

private:
    std::unique_ptr<HelpWindow> m_window;
};
