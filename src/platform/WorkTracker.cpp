#include "platform/WorkTracker.h"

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
