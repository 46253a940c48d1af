#pragma once

#include "naming/MoveReport.h"

#include <QList>
#include <QString>

// What the apply run shows while it works, and how it learns that it should
// stop. The finish page implements it with its widgets; tools and tests
// implement it without a window. Every call may let window events run.
class ApplyRunView
{
public:
    virtual ~ApplyRunView() = default;

    // Sets the bar's range and value `min`, and shows the bar when it is
    // hidden or hides it when it is shown: calls come in pairs.
    virtual void InitProgress(int min, int max) = 0;
    virtual void StepProgress() = 0;

    // What the run is doing now ("" when it has ended).
    virtual void ShowAction(const QString &text) = 0;

    // A row failed: beep, show `text` for two seconds, then clear it.
    virtual void ShowRowError(const QString &text) = 0;
    // Something worth telling that is no failure (a picture of the user's
    // kept in place): shown until the next error or note, without a pause.
    virtual void ShowRowNote(const QString &text) = 0;

    // The window is closing: the run stops before the next file.
    virtual bool isStopRequested() const = 0;

    // Progress of the batch move; `done` of `total` moved so far, `file` next
    // (empty once all are done). Returns false when the user cancels.
    virtual bool ShowMoveProgress(int done, int total, const QString &file) = 0;

    // The moves that did not happen, told in one message.
    virtual void ReportFailedMoves(const QList<MoveReport> &failures) = 0;

    // The files went under a new path: point the user to its fixed leading
    // folder (`linkText`, may be empty).
    virtual void ShowLink(const QString &linkText) = 0;
};
