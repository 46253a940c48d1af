/*
 * Starts the program in one of two modes. "--undo-last-run" undoes the last apply run with no
 * window. Otherwise it builds the wizard window from the settings, dialogs, desktop, help and
 * temp-folder services. It then attaches the step actions and shows the window. Only after that
 * does it finish a run a crash cut off.
 */
#include "app/Settings.h"
#include "apply/RunRecovery.h"
#include "apply/UndoLastRun.h"
#include "app/TempFolder.h"
#include "platform/SystemDesktopServices.h"
#include "ui/HelpWindow.h"
#include "ui/LookupStepActions.h"
#include "ui/QtFileDialogs.h"
#include "ui/QtMessageBoxes.h"
#include "ui/ReviewStepActions.h"
#include "ui/WizardWindow.h"

#include <QApplication>
#include <QByteArrayView>

namespace {

bool asksForUndo(int argc, char *argv[])
{
    // Every argument after the program name is checked, and only an exact match counts.
    for (int i = 1; i < argc; ++i) {
        if (QByteArrayView(argv[i]) == "--undo-last-run")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Undoes the last apply run without opening a window.
    if (asksForUndo(argc, argv)) {
        // A console-only application is enough here, since no window is opened.
        QCoreApplication app(argc, argv);
        return UndoLastRun::runFromCommandLine();
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vodovev"));
    QApplication::setOrganizationName(QStringLiteral("Vozarov"));
    QApplication::setApplicationVersion(QStringLiteral(VODOVEV_VERSION));

    Settings settings;
    QtMessageBoxes messageBoxes;
    QtFileDialogs fileDialogs;
    SystemDesktopServices desktop;
    HelpWindow help;
    const TempFolder tempFolder = TempFolder::create();

    // The window only takes these services, so each of them must outlive it. Declaring them first
    // in main keeps that true.
    WizardWindow window({messageBoxes, fileDialogs, desktop, help, settings, tempFolder});
    LookupStepActions lookupSteps(window);
    ReviewStepActions stepActions(window, &lookupSteps);
    window.setStepActions(&stepActions);
    // The owners can only be set once the window exists. This is why the dialogs are created first
    // and get their owner afterwards.
    messageBoxes.setOwner(&window);
    fileDialogs.setOwner(&window);
    window.show();

    // A run cut off by a crash is finished before anything else.
    const RecoveryReport recovered = RunRecovery::recoverUnfinished();
    if (!recovered.isEmpty())
        messageBoxes.information(recovered.text(), QStringLiteral("Earlier Run Completed"));
    return app.exec();
}
