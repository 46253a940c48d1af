/*
 * Assembles the wizard window: the seven page frames and the navigation bar, wired to a
 * StepNavigator, a WindowLayout, a key filter and the files-page controller. It then loads the
 * saved options and layout and enters page 1. The constructor's order matters: pages must exist
 * before the control arrays are collected, the arrays before the navigation wiring, and the wiring
 * before load calls SetStep. A close is deferred while work or a page switch is running and
 * retried when either ends. unload then saves settings and cleans up.
 */
#include "ui/WizardWindow.h"

#include "app/Settings.h"
#include "app/TempFolder.h"
#include "filetable/FileAdder.h"
#include "filetable/FileListModel.h"
#include "filetable/FileTable.h"
#include "platform/HelpViewer.h"
#include "platform/WorkTracker.h"
#include "ui/ClickableLabel.h"
#include "ui/FileListView.h"
#include "ui/FilesPageController.h"
#include "ui/NavigationBar.h"
#include "ui/NewTagBehaviour.h"
#include "ui/NewTagBox.h"
#include "ui/OptionControls.h"
#include "ui/PageAnchors.h"
#include "ui/StepNavigator.h"
#include "ui/Twips.h"
#include "ui/WizardKeys.h"
#include "ui/WindowLayout.h"
#include "ui/WizardLook.h"
#include "ui/pages/ConfirmPage.h"
#include "ui/pages/FilesPage.h"
#include "ui/pages/FinishPage.h"
#include "ui/pages/LookupPage.h"
#include "ui/pages/ScriptsPage.h"
#include "ui/pages/TemplatesPage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

static void initResources()
{
    // Registers the built-in resources so that the icon path below resolves.
    Q_INIT_RESOURCE(vodovev_ui);
}

// The close button hint is not among these flags; the window closes through Cancel or Finish.
WizardWindow::WizardWindow(const WizardServices &services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowMinMaxButtonsHint)
    , m_services(services)
    , m_fileTable(std::make_unique<FileTable>())
    , m_fileAdder(std::make_unique<FileAdder>(*m_fileTable))
    , m_fileListModel(std::make_unique<FileListModel>(m_fileTable.get()))
    , m_work(std::make_unique<WorkTracker>())
{
    initResources();
    setWindowIcon(QIcon(QStringLiteral(":/vodovev/icon.png")));
    setWindowTitle(QStringLiteral("Vodovev"));
    setFont(WizardLook::font(8.25));
    setAcceptDrops(true);

    buildPages();
    collectControlArrays();
    connectNavigation();
    load();
}

WizardWindow::~WizardWindow()
{
    // The filter sits on the application object, which outlives the window, so it is removed
    // before m_keys is destroyed.
    QApplication::instance()->removeEventFilter(m_keys.get());
    // A running file add is cancelled before the adder and the table it fills are destroyed with
    // the members.
    m_fileAdder->cancel();
}

void WizardWindow::buildPages()
{
    // Index 0 is a plain frame and 1 to 6 are the wizard's pages, so a step number indexes fraStep
    // directly.
    fraStep[0] = new WizardPage(8175, {QString(), QString(), QRect(2700, 210, 4440, 1230)}, this);
    fraStep[1] = filesPage = new FilesPage(this);
    fraStep[2] = scriptsPage = new ScriptsPage(this);
    fraStep[3] = lookupPage = new LookupPage(this);
    fraStep[4] = confirmPage = new ConfirmPage(this);
    fraStep[5] = templatesPage = new TemplatesPage(this);
    fraStep[6] = finishPage = new FinishPage(this);

    picNav = new NavigationBar(this);
    filesPage->lvFiles->setModel(m_fileListModel.get());

    PageAnchors::tie(*filesPage);
    PageAnchors::tie(*scriptsPage);
    PageAnchors::tie(*lookupPage);
    PageAnchors::tie(*confirmPage);
    PageAnchors::tie(*templatesPage);
    PageAnchors::tie(*finishPage);
    PageAnchors::tie(*picNav);
    // Made once every page and the bar exist, because it records their sizes when constructed.
    m_layout = new WindowLayout(this, fraStep, picNav);
}

void WizardWindow::collectControlArrays()
{
    lblStep = {fraStep[0]->description, filesPage->title,   scriptsPage->title,
               lookupPage->title,       confirmPage->description, finishPage->description,
               filesPage->description,  scriptsPage->description, confirmPage->title,
               finishPage->title,       templatesPage->description, templatesPage->title};
    // Each index gives the lookup page's control for a tag field and the confirm page's control
    // for the same field at index plus 6.
    for (int index = 1; index <= 6; ++index) {
        txtNewTag[index] = lookupPage->txtNewTag[index];
        lNew[index] = lookupPage->lNew[index];
        txtNewTag[index + 6] = confirmPage->txtNewTag[index + 6];
        lNew[index + 6] = confirmPage->lNew[index + 6];
    }
    cmdNav = picNav->cmdNav;
}

