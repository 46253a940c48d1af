/*
 * Counts live guards and emits allWorkEnded when the count returns to zero. It keeps a stop
 * request that is set once. Stop actions form a stack, and each StopAction restores the one it
 * replaced.
 */
#include "platform/WorkTracker.h"

#include <utility>

WorkTracker::Guard::Guard(WorkTracker &tracker)
    : m_tracker(tracker)
{
    m_tracker.begin();
}

WorkTracker::Guard::~Guard()
{
    m_tracker.end();
}

void WorkTracker::requestStop()
{
    // A repeated request emits stopRequested only once.
    if (m_stopRequested)
        return;
    m_stopRequested = true;
    emit stopRequested();
}

void WorkTracker::begin()
{
    ++m_running;
}

void WorkTracker::end()
{
    if (--m_running == 0)
        emit allWorkEnded();
}

// Swapping in the new action saves the one in force, so nested actions restore correctly only when
// they are destroyed in reverse order.
WorkTracker::StopAction::StopAction(WorkTracker &tracker, std::function<void()> stop)
    : m_tracker(tracker)
    , m_previous(std::exchange(tracker.m_stopAction, std::move(stop)))
{
}

WorkTracker::StopAction::~StopAction()
{
    m_tracker.m_stopAction = std::move(m_previous);
}

bool WorkTracker::stopCurrentAction()
{
    if (!m_stopAction)
        return false;
    // A copy: the action may end the work that holds it.
    const std::function<void()> stop = m_stopAction;
    stop();
    return true;
}
