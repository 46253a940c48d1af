#pragma once

#include "apply/ApplyRunView.h"
#include "apply/RowResult.h"

#include <QObject>
#include <QString>

#include <functional>

#include <memory>

class DesktopServices;
class FinishPage;
class MessageBoxes;
class QProgressDialog;
class QWidget;
class WorkTracker;

// The behaviour of page 6: shows the apply run on the page (bar, activity
// text, red error text, the folder link) and opens the linked folder.
class FinishPageController : public QObject, public ApplyRunView
{
    Q_OBJECT
public:
    FinishPageController(FinishPage &page, QWidget *window, MessageBoxes &messageBoxes,
                         DesktopServices &desktop, WorkTracker &work, QObject *parent = nullptr);
    ~FinishPageController() override;

    // A relative link is taken from this folder (where the moved files were).
    void setLinkBaseFolder(const QString &folder) { m_linkBaseFolder = folder; }

    // How long a failed row's error text stays; two seconds.
    static constexpr int ErrorPauseMs = 2000;

    void InitProgress(int min, int max) override;
    void StepProgress() override;
    void ShowAction(const QString &text) override;
    void ShowRowError(const QString &text) override;
    void ShowRowNote(const QString &text) override;
    bool isStopRequested() const override;
    bool ShowMoveProgress(int done, int total, const QString &file) override;
    void ReportFailedMoves(const QList<MoveReport> &failures) override;
    void ShowLink(const QString &linkText) override;

    // Closes the batch's progress dialog if it is still open.
    void endMoveProgress();

    // Shows "Undo these changes", which hides itself and calls `undo` when
    // clicked; with an empty function, hides it.
    void offerUndo(std::function<void()> undo);
    bool isUndoOffered() const { return bool(m_undo); }
    // What happened to each file of the run that just ended, in the list;
    // the list is hidden while a run works.
    void showResults(const QList<RowResult> &results);
    void hideResults();
    // A report after the run (undo, recovery of an earlier run) in a message.
    void showReport(const QString &text, const QString &title);

private:
    void pauseForError();
    void openLink();

    FinishPage &m_page;
    QWidget *m_window;
    MessageBoxes &m_messageBoxes;
    DesktopServices &m_desktop;
    WorkTracker &m_work;
    QString m_linkBaseFolder;
    std::unique_ptr<QProgressDialog> m_moveProgress;
    std::function<void()> m_undo;
};
