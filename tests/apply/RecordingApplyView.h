#pragma once

// An ApplyRunView for tests: records what the run showed, can ask the run
// to stop after a number of steps, and never waits.

#include "apply/ApplyRunView.h"

#include <QStringList>

#include <functional>

class RecordingApplyView : public ApplyRunView
{
public:
    void InitProgress(int min, int max) override
    {
        progressShown = !progressShown;
        progressRanges.append({min, max});
        progressValue = min;
    }
    void StepProgress() override
    {
        ++progressValue;
        ++steps;
        if (stopAfterSteps >= 0 && progressValue >= stopAfterSteps)
            stopRequested = true;
    }
    void ShowAction(const QString &text) override
    {
        actions.append(text);
        if (onAction)
            onAction(text);
    }
    void ShowRowError(const QString &text) override { errors.append(text); }
    void ShowRowNote(const QString &text) override { notes.append(text); }
    bool isStopRequested() const override { return stopRequested; }
    bool ShowMoveProgress(int done, int total, const QString &file) override
    {
        moveProgress.append(QStringLiteral("%1/%2").arg(done).arg(total));
        return !(cancelMovesAt >= 0 && done >= cancelMovesAt);
    }
    void ReportFailedMoves(const QList<MoveReport> &failures) override { failureMessages.append(failures); }
    void ShowLink(const QString &linkText) override { links.append(linkText); }

    bool progressShown = false;
    QList<QPair<int, int>> progressRanges;
    int progressValue = 0;
    int steps = 0;
    QStringList actions;
    QStringList errors;
    QStringList notes;
    QStringList moveProgress;
    QList<QList<MoveReport>> failureMessages;
    QStringList links;
    bool stopRequested = false;
    int stopAfterSteps = -1;  // stop once the bar has advanced this far
    int cancelMovesAt = -1;   // the user cancels the batch at this move
    std::function<void(const QString &action)> onAction; // called as each action is shown
};
