#pragma once

class ConfirmPage;
class EdgeAnchors;
class FilesPage;
class FinishPage;
class LookupPage;
class NavigationBar;
class ScriptsPage;
class TemplatesPage;
class WizardPage;

// How each page's controls follow the window as it grows: the lists, the
// web view and the status box take the new room; the other controls keep
// their places relative to the nearest edges.
namespace PageAnchors {

// The band and the description every page has.
EdgeAnchors *tieCommon(WizardPage &page);

void tie(FilesPage &page);
void tie(ScriptsPage &page);
void tie(LookupPage &page);
void tie(ConfirmPage &page);
void tie(TemplatesPage &page);
void tie(FinishPage &page);
void tie(NavigationBar &bar);

} // namespace PageAnchors
