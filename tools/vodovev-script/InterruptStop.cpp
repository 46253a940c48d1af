/*
 * The SIGINT handler does nothing but set a flag. A 20 ms timer on the event loop polls that flag
 * and calls the stop callback once. A second signal restores the default action and raises SIGINT
 * again, which ends the process.
 */
#include "InterruptStop.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t g_interrupts = 0;

void onSigint(int)
{
    // The flag is already set, so this is at least the second Ctrl+C.
    if (g_interrupts > 0) {
        std::signal(SIGINT, SIG_DFL);
        std::raise(SIGINT);
        return;
    }
    g_interrupts = 1;
}

} // namespace

InterruptStop::InterruptStop(std::function<void()> onInterrupt)
    : m_onInterrupt(std::move(onInterrupt))
{
    g_interrupts = 0;
    std::signal(SIGINT, onSigint);
    connect(&m_timer, &QTimer::timeout, this, &InterruptStop::poll);
    m_timer.start(20);
}

InterruptStop::~InterruptStop()
{
    std::signal(SIGINT, SIG_DFL);
}

bool InterruptStop::interrupted() const
{
    return g_interrupts > 0;
}

void InterruptStop::poll()
{
    if (g_interrupts > 0 && !m_handled) {
        m_handled = true;
        m_onInterrupt();
    }
}
