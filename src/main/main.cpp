/*
 * Starts the program. It sets the application's names, answers --help and --version, and runs
 * --undo-last-run without a window. Otherwise it builds the wizard window and its services,
 * finishes a run cut off by a crash, opens the files given and enters the event loop.
 */
#include "app/Settings.h"
#include "app/TempFolder.h"
#include "apply/RunRecovery.h"
#include "apply/UndoLastRun.h"
#include "main/CommandLine.h"
#include "main/StartupFiles.h"
#include "platform/SystemDesktopServices.h"
#include "ui/FilesPageController.h"
#include "ui/OnDemandHelp.h"
#include "ui/LookupStepActions.h"
#include "ui/QtFileDialogs.h"
#include "ui/QtMessageBoxes.h"
#include "ui/ReviewStepActions.h"
#include "ui/WizardWindow.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    // Set before anything reads them: the version text, QStandardPaths locations and the settings
    // depend on them.
    QApplication::setApplicationName(QStringLiteral("Vodovev"));
    QApplication::setOrganizationName(QStringLiteral("Vozarov"));
    QApplication::setApplicationVersion(QStringLiteral(VODOVEV_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("vodovev"));

    CommandLine commandLine;
    commandLine.answerHelpAndVersion(argc, argv);
    if (commandLine.undoLastRunAsked()) {
        // Undone without a window, so that it works where no display can be opened.
        QCoreApplication core(argc, argv);
        return UndoLastRun::runFromCommandLine();
    }

    // Built only after the undo check, so a display is needed only when the window is wanted; it
    // takes Qt's own options out before process() reads the rest.
    QApplication app(argc, argv);
    commandLine.process(app);
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("vodovev")));

    Settings settings;
    QtMessageBoxes messageBoxes;
    QtFileDialogs fileDialogs;
    SystemDesktopServices desktop;
    OnDemandHelp help;
    const TempFolder tempFolder = TempFolder::create();

    WizardWindow window({messageBoxes, fileDialogs, desktop, help, settings, tempFolder});
    LookupStepActions lookupSteps(window);
    ReviewStepActions stepActions(window, &lookupSteps);
    window.setStepActions(&stepActions);
    // Owners are set once the window exists, so boxes and dialogs open over it.
    messageBoxes.setOwner(&window);
    fileDialogs.setOwner(&window);
    window.show();

    // A run cut off by a crash is finished before anything else.
    const RecoveryReport recovered = RunRecovery::recoverUnfinished();
    if (!recovered.isEmpty())
        messageBoxes.information(recovered.text(), QStringLiteral("Earlier Run Completed"));

    // The lambda holds the window by reference; both live until main returns.
    StartupFiles startupFiles(window.fileAdder(), messageBoxes, [&window](bool held) {
        window.filesController().setNamesReportedElsewhere(held);
    });
    startupFiles.open(commandLine.paths());
    return app.exec();
}
