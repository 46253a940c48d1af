/*
 * Tests the three BrowserWaits calls (untilLoaded, untilUrl and navigate) against FakeBrowser,
 * whose loads finish on Qt single-shot timers. A load can only finish while a wait runs the event
 * loop. The tests check four things: a wait whose condition already holds returns without running
 * events, and a wait sleeps between polls rather than spinning. They also check that navigate lets
 * a running load finish before starting its own. Finally, a stop check ends any wait by throwing a
 * ScriptError with the stopped number.
 */
#include "scripthost/browser/BrowserControl.h"
#include "scripthost/browser/BrowserWaits.h"
#include "vbscript/ScriptError.h"

#include <QTest>
#include <QTimer>

namespace {

// A browser whose loads finish on a timer, recording what it was asked.
class FakeBrowser : public BrowserControl
{
public:
    int readyState() const override
    {
        // polls counts every read of readyState or locationUrl, so waitsForLoadWithoutSpinning can
        // tell how often a wait looked.
        ++polls;
        return state;
    }
    QString locationUrl() const override
    {
        ++polls;
        return url;
    }
    void navigate(const QString &target) override
    {
        log << QStringLiteral("navigate %1 while state %2").arg(target).arg(state);
        // Ready state 1 marks a load in progress; the load only completes 30 ms later when the
        // event loop fires the timer.
        state = 1;
        QTimer::singleShot(30, [this, target] { finishLoad(target); });
    }
    void finishLoad(const QString &target)
    {
        url = target;
        state = 4;
        log << QStringLiteral("loaded %1").arg(target);
    }

    // Starts at 4, a finished load at about:blank; tests lower it to stand for a load still
    // running.
    int state = 4;
    QString url = QStringLiteral("about:blank");
    QStringList log;
    mutable int polls = 0;
};

// Returns the number of the ScriptError the wait throws, or 0 when the wait returns normally.
int stoppedErrorOf(const std::function<void()> &wait)
{
    try {
        wait();
    } catch (const vbs::ScriptError &error) {
        return error.number();
    }
    return 0;
}

} // namespace

class TestCScriptWaits : public QObject
{
    Q_OBJECT

private slots:
    void loadedBrowserReturnsWithoutRunningEvents();
    void waitsForLoadWithoutSpinning();
    void urlMustMatchExactly();
    void navigateLetsRunningLoadFinishFirst();
    void stopRequestEndsWait_data();
    void stopRequestEndsWait();
};

void TestCScriptWaits::loadedBrowserReturnsWithoutRunningEvents()
{
    FakeBrowser browser;
    bool eventRan = false;
    // This zero-delay timer is already pending, but both conditions hold, so neither wait should
    // run events; QTRY_VERIFY then spins the loop and lets it fire.
    QTimer::singleShot(0, [&] { eventRan = true; });
    BrowserWaits::untilLoaded(browser, {});
    BrowserWaits::untilUrl(browser, "about:blank", {});
    QVERIFY(!eventRan);
    QTRY_VERIFY(eventRan);
}

void TestCScriptWaits::waitsForLoadWithoutSpinning()
{
    FakeBrowser browser;
    browser.state = 3;
    QTimer::singleShot(200, [&] { browser.finishLoad("http://example.test/"); });
    BrowserWaits::untilLoaded(browser, {});
    QCOMPARE(browser.state, 4);
    // A wait that sleeps between events looks a few dozen times in 200 ms;
    // a spinning one would look hundreds of thousands of times.
    QVERIFY2(browser.polls < 200, qPrintable(QString::number(browser.polls)));
}

void TestCScriptWaits::urlMustMatchExactly()
{
    FakeBrowser browser;
    // A case-differing URL at 20 ms and a trailing-slash one at 40 ms must not end the wait; only
    // the exact match at 60 ms does.
    QTimer::singleShot(20, [&] { browser.url = "http://example.test/Page"; });
    QTimer::singleShot(40, [&] { browser.url = "http://example.test/page/"; });
    QTimer::singleShot(60, [&] { browser.url = "http://example.test/page"; });
    BrowserWaits::untilUrl(browser, "http://example.test/page", {});
    QCOMPARE(browser.url, QStringLiteral("http://example.test/page"));
}

void TestCScriptWaits::navigateLetsRunningLoadFinishFirst()
{
    FakeBrowser browser;
    // The first load is still at state 1, so the log proves the second navigate waited until the
    // state was back at 4.
    browser.navigate("http://example.test/first");
    BrowserWaits::navigate(browser, "http://example.test/second", {});
    const QStringList expected{
        "navigate http://example.test/first while state 4",
        "loaded http://example.test/first",
        "navigate http://example.test/second while state 4",
        "loaded http://example.test/second",
    };
    QCOMPARE(browser.log, expected);
    QCOMPARE(browser.url, QStringLiteral("http://example.test/second"));
}

void TestCScriptWaits::stopRequestEndsWait_data()
{
    QTest::addColumn<int>("wait");
    QTest::addColumn<bool>("stopCompletesLoad");
    QTest::newRow("page load") << 0 << false;
    QTest::newRow("address") << 1 << false;
    QTest::newRow("navigate") << 2 << false;
    // Stopping also sets state 4 here, and the wait must still throw rather than return as if the
    // page had loaded.
    QTest::newRow("stopping completes the load") << 0 << true;
}

// A browser that never finishes: only the stop request ends the wait, and it
// does so even when no event arrives at all. Stopping a browser ends its load
// (ready state 4), which must not pass for a loaded page.
void TestCScriptWaits::stopRequestEndsWait()
{
    QFETCH(int, wait);
    QFETCH(bool, stopCompletesLoad);
    FakeBrowser browser;
    browser.state = 1;
    bool stop = false;
    QTimer::singleShot(50, [&] {
        stop = true;
        if (stopCompletesLoad)
            browser.state = 4;
    });
    const auto stopCheck = [&] { return stop; };
    const int error = stoppedErrorOf([&] {
        if (wait == 0)
            BrowserWaits::untilLoaded(browser, stopCheck);
        else if (wait == 1)
            BrowserWaits::untilUrl(browser, "http://never.test/", stopCheck);
        else
            BrowserWaits::navigate(browser, "http://never.test/", stopCheck);
    });
    QCOMPARE(error, vbs::kStoppedErrorNumber);
    // An empty log means navigate never reached browser.navigate: it was still waiting for the
    // running load when the stop came.
    QVERIFY(browser.log.isEmpty());
}

QTEST_GUILESS_MAIN(TestCScriptWaits)
#include "test_cscript_waits.moc"
