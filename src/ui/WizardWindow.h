#pragma once

#include "app/WizardOptions.h"

#include <QWidget>

#include <array>
#include <memory>

class ClickableLabel;
class ConfirmPage;
class DesktopServices;
class FileAdder;
class FileDialogs;
class FileListModel;
class FilesPage;
class FilesPageController;
class FileTable;
class FinishPage;
class HelpViewer;
class LookupPage;
class MessageBoxes;
class NavigationBar;
class NewTagBehaviour;
class NewTagBox;
class OptionControls;
class QLabel;
class QMimeData;
class QPushButton;
class ScriptsPage;
class Settings;
class StepActions;
class StepNavigator;
class TempFolder;
class TemplatesPage;
class WizardKeys;
class WindowLayout;
class WizardPage;
class WorkTracker;

// The services the window works through, so that tests can stand in for the
// desktop: message boxes, file dialogs, the desktop's default applications,
// the help viewer, the settings store and the per-run temporary folder.
struct WizardServices
{
    MessageBoxes &messageBoxes;
    FileDialogs &fileDialogs;
    DesktopServices &desktop;
    HelpViewer &help;
    Settings &settings;
    const TempFolder &tempFolder;
};

// The wizard's one window: six pages (and the unused page 0) of which one is
// shown at a time, and the navigation bar along the bottom. It is 544 x 406
// pixels at the least and by default, grows as the user resizes it (its size
// is kept between runs) and has no close button of its own; Cancel, Esc,
// Finish and the window manager close it. Closing while long work runs asks
// the work to stop and closes once it has.
class WizardWindow : public QWidget
{
    Q_OBJECT
public:
    explicit WizardWindow(const WizardServices &services, QWidget *parent = nullptr);
    ~WizardWindow() override;

    // The pages (fraStep[0] is the page that is never shown) and the bar.
    std::array<WizardPage *, 7> fraStep{};
    FilesPage *filesPage = nullptr;
    ScriptsPage *scriptsPage = nullptr;
    LookupPage *lookupPage = nullptr;
    ConfirmPage *confirmPage = nullptr;
    TemplatesPage *templatesPage = nullptr;
    FinishPage *finishPage = nullptr;
    NavigationBar *picNav = nullptr;

    // Control arrays that span pages, with their window-wide numbers.
    std::array<QLabel *, 12> lblStep{};
    std::array<NewTagBox *, 13> txtNewTag{};       // [1..6] page 3, [7..12] page 4
    std::array<ClickableLabel *, 13> lNew{};       // captions of txtNewTag
    std::array<QPushButton *, 5> cmdNav{};         // 0 Help, 1 Cancel, 2 Back, 3 Next, 4 Finish

    void setStepActions(StepActions *actions);

    void SetStep(int step);
    int CurrentStep() const;
    bool FinishAllowed() const;
    bool HelpStarted() const;
    bool InSetStep() const;

    void DropFiles(const QMimeData &data);

    FileTable &fileTable() { return *m_fileTable; }
    FileAdder &fileAdder() { return *m_fileAdder; }
    FilesPageController &filesController() { return *m_filesController; }
    WorkTracker &work() { return *m_work; }
    MessageBoxes &messageBoxes() { return m_services.messageBoxes; }
    DesktopServices &desktop() { return m_services.desktop; }
    Settings &settings() { return m_services.settings; }
    QString tempFolderPath() const;

    WizardOptions optionsShown() const;
    const OptionControls &optionControls() const { return *m_options; }
    WindowLayout &windowLayout() { return *m_layout; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildPages();
    void collectControlArrays();
    void connectNavigation();
    void load();
    void unload();
    void closeWhenWorkEnds();
    QStringList scriptNamesInOrder() const;
    QStringList scriptsTurnedOff() const;

    WizardServices m_services;
    std::unique_ptr<FileTable> m_fileTable;
    std::unique_ptr<FileAdder> m_fileAdder;
    std::unique_ptr<FileListModel> m_fileListModel;
    std::unique_ptr<WorkTracker> m_work;
    std::unique_ptr<StepNavigator> m_navigator;
    std::unique_ptr<OptionControls> m_options;
    std::unique_ptr<FilesPageController> m_filesController;
    std::unique_ptr<NewTagBehaviour> m_newTagBehaviour;
    std::unique_ptr<WizardKeys> m_keys;
    WindowLayout *m_layout = nullptr;
    bool m_closePending = false;
    bool m_unloaded = false;
};