void WizardWindow::connectNavigation()
{
    // The row count is read from the model at each call, so the navigator sees the current list.
    m_navigator = std::make_unique<StepNavigator>(StepNavigator::Parts{
        this, fraStep, picNav, m_services.messageBoxes, m_services.desktop, m_services.help,
        [this] { return m_fileListModel->rowCount(); }});

    connect(cmdNav[NavigationBar::Help], &QPushButton::clicked, this,
            [this] { m_navigator->showHelp(); });
    connect(cmdNav[NavigationBar::Cancel], &QPushButton::clicked, this, [this] {
        // When stopCurrentAction reports nothing stopped, Cancel closes the window instead.
        if (!m_work->stopCurrentAction())
            close();
    });
    // Back and Next step by one; the buttons' enabled states keep the step within 1 to 6.
    connect(cmdNav[NavigationBar::Back], &QPushButton::clicked, this,
            [this] { SetStep(CurrentStep() - 1); });
    connect(cmdNav[NavigationBar::Next], &QPushButton::clicked, this,
            [this] { SetStep(CurrentStep() + 1); });
    connect(cmdNav[NavigationBar::Finish], &QPushButton::clicked, this, &QWidget::close);

    m_keys = std::make_unique<WizardKeys>(this, cmdNav[NavigationBar::Cancel],
                                          [this] { m_navigator->showHelp(); });
    QApplication::instance()->installEventFilter(m_keys.get());

    // The callback returns the list of the page being shown: the file box on page 3, the confirm
    // list otherwise.
    m_newTagBehaviour = std::make_unique<NewTagBehaviour>(txtNewTag, lNew, [this]() -> QWidget * {
        if (CurrentStep() == 3)
            return lookupPage->cboFiles;
        return confirmPage->lvConfirm;
    });

    m_filesController = std::make_unique<FilesPageController>(
        *filesPage, *m_fileTable, *m_fileAdder, m_services.fileDialogs, m_services.messageBoxes,
        cmdNav[NavigationBar::Next]);

    // Either event may be the last thing a deferred close was waiting for.
    connect(m_work.get(), &WorkTracker::allWorkEnded, this, &WizardWindow::closeWhenWorkEnds);
    connect(m_navigator.get(), &StepNavigator::stepEnded, this, &WizardWindow::closeWhenWorkEnds);
}

void WizardWindow::load()
{
    // Pages are parked first, so after SetStep(1) only page 1 is in view.
    m_navigator->parkAllPages();
    m_options = std::make_unique<OptionControls>(*lookupPage, *confirmPage, *templatesPage);
    m_options->show(m_services.settings.readOptions());
    m_layout->restore(m_services.settings.windowGeometry(), m_services.settings.statusBoxExtraHeight());
    // The navigator's step starts at 0, so this swaps page 0 out for page 1.
    SetStep(1);
}

void WizardWindow::setStepActions(StepActions *actions)
{
    m_navigator->setActions(actions);
}

void WizardWindow::SetStep(int step)
{
    m_navigator->SetStep(step);
}

int WizardWindow::CurrentStep() const
{
    return m_navigator->CurrentStep();
}

bool WizardWindow::FinishAllowed() const
{
    return m_navigator->FinishAllowed();
}

bool WizardWindow::HelpStarted() const
{
    return m_navigator->HelpStarted();
}

bool WizardWindow::InSetStep() const
{
    return m_navigator->InSetStep();
}

void WizardWindow::DropFiles(const QMimeData &data)
{
    m_filesController->DropFiles(data);
}

QString WizardWindow::tempFolderPath() const
{
    return m_services.tempFolder.path();
}

WizardOptions WizardWindow::optionsShown() const
{
    return m_options->read();
}

QStringList WizardWindow::scriptNamesInOrder() const
{
    QStringList names;
    for (int row = 0; row < scriptsPage->lvWebSites->count(); ++row)
        names.append(scriptsPage->lvWebSites->item(row)->text());
    return names;
}

QStringList WizardWindow::scriptsTurnedOff() const
{
    QStringList names;
    for (int row = 0; row < scriptsPage->lvWebSites->count(); ++row) {
        const QListWidgetItem *item = scriptsPage->lvWebSites->item(row);
        // Partly checked items count as turned off, the same as unchecked ones.
        if (item->checkState() != Qt::Checked)
            names.append(item->text());
    }
    return names;
}

void WizardWindow::closeEvent(QCloseEvent *event)
{
    // Once unloaded, any later close is accepted without saving again.
    if (m_unloaded) {
        event->accept();
        return;
    }
    // Work that waits inside its own event loop is further down the stack than
    // this handler: ask it to stop and close once it has returned.
    if (m_work->isBusy() || m_navigator->InSetStep()) {
        m_closePending = true;
        m_work->requestStop();
        event->ignore();
        return;
    }
    unload();
    event->accept();
}

void WizardWindow::closeWhenWorkEnds()
{
    // The close is posted rather than called, so it runs after the signalling code has unwound.
    // closeEvent then finds the window idle and unloads.
    if (m_closePending && !m_work->isBusy() && !m_navigator->InSetStep())
        QTimer::singleShot(0, this, &QWidget::close);
}

// Shutdown: settings, help, pictures, the temporary folder. Each step runs
// even when the one before failed; nothing is reported.
void WizardWindow::unload()
{
    // Set first, so a close arriving during the steps below is accepted without running unload
    // twice.
    m_unloaded = true;
    m_fileAdder->cancel();
    try {
        // The script order and the list of scripts turned off are read from the scripts page as it
        // stands at close.
        m_services.settings.writeAtClose(scriptNamesInOrder(), scriptsTurnedOff(), m_options->read());
    } catch (...) {
    }
    try {
        m_services.settings.writeWindowLayout(m_layout->savedGeometry(), m_layout->statusBoxExtraHeight());
    } catch (...) {
    }
    try {
        // Help is quit only if this run opened it.
        if (m_navigator->HelpStarted())
            m_services.help.quit();
    } catch (...) {
    }
    try {
        m_services.tempFolder.removeWithPictures();
    } catch (...) {
    }
}

void WizardWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags carrying URLs are accepted, both on entry and on each move.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void WizardWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void WizardWindow::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    // The drop goes to the files-page controller whichever page is shown.
    DropFiles(*event->mimeData());
}
