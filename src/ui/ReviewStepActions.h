#pragma once

#include "apply/ApplyRun.h"
#include "ui/StepActions.h"

#include <memory>

class ConfirmPageController;
class FinishPageController;
class NamePreview;
class WizardWindow;

// The entry actions of pages 4 and 6 (the confirmation list and the apply
// run), with the behaviour of those pages and page 5's preview. The actions of the earlier pages
// are passed on to `earlierPages`.
class ReviewStepActions : public StepActions
{
public:
    explicit ReviewStepActions(WizardWindow &window, StepActions *earlierPages = nullptr);
    ~ReviewStepActions() override;

    void StartNewRun() override;
    void LoadScripts() override;
    int scriptCount() const override;
    void FillLookupPage() override;

    void FillConfirmList() override;
    void ApplyChanges() override;

    ConfirmPageController &confirmPage() { return *m_confirm; }
    FinishPageController &finishPage() { return *m_finish; }
    NamePreview &namePreview() { return *m_preview; }
    // What the latest apply run did.
    const ApplyRun::Result &lastRun() const { return m_lastRun; }

private:
    QString firstTickedFolder(const QList<ApplyRun::Item> &items) const;
    void undoLastRun();

    WizardWindow &m_window;
    StepActions *m_earlierPages;
    std::unique_ptr<ConfirmPageController> m_confirm;
    std::unique_ptr<FinishPageController> m_finish;
    std::unique_ptr<NamePreview> m_preview;
    ApplyRun::Result m_lastRun;
};
