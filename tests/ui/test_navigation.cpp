/*
 * Drives the wizard window through a WizardFixture by clicking the navigation bar and pressing
 * keys. After each step it checks the page shown, the buttons' enabled state, the entry actions
 * the fixture's action stub recorded and the message boxes it captured. An entry action can be
 * replaced by name through fixture.actions.work, so a test can throw, click again during a page
 * switch, or hold a WorkTracker guard while the switch is under way. Help is checked through the
 * fixture's recording help stub for F1 and page following, and through a real HelpWindow for
 * following after quit. Closing by Esc, Finish and Cancel is checked for hiding the window and,
 * while work runs, for stopping that work before shutting down.
 */
#include "WizardFixture.h"

#include "platform/WorkTracker.h"
#include "ui/HelpWindow.h"
#include "ui/StepNavigator.h"
#include "ui/pages/WizardPage.h"

#include <QLineEdit>
#include <QTimer>

// Qt Test case: QTEST_MAIN runs each private slot as its own test, and a slot ending in _data
// supplies the rows for the slot of the same name without that suffix.
class NavigationTest : public QObject
{
    Q_OBJECT

private:
    // Checks the whole visible state for one step. Only fraStep[step] sits at x 0 and is enabled;
    // every other frame from index 0 to 6 is parked at StepNavigator::parkedX and disabled. Back
    // is off only on step 1, Next is off only on step 6, and Finish is on only on step 6.
    static void verifyPageShown(WizardWindow &window, int step)
    {
        QCOMPARE(window.CurrentStep(), step);
        // The title carries the step number, e.g. step 3 gives a title ending in " - Step 3".
        QCOMPARE(window.windowTitle(), QStringLiteral("Vodovev - Step %1").arg(step));
        for (int page = 0; page <= 6; ++page) {
            const bool shown = page == step;
            QCOMPARE(window.fraStep[page]->x(), shown ? 0 : StepNavigator::parkedX);
            QCOMPARE(window.fraStep[page]->isEnabled(), shown);
        }
        QCOMPARE(window.cmdNav[NavigationBar::Back]->isEnabled(), step != 1);
        QCOMPARE(window.cmdNav[NavigationBar::Next]->isEnabled(), step != 6);
        QCOMPARE(window.cmdNav[NavigationBar::Finish]->isEnabled(), step == 6);
        // The Help button stays disabled on every page; the F1 tests below reach help through the
        // key instead.
        QVERIFY(!window.cmdNav[NavigationBar::Help]->isEnabled());
        QVERIFY(window.cmdNav[NavigationBar::Cancel]->isEnabled());
    }

private slots:
    // A fresh fixture shows step 1 without having run any entry action, with Finish not allowed
    // and help not started.
    void startsOnPageOne()
    {
        WizardFixture fixture;
        verifyPageShown(*fixture.window, 1);
        QVERIFY(fixture.actions.calls.isEmpty());
        QVERIFY(!fixture.window->FinishAllowed());
        QVERIFY(!fixture.window->HelpStarted());
    }

