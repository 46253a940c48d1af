#pragma once

// The work that runs when a page is entered, from either side. The window
// calls these from SetStep; the pages' own code supplies them. An entry
// action may throw: SetStep then shows the failure and stays usable.
class StepActions
{
public:
    virtual ~StepActions() = default;

    // Page 1: a new run begins; what scripts remembered from the last is forgotten.
    virtual void StartNewRun() {}

    // Page 2: build the script catalogue, and say how many scripts it holds.
    virtual void LoadScripts() {}
    virtual int scriptCount() const { return 0; }

    // Page 3: fill the lookup page and look up the first file.
    virtual void FillLookupPage() {}

    // Page 4: list the changed files.
    virtual void FillConfirmList() {}

    // Page 6: write the tags and move the files.
    virtual void ApplyChanges() {}
};
