#pragma once

#include "apply/ApplyRunView.h"

#include <atomic>

// An ApplyRunView that shows nothing and never waits, for runs without a
// window (helpers and benchmarks). It stops the run when `stop` is set.
class SilentApplyView : public ApplyRunView
{
public:
    void InitProgress(int, int) override {}
    void StepProgress() override {}
    void ShowAction(const QString &) override {}
    void ShowRowError(const QString &) override { ++rowErrors; }
    void ShowRowNote(const QString &) override {}
    bool isStopRequested() const override { return stop; }
    bool ShowMoveProgress(int, int, const QString &) override { return true; }
    void ReportFailedMoves(const QList<MoveReport> &failures) override { failedMoves += int(failures.size()); }
    void ShowLink(const QString &) override {}

    std::atomic_bool stop = false;
    int rowErrors = 0;
    int failedMoves = 0;
};
