#pragma once

#include "app/WizardOptions.h"

class ConfirmPage;
class LookupPage;
class TemplatesPage;

// The controls that hold the saved options while the wizard runs: the ID3
// boxes of page 4, the templates and ticks of page 5, Auto Refine of page 3.
class OptionControls
{
public:
    OptionControls(LookupPage &lookup, ConfirmPage &confirm, TemplatesPage &templates);

    void show(const WizardOptions &options);
    WizardOptions read() const;

private:
    LookupPage &m_lookup;
    ConfirmPage &m_confirm;
    TemplatesPage &m_templates;
};
