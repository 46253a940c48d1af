// The window grows: the lists, the web view and the status box take the new
// room, the other controls keep their places relative to their edges, and
// the size is kept from one run to the next. The status box shows whole,
// shortened lines.

#include "WizardFixture.h"

#include "ui/ClickableLabel.h"
#include "ui/StatusBox.h"
#include "ui/StatusBoxGrip.h"
#include "ui/StatusBoxSink.h"
#include "ui/WindowLayout.h"
#include "ui/pages/ConfirmPage.h"
#include "ui/pages/FinishPage.h"
#include "ui/pages/LookupPage.h"
#include "ui/pages/ScriptsPage.h"
#include "ui/pages/TemplatesPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {

// growth is what grown adds to the drawn 544 × 406 window: 216 wider and 154 taller. Every
// stretching control should gain exactly this much.
constexpr QSize grown{760, 560};
constexpr QSize growth = grown - QSize(544, 406);

// Distance from a control's right and bottom edges to its parent's.
QSize distanceToFarEdges(const QWidget *control)
{
    const QWidget *parent = control->parentWidget();
    // QRect::right() and bottom() are the last pixel inside, so a control flush with the edge
    // gives 1, not 0. The tests only compare these values before and after a resize.
    return {parent->width() - control->geometry().right(), parent->height() - control->geometry().bottom()};
}

} // namespace

class WindowLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row names the stretching control of one of pages 1 to 4 by its member name, and
    // growingControl maps that name to the widget.
    void listsAndViewsTakeTheNewRoom_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("control");
        QTest::newRow("page 1 file list") << 1 << "lvFiles";
        QTest::newRow("page 2 script list") << 2 << "lvWebSites";
        QTest::newRow("page 3 web view") << 3 << "web";
        QTest::newRow("page 4 confirmation list") << 4 << "lvConfirm";
    }

    // The size is read before the resize. The control must gain 216 × 154, and its page frame must
    // become 367 + 154 = 521 high.
    void listsAndViewsTakeTheNewRoom()
    {
        QFETCH(int, page);
        QFETCH(QString, control);
        WizardFixture fixture;
        QWidget *grows = growingControl(*fixture.window, control);
        const QSize drawn = grows->size();
        fixture.window->resize(grown);
        QCOMPARE(grows->size(), drawn + growth);
        QCOMPARE(fixture.window->fraStep[page]->height(), 367 + growth.height());
    }

    // Controls in the first list must keep their distance to the right and bottom edges. Those in
    // the second must keep their top-left position. Both lists mix pages, and Finish on the bar is
    // included.
    void otherControlsKeepTheirPlacesToTheirEdges()
    {
        WizardFixture fixture;
        WizardWindow &window = *fixture.window;
        const QList<QWidget *> followFarEdges{window.filesPage->cmdAdd, window.scriptsPage->cmdDown,
                                              window.confirmPage->imgStep[4], window.cmdNav[NavigationBar::Finish]};
        const QList<QWidget *> stayTopLeft{window.lookupPage->fra[0], window.confirmPage->imgPlay[1],
                                           window.templatesPage->chkNewPath, window.lookupPage->chkAutoRefine};
        QList<QSize> farDistances;
        for (QWidget *control : followFarEdges)
            farDistances.append(distanceToFarEdges(control));
        QList<QPoint> places;
        for (QWidget *control : stayTopLeft)
            places.append(control->pos());

        window.resize(grown);
        for (int i = 0; i < followFarEdges.size(); ++i)
            QCOMPARE(distanceToFarEdges(followFarEdges[i]), farDistances[i]);
        for (int i = 0; i < stayTopLeft.size(); ++i)
            QCOMPARE(stayTopLeft[i]->pos(), places[i]);
        // The bar stays on the bottom edge and the status box widens between
        // Help and Cancel.
        QCOMPARE(window.picNav->geometry().bottom(), window.height() - 1);
        // The status box must take the full widening: 121 + 216 = 337.
        QCOMPARE(window.picNav->txtStatus->width(), 121 + growth.width());
    }

    // After growing, a resize below the minimum is held at 544 × 406. The file list and Add button
    // must return to their exact earlier geometry, so a grow-and-shrink round trip leaves no
    // drift.
    void shrinkingBackRestoresTheDrawnLayout()
    {
        WizardFixture fixture;
        WizardWindow &window = *fixture.window;
        const QRect list = window.filesPage->lvFiles->geometry();
        const QRect add = window.filesPage->cmdAdd->geometry();
        window.resize(grown);
        window.resize(300, 200); // below the smallest size: held at it
        QCOMPARE(window.size(), QSize(544, 406));
        QCOMPARE(window.filesPage->lvFiles->geometry(), list);
        QCOMPARE(window.filesPage->cmdAdd->geometry(), add);
    }

    // Dragging the grip 60 pixels up moves height from the page to the status box: the status box
    // gains 60, the file list loses 60, and the bar stays on the bottom edge.
    void statusBoxGrowsWhenTheBarIsDraggedUp()
    {
        WizardFixture fixture;
        WizardWindow &window = *fixture.window;
        window.resize(grown);
        QPlainTextEdit *status = window.picNav->txtStatus;
        const int drawnHeight = status->height();
        const int listHeight = window.filesPage->lvFiles->height();
        auto *grip = window.picNav->findChild<StatusBoxGrip *>();
        QVERIFY(grip);

        // The press at y 2 and the release at y −58 make a drag of exactly 60 pixels upward.
        QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(50, 2));
        QTest::mouseMove(grip, QPoint(50, 2 - 60));
        QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(50, 2 - 60));
        QCOMPARE(status->height(), drawnHeight + 60);
        QCOMPARE(window.filesPage->lvFiles->height(), listHeight - 60);
        QCOMPARE(window.picNav->geometry().bottom(), window.height() - 1);

        // Never more than the room over the smallest height.
        window.windowLayout().setStatusBoxExtraHeight(5000);
        // 5000 is more than the window can spare, so the extra height is held back and the page
        // frame keeps its smallest height of 367.
        QCOMPARE(window.fraStep[1]->height(), 367);
    }

    // Cancel stores the window size and the status box's extra height.
    void sizeAndStatusBoxAreKeptBetweenRuns()
    {
        WizardFixture fixture;
        fixture.window->resize(grown);
        fixture.window->windowLayout().setStatusBoxExtraHeight(40);
        fixture.click(NavigationBar::Cancel);

        // This second window shares the fixture's stubs and settings, so it reads what the first
        // window wrote at close. It must open at 760 × 560 with extra height 40 and a file list of
        // the same height.
        WizardWindow again({fixture.boxes, fixture.dialogs, fixture.desktop, fixture.help, fixture.settings,
                            fixture.tempFolder});
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.size(), grown);
        QCOMPARE(again.windowLayout().statusBoxExtraHeight(), 40);
        QCOMPARE(again.filesPage->lvFiles->height(), fixture.window->filesPage->lvFiles->height());
    }

    void statusBoxShowsWholeLinesShortenedInTheMiddle()
    {
        WizardFixture fixture;
        WizardWindow &window = *fixture.window;
        window.resize(grown);
        StatusBox *status = window.picNav->txtStatus;
        const QString address = "https://musicbrainz.org/ws/2/recording/?query=artist%3A%22The%20Beatles%22"
                                "%20AND%20recording%3A%22Something%22%20AND%20release%3A%22Abbey%20Road%22&fmt=json";
        StatusBoxSink sink(status);
        // Each of the four lines ends in CRLF, so each one is complete before the next starts.
        for (const QString &line : {QString("MusicBrainz: looking up \"a.mp3\"..."), QString("Fetching " + address),
                                    QString("Fetching " + address + "&page=2"), QString("Done")})
            sink.appendStatusText(line + "\r\n");
        // This last line has no line end, yet it must still appear as the last line shown.
        sink.appendStatusText("Fetching " + address);
        // Lets pending updates run before the shown lines are read.
        QCoreApplication::processEvents();

        const QStringList shown = status->shownLines();
        QVERIFY(!shown.isEmpty());
        const QString last = shown.last();
        // The address is cut in the middle: its start and its "fmt=json" end stay, a U+2026
        // ellipsis replaces the rest, and the result fits the viewport width.
        QVERIFY2(last.startsWith("Fetching https://musicbrainz.org/") && last.endsWith("fmt=json")
                     && last.contains(QChar(0x2026)),
                 qPrintable(last));
        QVERIFY(status->fontMetrics().horizontalAdvance(last) <= status->viewport()->width());

        // The tooltip of a shortened line is the whole line.
        QStringList tips;
        // Sampling the tooltip at every pixel row at x 10 finds the shortened line's row without
        // knowing the line height.
        for (int y = 0; y < status->viewport()->height(); ++y)
            tips.append(status->toolTipAt(QPoint(10, y)));
        QVERIFY(tips.contains("Fetching " + address));

        // A taller box shows more whole lines.
        window.windowLayout().setStatusBoxExtraHeight(80);
        // Scrolls to the end after the height change, so shownLines covers the latest lines and
        // the last one is still the same shortened text.
        status->ensureCursorVisible();
        QVERIFY2(status->shownLines().size() > shown.size(), qPrintable(status->shownLines().join('|')));
        QCOMPARE(status->shownLines().last(), last);
    }

private:
    // Any name not matched falls through to the confirmation list, which the "lvConfirm" row
    // relies on.
    static QWidget *growingControl(WizardWindow &window, const QString &name)
    {
        if (name == QLatin1String("lvFiles"))
            return window.filesPage->lvFiles;
        if (name == QLatin1String("lvWebSites"))
            return window.scriptsPage->lvWebSites;
        if (name == QLatin1String("web"))
            return window.lookupPage->web;
        return window.confirmPage->lvConfirm;
    }
};

// Runs every slot of WindowLayoutTest under a test application; the .moc include is needed for the
// Q_OBJECT class in this .cpp.
QTEST_MAIN(WindowLayoutTest)
#include "test_window_layout.moc"
