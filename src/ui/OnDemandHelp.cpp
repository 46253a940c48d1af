/*
 * Makes the HelpWindow on the first showTopic; quit and followPage do nothing before that.
 */
#include "ui/OnDemandHelp.h"

#include "ui/HelpWindow.h"

OnDemandHelp::OnDemandHelp() = default;
OnDemandHelp::~OnDemandHelp() = default;

void OnDemandHelp::showTopic(int contextNumber)
{
    if (!m_window)
        m_window = std::make_unique<HelpWindow>();
    m_window->showTopic(contextNumber);
}

void OnDemandHelp::quit()
{
    if (m_window)
        m_window->quit();
}

void OnDemandHelp::followPage(int contextNumber)
{
    if (m_window) // a window never opened has no page to follow
        m_window->followPage(contextNumber);
}
