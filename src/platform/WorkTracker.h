#pragma once

#include <QObject>

#include <functional>

// Long work that lets window events run while it waits (a lookup, the
// automatic mode, the apply run) holds a WorkTracker::Guard for as long as it
// runs. Closing the window asks the work to stop through requestStop(); the
// work sees isStopRequested() (or the stopRequested() signal) in its waits,
// unwinds, and the window shuts down once the last guard is gone.
class WorkTracker : public QObject
{
    Q_OBJECT
public:
    class Guard
    {
    public:
        explicit Guard(WorkTracker &tracker);
        ~Guard();
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;

        bool isStopRequested() const { return m_tracker.isStopRequested(); }

    private:
        WorkTracker &m_tracker;
    };

    // While it lives, the Cancel button (and Esc) stops the work it names
    // instead of closing the window: a single lookup is stopped this way.
    class StopAction
    {
    public:
        StopAction(WorkTracker &tracker, std::function<void()> stop);
        ~StopAction();
        StopAction(const StopAction &) = delete;
        StopAction &operator=(const StopAction &) = delete;

    private:
        WorkTracker &m_tracker;
        std::function<void()> m_previous;
    };

    using QObject::QObject;

    // Runs the stop action that is in force, if any; false when there is none.
    bool stopCurrentAction();

    bool isBusy() const { return m_running > 0; }
    bool isStopRequested() const { return m_stopRequested; }
    void requestStop();

signals:
    void stopRequested();
    void allWorkEnded();

private:
    void begin();
    void end();

    std::function<void()> m_stopAction;
    int m_running = 0;
    bool m_stopRequested = false;
};