    // Each row is one click and the entry actions it must record, in order. Entering page 2 runs
    // LoadScripts, page 3 FillLookupPage and page 4 FillConfirmList, whether the window arrives by
    // Next or by Back. Next from 5 runs ApplyChanges for page 6, and entering page 1 or page 5
    // runs nothing. For example, "3 back" expects LoadScripts to run again.
    void navigationTable_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("entryActions");
        // Held as int because the button column is declared as int.
        const int back = NavigationBar::Back;
        const int next = NavigationBar::Next;
        QTest::newRow("1 next") << 1 << next << 2 << QStringList{"LoadScripts"};
        QTest::newRow("2 back") << 2 << back << 1 << QStringList{};
        QTest::newRow("2 next") << 2 << next << 3 << QStringList{"FillLookupPage"};
        QTest::newRow("3 back") << 3 << back << 2 << QStringList{"LoadScripts"};
        QTest::newRow("3 next") << 3 << next << 4 << QStringList{"FillConfirmList"};
        QTest::newRow("4 back") << 4 << back << 3 << QStringList{"FillLookupPage"};
        QTest::newRow("4 next") << 4 << next << 5 << QStringList{};
        QTest::newRow("5 back") << 5 << back << 4 << QStringList{"FillConfirmList"};
        QTest::newRow("5 next") << 5 << next << 6 << QStringList{"ApplyChanges"};
        QTest::newRow("6 back") << 6 << back << 5 << QStringList{};
    }

    // The exact comparison on actions.calls requires the list to hold only what this one click
    // ran. No message box may appear on any of these moves.
    void navigationTable()
    {
        QFETCH(int, from);
        QFETCH(int, button);
        QFETCH(int, to);
        QFETCH(QStringList, entryActions);
        WizardFixture fixture;
        fixture.goTo(from);

        fixture.click(button);
        verifyPageShown(*fixture.window, to);
        QCOMPARE(fixture.actions.calls, entryActions);
        QVERIFY(fixture.boxes.shown.isEmpty());
    }

    // Without goTo, Next is refused: it shows one "No Files" box, stays on page 1 and never runs
    // LoadScripts.
    void nextWithoutFilesStaysOnPageOne()
    {
        WizardFixture fixture;
        fixture.click(NavigationBar::Next);

        QCOMPARE(fixture.boxes.shown.size(), 1);
        QCOMPARE(fixture.boxes.shown[0].title, QStringLiteral("No Files"));
        QCOMPARE(fixture.boxes.shown[0].text,
                 QStringLiteral("Add some files to the list before continuing"));
        verifyPageShown(*fixture.window, 1);
        QVERIFY(fixture.actions.calls.isEmpty());
    }

    // Each row pairs the answer queued for the question box with the addresses the desktop stub
    // must be asked to open. Yes opens StepNavigator::scriptDownloadAddress, and No opens nothing.
    void noScriptsOffersTheDownloadPage_data()
    {
        QTest::addColumn<MessageBoxes::Answer>("answer");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("yes") << MessageBoxes::Answer::Yes
                             << QStringList{StepNavigator::scriptDownloadAddress};
        QTest::newRow("no") << MessageBoxes::Answer::No << QStringList{};
    }

    // goTo(1) lets Next pass the file check, and actions.scripts = 0 makes LoadScripts find no
    // scripts. The answer is queued before the click so the question shown during it has one to
    // return. Either answer still ends on page 2.
    void noScriptsOffersTheDownloadPage()
    {
        QFETCH(MessageBoxes::Answer, answer);
        QFETCH(QStringList, opened);
        WizardFixture fixture;
        fixture.goTo(1);
        fixture.actions.scripts = 0;
        fixture.boxes.answers.enqueue(answer);

        fixture.click(NavigationBar::Next);
        QCOMPARE(fixture.boxes.shown.size(), 1);
        QCOMPARE(fixture.boxes.shown[0].kind, RecordingMessageBoxes::Box::Kind::Question);
        QCOMPARE(fixture.boxes.shown[0].title, QStringLiteral("No Scripts"));
        QCOMPARE(fixture.boxes.shown[0].text,
                 QStringLiteral("You seem to have no scripts on your computer. Would you like to "
                                "download some from the internet?"));
        QCOMPARE(fixture.desktop.opened, opened);
        verifyPageShown(*fixture.window, 2);
    }

    // Only parses the constant and checks for an https scheme; nothing is fetched.
    void scriptDownloadAddressIsAWebPage()
    {
        const QUrl address(StepNavigator::scriptDownloadAddress);
        QVERIFY(address.isValid());
        QCOMPARE(address.scheme(), QStringLiteral("https"));
    }

    // Replaces ApplyChanges to sample the buttons while it runs on the way to page 6. At that
    // point Finish is still off and Back already on, and Finish turns on only once the run has
    // returned.
    void finishIsOffWhileTheApplyRunWorks()
    {
        WizardFixture fixture;
        fixture.goTo(5);
        bool finishEnabledDuringRun = true;
        bool backEnabledDuringRun = false;
        // The lambda captures the fixture and the flags by reference; all of them outlive the
        // click that calls it.
        fixture.actions.work[QStringLiteral("ApplyChanges")] = [&] {
            finishEnabledDuringRun = fixture.window->cmdNav[NavigationBar::Finish]->isEnabled();
            backEnabledDuringRun = fixture.window->cmdNav[NavigationBar::Back]->isEnabled();
        };

        fixture.click(NavigationBar::Next);
        QVERIFY(!finishEnabledDuringRun);
        QVERIFY(backEnabledDuringRun);
        QVERIFY(fixture.window->cmdNav[NavigationBar::Finish]->isEnabled());

        // Leaving page 6 and coming back runs the apply run again.
        fixture.click(NavigationBar::Back);
        // Going back to page 5 turns Finish off again.
        QVERIFY(!fixture.window->cmdNav[NavigationBar::Finish]->isEnabled());
        fixture.click(NavigationBar::Next);
        // calls keeps growing across clicks, so a count of 2 shows that re-entering page 6 ran
        // ApplyChanges a second time.
        QCOMPARE(fixture.actions.calls.count(QStringLiteral("ApplyChanges")), 2);
    }

    // FillLookupPage runs inside the switch to page 3, where InSetStep is true, and the nested
    // Next and Back clicks are dropped. The window ends on page 3 with FillLookupPage recorded
    // once. A nested Next would have added FillConfirmList and a nested Back LoadScripts.
    void pageSwitchDuringAPageSwitchIsDropped()
    {
        WizardFixture fixture;
        fixture.goTo(2);
        fixture.actions.work[QStringLiteral("FillLookupPage")] = [&] {
            QVERIFY(fixture.window->InSetStep());
            fixture.click(NavigationBar::Next);
            fixture.click(NavigationBar::Back);
        };

        fixture.click(NavigationBar::Next);
        verifyPageShown(*fixture.window, 3);
        QCOMPARE(fixture.actions.calls, QStringList{"FillLookupPage"});
        // The re-entry flag is cleared once the outer switch has finished.
        QVERIFY(!fixture.window->InSetStep());
    }

    // from is the page Next is clicked on, and action is the entry action of the next page, made
    // to throw. When the entry into page 2, 3 or 4 fails, the window stays where it was, e.g.
    // "catalogue" stays on 1. A failing ApplyChanges still leaves page 6 shown, so "apply run"
    // goes from 5 to 6.
    void failingEntryActionIsReportedAndNavigationGoesOn_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("shownAfter");
        QTest::newRow("catalogue") << 1 << "LoadScripts" << 1;
        QTest::newRow("lookup page") << 2 << "FillLookupPage" << 2;
        QTest::newRow("confirm list") << 3 << "FillConfirmList" << 3;
        QTest::newRow("apply run") << 5 << "ApplyChanges" << 6;
    }

    // After the throw, InSetStep is reset and one box shows the exception's message, so navigation
    // still works once the throwing work is removed. The retry uses Next from the page shown, e.g.
    // 3 to 4; from page 6, which has no working Next, it goes Back to 5.
    void failingEntryActionIsReportedAndNavigationGoesOn()
    {
        QFETCH(int, from);
        QFETCH(QString, action);
        QFETCH(int, shownAfter);
        WizardFixture fixture;
        fixture.goTo(from);
        // The message is later looked for inside the box text.
        fixture.actions.work[action] = [] { throw std::runtime_error("disk on fire"); };

        fixture.click(NavigationBar::Next);
        QVERIFY(!fixture.window->InSetStep());
        QCOMPARE(fixture.window->CurrentStep(), shownAfter);
        QCOMPARE(fixture.boxes.shown.size(), 1);
        QCOMPARE(fixture.boxes.shown[0].title, QStringLiteral("Vodovev"));
        QVERIFY(fixture.boxes.shown[0].text.contains(QStringLiteral("disk on fire")));
        // A failed apply run still enables Finish on page 6.
        if (shownAfter == 6)
            QVERIFY(fixture.window->cmdNav[NavigationBar::Finish]->isEnabled());

        fixture.actions.work.clear();
        fixture.click(shownAfter == 6 ? NavigationBar::Back : NavigationBar::Next);
        QCOMPARE(fixture.window->CurrentStep(), shownAfter == 6 ? 5 : from + 1);
    }

    // context is the topic F1 must request for the step: 1000 + 10 × (step + 1), e.g. page 4 gives
    // 1050. The varied modifiers show that Shift, Ctrl and Alt held with F1 leave the topic
    // unchanged.
    void f1AsksForTheHelpTopicOfThePage_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("context");
        QTest::newRow("page 1") << 1 << int(Qt::NoModifier) << 1020;
        QTest::newRow("page 2 with shift") << 2 << int(Qt::ShiftModifier) << 1030;
        QTest::newRow("page 3") << 3 << int(Qt::NoModifier) << 1040;
        QTest::newRow("page 4 with ctrl+alt")
            << 4 << int(Qt::ControlModifier | Qt::AltModifier) << 1050;
        QTest::newRow("page 5") << 5 << int(Qt::NoModifier) << 1060;
        QTest::newRow("page 6") << 6 << int(Qt::NoModifier) << 1070;
    }

    void f1AsksForTheHelpTopicOfThePage()
    {
        QFETCH(int, step);
        QFETCH(int, modifiers);
        QFETCH(int, context);
        WizardFixture fixture;
        fixture.goTo(step);

        // The key goes to a text box of the page where there is one: the
        // window must see it before the focused control does.
        QWidget *target = fixture.window->fraStep[step]->findChild<QLineEdit *>();
        // Pages without a QLineEdit fall back to the Cancel button, so the key still starts inside
        // the window.
        if (!target)
            target = fixture.window->cmdNav[NavigationBar::Cancel];
        target->setFocus();
        QTest::keyClick(target, Qt::Key_F1, Qt::KeyboardModifiers(modifiers));

        // Exactly one topic request, and the wizard stays visible beside help.
        QCOMPARE(fixture.help.topics, QList<int>{context});
        QVERIFY(fixture.window->HelpStarted());
        QVERIFY(fixture.window->isVisible());
    }

    // Changing page before help is opened follows nothing. After F1 on page 1 requests 1020, each
    // later page change goes to followPage rather than a new request: page 2 gives 1030 and page 3
    // gives 1040, while topics keeps only the first request.
    void helpFollowsThePageOnceOpened()
    {
        WizardFixture fixture;
        fixture.goTo(2);
        fixture.click(NavigationBar::Back);
        QVERIFY(fixture.help.followed.isEmpty()); // never opened: nothing to follow

        QTest::keyClick(fixture.window->cmdNav[NavigationBar::Cancel], Qt::Key_F1);
        fixture.click(NavigationBar::Next);
        fixture.click(NavigationBar::Next);
        QCOMPARE(fixture.help.followed, (QList<int>{1030, 1040}));
        QCOMPARE(fixture.help.topics, QList<int>{1020});

        // The real help window turns its page while open, and stays shut once closed.
        HelpWindow help;
        help.showTopic(1020);
        help.followPage(1040);
        QCOMPARE(help.shownTopic(), 1040);
        QVERIFY(help.shownText().contains(QStringLiteral("Step 3")));
        help.quit();
        // After quit, a follow request is ignored: the window stays hidden and the topic stays at
        // 1040.
        help.followPage(1050);
        QVERIFY(!help.isVisible());
        QCOMPARE(help.shownTopic(), 1040);
    }

    // One row per page, from 1 to 6.
    void escClosesOnEveryPage_data()
    {
        QTest::addColumn<int>("step");
        for (int step = 1; step <= 6; ++step)
            QTest::addRow("page %d", step) << step;
    }

    // Esc on a focused Cancel button hides the window on every page with no confirmation box.
    // Afterwards the stored ID3v2 setting must read "1".
    void escClosesOnEveryPage()
    {
        QFETCH(int, step);
        WizardFixture fixture;
        fixture.goTo(step);
        QWidget *focused = fixture.window->cmdNav[NavigationBar::Cancel];
        focused->setFocus();

        QTest::keyClick(focused, Qt::Key_Escape);
        QVERIFY(!fixture.window->isVisible());
        QVERIFY(fixture.boxes.shown.isEmpty());
        QCOMPARE(fixture.storedSetting(QStringLiteral("ID3v2")), QStringLiteral("1"));
    }

    // Esc depends on Cancel being enabled. With Cancel disabled, the same key sent to the files
    // page leaves the window open.
    void escDoesNothingWhileCancelIsDisabled()
    {
        WizardFixture fixture;
        fixture.window->cmdNav[NavigationBar::Cancel]->setEnabled(false);
        QTest::keyClick(fixture.window->filesPage, Qt::Key_Escape);
        QVERIFY(fixture.window->isVisible());
    }

    // Finish, enabled only on page 6, hides the window.
    void finishClosesTheWindow()
    {
        WizardFixture fixture;
        fixture.goTo(6);
        fixture.click(NavigationBar::Finish);
        QVERIFY(!fixture.window->isVisible());
    }

    // Work waiting in its own event loop is asked to stop; the window closes
    // only after it has returned, and shuts down once.
    void closingWhileWorkRunsStopsTheWorkFirst()
    {
        WizardFixture fixture;
        fixture.goTo(2);
        bool shutDownBeforeWorkEnded = false;
        bool stopSeen = false;
        // The replaced FillLookupPage holds a WorkTracker::Guard on the window's work for its
        // whole body and queues a Cancel click for a later event-loop pass. qWaitFor processes
        // events, so that Cancel runs while the work is still inside and may only raise the
        // guard's stop request.
        fixture.actions.work[QStringLiteral("FillLookupPage")] = [&] {
            WorkTracker::Guard guard(fixture.window->work());
            QTimer::singleShot(0, fixture.window.get(), [&] { fixture.click(NavigationBar::Cancel); });
            QVERIFY(QTest::qWaitFor([&] { return guard.isStopRequested(); }, 5000));
            stopSeen = true;
            // The extra 20 ms of event processing gives an early shutdown time to happen. A
            // missing temp folder or a hidden window at this point means closing did not wait for
            // the work.
            QTest::qWait(20);
            shutDownBeforeWorkEnded = !fixture.tempFolder.exists() || !fixture.window->isVisible();
        };

        fixture.click(NavigationBar::Next);
        QVERIFY(stopSeen);
        QVERIFY(!shutDownBeforeWorkEnded);
        // Waited for, because the close may complete in a later event pass after the work has
        // returned.
        QVERIFY(QTest::qWaitFor([&] { return !fixture.window->isVisible(); }, 5000));
        QVERIFY(!fixture.tempFolder.exists());
    }
};

// QTEST_MAIN creates the application and runs every test slot. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(NavigationTest)
#include "test_navigation.moc"
