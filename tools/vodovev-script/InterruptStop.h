#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Turns Ctrl+C into a clean stop of the running script: the signal only sets
// a flag, and a timer on the event loop (which runs inside every script wait
// and every few milliseconds of script code) hands it to `onInterrupt`.
// A second Ctrl+C before the script has stopped ends the program at once.
class InterruptStop : public QObject
{
    Q_OBJECT
public:
    explicit InterruptStop(std::function<void()> onInterrupt);
    ~InterruptStop() override;

    bool interrupted() const;

private:
    void poll();

    std::function<void()> m_onInterrupt;
    QTimer m_timer;
    bool m_handled = false;
};
