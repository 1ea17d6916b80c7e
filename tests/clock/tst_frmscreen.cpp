// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeTimeSource.h"
#include "MemorySettingsStore.h"
#include "WidgetTest.h"
#include "alarms/Twips.h"
#include "clock/Artwork.h"
#include "clock/PictureBox.h"
#include "clock/RegionFromPicture.h"
#include "clock/frmScreen.h"
#include "platform/instance/SingleInstance.h"
#include "platform/sound/AlertSound.h"
#include "platform/widgets/MessageBox.h"
#include "platform/x11/WindowOrdering.h"
#include "scheduler/frmAlarms.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// QTest::addColumn and QFETCH work only with types the meta-type system knows, so this
// registration lets the tray tests take the activation reason as a column of their data table.
Q_DECLARE_METATYPE(QSystemTrayIcon::ActivationReason)

namespace {

// Name of the settings section that holds the window's place and the "OnTop" choice. The tests
// read and write these keys through the in-memory store.
const QString kOptions = QStringLiteral("Options");

// A digit's picture as the clock's artwork holds it for a screen of single density.
QImage digitArt(int digit)
{
    // The picture is looked up by the digit's number, so digitArt(5) asks for "digit5". The second
    // argument asks for single density, which matches the pictures a test grabs from the offscreen
    // screen.
    return Artwork::picture(QStringLiteral("digit%1").arg(digit), 1);
}

// Notes that a move of the pointer has been delivered.
class MoveSeen : public QObject
{
public:
    // The filter is installed at construction and only notes events, so the watched object still
    // has to be alive when the MoveSeen goes away.
    explicit MoveSeen(QObject* watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Once true, the flag stays true: later events of other types cannot clear it, so a test
        // polling it cannot miss a move that came between two polls.
        seen = seen || event->type() == QEvent::MouseMove;
        // Returning false lets every event go on to its receiver. Watching the moves therefore
        // changes nothing the clock sees.
        return false;
    }
    bool seen = false;
};

// Stands in for the sound the clock plays with an announcement. It counts the calls so a test can
// check how many announcements came with a sound.
class CountingSound : public AlertSound
{
public:
    void play() override { ++plays; }
    int plays = 0;
};

// Members are built in declaration order. The lock directory must exist before the SingleInstance
// takes its paths from it, and the store, clock source and sound must exist before the screen that
// is given references to them. The screen is destroyed first.
struct Fixture
{
    QTemporaryDir lockDir;
    // Every path points into the test's own temporary directory, so no test touches the real lock
    // or settings of a running program. A second SingleInstance built on the same directory
    // competes for the same lock.
    SingleInstance instance{lockDir.path(), lockDir.filePath(QStringLiteral("Quorvinet.conf")),
                            lockDir.path(), lockDir.path()};
    MemorySettingsStore store;
    // The clock starts at 09:05:03 on a fixed day, so the digits and date labels come out the same
    // on every run. Tests move it with set().
    FakeTimeSource time{QDateTime(QDate(2026, 12, 14), QTime(9, 5, 3))};
    CountingSound sound;
    frmScreen screen{store, time, &sound};

    // Runs the start-up and shows the window, as the program does, and waits until what follows the
    // window onto the screen (the tray icon among it) has been started.
    bool loadAndShow()
    {
        // The spy is created before Form_Load so a signal sent during start-up or the first
        // event-loop turns is still counted.
        QSignalSpy onScreen(&screen, &frmScreen::cameOnScreen);
        // False means start-up refused to run, as it does when another instance already holds the
        // lock. Nothing is shown in that case.
        if (!screen.Form_Load(instance))
            return false;
        screen.show();
        // Exposure alone is not enough: cameOnScreen and the tray icon come later from the event
        // loop, so qWaitFor keeps processing events until the spy has seen at least one emission.
        return QTest::qWaitForWindowExposed(&screen) && QTest::qWaitFor([&] { return onScreen.size() > 0; });
    }

    // Looks a child up by object name anywhere below the screen. Objects with the same name but
    // another type are not matched.
    template <typename T> T* child(const char* name)
    {
        auto* found = screen.findChild<T*>(QLatin1String(name));
        // qFatal ends the whole test run at once. A missing child therefore never reaches a test
        // as a null pointer.
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
};

QSystemTrayIcon* trayIconOf(const frmScreen& screen)
{
    // The icon is created later than start-up, so a null result means it has not been added yet or
    // has been removed on exit.
    return screen.findChild<QSystemTrayIcon*>();
}

// Clicks an item of an open popup menu with the given button.
void clickItem(QMenu* menu, QAction* item, Qt::MouseButton button)
{
    // A click on a menu that is not open, or on an item that is not in that menu, would land
    // nowhere. These checks make that show up as a failure instead of as an item that was silently
    // never chosen.
    QVERIFY(menu->isVisible());
    QVERIFY(menu->actions().contains(item));
    // The click goes to the centre of the item's rectangle, in the menu's own coordinates, so the
    // menu does its own hit-testing and honours its rules about which buttons and which enabled
    // items it takes.
    QTest::mouseClick(menu, button, {}, menu->actionGeometry(item).center());
}

QColor textColour(const QLabel* label)
{
    // The hover tests look at the palette's WindowText colour, which is the colour a label draws
    // its text in.
    return label->palette().color(QPalette::WindowText);
}

} // namespace

class TestFrmScreen : public QObject
{
    Q_OBJECT
private slots:
    // MessageBox records each box and any answer queued for it. Resetting after every test keeps
    // one test's unused answers or unread boxes out of the next.
    void cleanup() { MessageBox::reset(); }
    // First: the tests of "Exit" end the application's event loops, which a modal window needs.
    void bothShedulerItemsOpenTheOneListWindow();
    void laterStartBringsHiddenClockForward();
    void laterStartWithSchedulerOpensTheListOverTheClock();
    void logOutStoresTheListChanges();
    void exitStoresChangesTheListCouldNotSave();
    void endingAfterAFailedSaveKeepsTheEventsElsewhere_data();
    void endingAfterAFailedSaveKeepsTheEventsElsewhere();
    void eventsBeyondTheLimitAreToldAtStart();
    void firstRunUsesDefaultsAndWritesNothing();
    void announcesDueEventsOnceAtTheirMinute();
    void eventWhoseMinuteHasPassedWaitsForTomorrow();
    void announcementBoxShowsTheClocksIcon();
    void clockTicksAndDragsWhileABoxIsOpen();
    void hiddenClockComesBackWithoutNotificationArea();
    void storedOnTopAppliesAtStart_data();
    void storedOnTopAppliesAtStart();
    void secondInstanceTouchesNothing();
    void controlsSitAtTheirPlaces_data();
    void controlsSitAtTheirPlaces();
    void digitsShowTheTime();
    void dateLabelsStayUntouchedWhileHidden();
    void recInRegAppliesAndStoresTheChoice();
    void closingStoresThePositionAndKeepsTheIcon();
    void exitStoresThePositionAndRemovesTheIcon();
    void startUpAddsTrayIconWithWindowIconAndTip();
    void exitBeforeTheIconIsAddedAddsNone();
    void panelLabelsFitTheirTextOnceShown();
    void iconOpensTrayMenuOnRightButtonOnly_data();
    void iconOpensTrayMenuOnRightButtonOnly();
    void trayMenuShowBringsHiddenWindowBack();
    void faceOpensFaceMenuOnRightReleaseOnly();
    void faceMenuTakesItemsWithLeftButtonOnly();
    void hideUnavailableWithoutNotificationArea();
    void panelSlidesDownAndUpInSixteenSteps();
    void startingOneSlideStopsTheOther();
    void panelLabelsChangeColourOnHover();
    void dragMovesTheWindowByThePointer();
    void dragStoresThePlaceWhenItEnds();
    void menusHaveTheirDefaultItems();
    void hideAndShowToggleShowItem();
};

// Start-up is run without showing the window, with an empty store. The expected place 34,26 comes
// from 512 and 384 twips at 15 twips per pixel, rounded: 512/15 is 34.1 and 384/15 is 25.6.
void TestFrmScreen::firstRunUsesDefaultsAndWritesNothing()
{
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    QCOMPARE(f.screen.size(), QSize(300, 261));
    QCOMPARE(f.screen.pos(), QPoint(34, 26)); // 512 and 384 twips
    QVERIFY(!f.screen.mask().isEmpty());
    // The window's shape must be exactly the region the mask picture gives when white is treated
    // as transparent, not just some non-empty region.
    QCOMPARE(f.screen.mask(), RegionFromPicture(QImage(QStringLiteral(":/mask.png")), qRgb(255, 255, 255)));
    QVERIFY(!WindowOrdering::isTopMost(&f.screen));
    QVERIFY(!f.child<QCheckBox>("Check1")->isChecked());
    QVERIFY(!f.child<QAction>("mnushow")->isEnabled());
    // Label9 and Label10 show the day and the month of the fixed clock date, 14 December, as "12"
    // and "14" in the order the labels hold them.
    QCOMPARE(f.child<QLabel>("Label9")->text(), QStringLiteral("12"));
    QCOMPARE(f.child<QLabel>("Label10")->text(), QStringLiteral("14"));
    // Reading the defaults must not write them back. A first run leaves the store empty.
    QCOMPARE(f.store.writeCount(), 0);
}

void TestFrmScreen::storedOnTopAppliesAtStart_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("topMost");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("1") << "1" << true << true;
    QTest::newRow("0") << "0" << false << false;
    // Only the exact text "1" turns the option on. "true" counts as off, as "0" does.
    QTest::newRow("other text") << "true" << false << false;
}

void TestFrmScreen::storedOnTopAppliesAtStart()
{
    QFETCH(QString, stored);
    QFETCH(bool, topMost);
    QFETCH(bool, ticked);
    Fixture f;
    f.store.setValue(kOptions, QStringLiteral("OnTop"), stored);
    // A stored Left of 1500 twips places the window at x = 100. Top is not stored, so it falls
    // back to the 384-twip default, which is y = 26.
    f.store.setValue(kOptions, QStringLiteral("Left"), QStringLiteral("1500"));
    QVERIFY(f.screen.Form_Load(f.instance));
    QCOMPARE(WindowOrdering::isTopMost(&f.screen), topMost);
    QCOMPARE(f.child<QCheckBox>("Check1")->isChecked(), ticked);
    QCOMPARE(f.screen.pos(), QPoint(100, 26));
}

void TestFrmScreen::secondInstanceTouchesNothing()
{
    Fixture f;
    SingleInstance running(f.lockDir.path(), f.lockDir.filePath(QStringLiteral("Quorvinet.conf")),
                           f.lockDir.path(), f.lockDir.path());
    // This second SingleInstance takes the lock first, so the fixture's instance finds the program
    // already running.
    QVERIFY(running.acquire());
    f.store.setValue(kOptions, QStringLiteral("OnTop"), QStringLiteral("1"));
    const int writes = f.store.writeCount();
    // When another instance is running, Form_Load returns false before doing anything. The checks
    // that follow show that no option is applied, no mask is set, no label is filled, the tick
    // timer is not started and nothing is written.
    QVERIFY(!f.screen.Form_Load(f.instance));
    QCOMPARE(f.store.writeCount(), writes);
    QVERIFY(f.screen.mask().isEmpty());
    QVERIFY(!WindowOrdering::isTopMost(&f.screen));
    QVERIFY(f.child<QLabel>("Label9")->text().isEmpty());
    QVERIFY(!f.screen.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
    // The tray icon is added by a queued step. Running the queue here shows that the refused
    // start-up never queued that step.
    QCoreApplication::processEvents();
    QVERIFY(!trayIconOf(f.screen));
}

void TestFrmScreen::controlsSitAtTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // Each row gives a child's object name and the geometry Form_Load must give it. Picture8 and
    // Picture9 are the small dots between the digit pairs, and the digit boxes run left to right
    // as hours, minutes and seconds.
    QTest::newRow("Picture1") << "Picture1" << QRect(65, 213, 24, 30);
    QTest::newRow("Picture3") << "Picture3" << QRect(89, 213, 25, 30);
    QTest::newRow("Picture8") << "Picture8" << QRect(118, 223, 5, 10);
    QTest::newRow("Picture4") << "Picture4" << QRect(123, 213, 25, 30);
    QTest::newRow("Picture5") << "Picture5" << QRect(148, 213, 25, 30);
    QTest::newRow("Picture9") << "Picture9" << QRect(176, 223, 5, 10);
    QTest::newRow("Picture6") << "Picture6" << QRect(184, 213, 25, 30);
    QTest::newRow("Picture7") << "Picture7" << QRect(209, 213, 25, 30);
    QTest::newRow("Shape1") << "Shape1" << QRect(43, 213, 217, 30);
    QTest::newRow("Label1") << "Label1" << QRect(168, 152, 25, 17);
    QTest::newRow("Label5") << "Label5" << QRect(0, 0, 409, 345);
    // The panel starts above the window at y = -72, which is -1080 twips. The sliding tests start
    // from this place.
    QTest::newRow("Picture2") << "Picture2" << QRect(91, -72, 121, 76);
    QTest::newRow("Check1") << "Check1" << QRect(8, 0, 105, 33);
}

void TestFrmScreen::controlsSitAtTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    auto* widget = f.screen.findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
}

void TestFrmScreen::digitsShowTheTime()
{
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    // The tick is called directly instead of waiting for the timer, so the digits reflect the fake
    // time set by the fixture, 09:05:03.
    f.screen.Timer1_Timer();
    QCOMPARE(f.child<QLabel>("Label4")->text(), QStringLiteral("09:05:03"));
    const char* boxes[] = {"Picture1", "Picture3", "Picture4", "Picture5", "Picture6", "Picture7"};
    const int digits[] = {0, 9, 0, 5, 0, 3};
    for (int i = 0; i < 6; ++i) {
        // Only the top 25x28 pixels are compared. Picture1 is 24 pixels wide, so for it the art is
        // cropped to the grabbed width of 24.
        const QImage shown = f.child<PictureBox>(boxes[i])->grab().toImage().copy(0, 0, 25, 28);
        // Converting to the grabbed image's pixel format makes QImage's equality check compare
        // pixels rather than fail on formats alone.
        const QImage digit = digitArt(digits[i]).convertToFormat(shown.format());
        QCOMPARE(shown, digit.copy(0, 0, shown.width(), 28));
    }
    // The ten digit pictures differ from each other, so the comparison above can tell them apart.
    QVERIFY(digitArt(0) != digitArt(8));

    // The latest time of the day still shows as two-digit hours, not wrapped or shortened.
    f.time.set(QDate(2026, 12, 14), QTime(23, 59, 59));
    f.screen.Timer1_Timer();
    QCOMPARE(f.child<QLabel>("Label4")->text(), QStringLiteral("23:59:59"));
}

void TestFrmScreen::dateLabelsStayUntouchedWhileHidden()
{
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    // The window is never shown here. The tick before midnight and the one after the date has
    // changed both leave the date and weekday labels empty.
    f.screen.Timer1_Timer();
    f.time.set(QDate(2026, 12, 15), QTime(0, 0, 0));
    f.screen.Timer1_Timer();
    QVERIFY(f.child<QLabel>("lblDate")->text().isEmpty());
    QVERIFY(f.child<QLabel>("lblWeekday")->text().isEmpty());
}

void TestFrmScreen::recInRegAppliesAndStoresTheChoice()
{
    Fixture f;
    QVERIFY(f.loadAndShow());
    auto* check = f.child<QCheckBox>("Check1");
    auto* recInReg = f.child<QLabel>("Label2");
    QCOMPARE(recInReg->text(), QStringLiteral("Rec in Reg"));

    // Ticking the box alone neither changes the window's ordering nor writes anything. The choice
    // takes effect only through the click on the "Rec in Reg" label.
    check->setChecked(true);
    QVERIFY(!WindowOrdering::isTopMost(&f.screen));
    QCOMPARE(f.store.writeCount(), 0);

    // The click applies the box's state and stores it as "1" or "0" under Options/OnTop. The
    // second round below checks that the same path also turns the option off.
    QTest::mouseClick(recInReg, Qt::LeftButton);
    QVERIFY(WindowOrdering::isTopMost(&f.screen));
    QCOMPARE(f.store.value(kOptions, QStringLiteral("OnTop")), QStringLiteral("1"));

    check->setChecked(false);
    QTest::mouseClick(recInReg, Qt::LeftButton);
    QVERIFY(!WindowOrdering::isTopMost(&f.screen));
    QCOMPARE(f.store.value(kOptions, QStringLiteral("OnTop")), QStringLiteral("0"));
}

void TestFrmScreen::closingStoresThePositionAndKeepsTheIcon()
{
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    f.screen.show();
    // At 15 twips per pixel, the place 100,200 is stored as Left 1500 and Top 3000.
    f.screen.move(100, 200);
    // The icon is added from the event loop, so QTRY_VERIFY keeps processing events until it
    // appears before the window is closed.
    QTRY_VERIFY(trayIconOf(f.screen));
    // Closing the window is accepted and stores the place, but the program keeps running: the tray
    // icon stays and stays visible.
    QVERIFY(f.screen.close());
    QCOMPARE(f.store.value(kOptions, QStringLiteral("Left")), QStringLiteral("1500"));
    QCOMPARE(f.store.value(kOptions, QStringLiteral("Top")), QStringLiteral("3000"));
    QVERIFY(trayIconOf(f.screen));
    QVERIFY(trayIconOf(f.screen)->isVisible());
}

void TestFrmScreen::exitBeforeTheIconIsAddedAddsNone()
{
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    // Exit is chosen before the event loop has run the step that would add the tray icon.
    f.child<QAction>("mnuExit")->trigger();
    // Steps queued from now on run after the ones start-up queued, the icon's among them.
    bool queuedStepsRan = false;
    // A zero-delay timer posted now runs after the steps start-up already queued, so once it has
    // run, the icon's step has had its chance.
    QTimer::singleShot(0, &f.screen, [&queuedStepsRan] { queuedStepsRan = true; });
    QTRY_VERIFY(queuedStepsRan);
    QVERIFY(!trayIconOf(f.screen));
}

void TestFrmScreen::panelLabelsFitTheirTextOnceShown()
{
    // Before the panel slides down its labels fit their text, whether the window was shown first or
    // not; no sooner, as measuring text loads the fonts, which nothing else needs.
    for (const bool shownFirst : {true, false}) {
        Fixture f;
        QVERIFY(f.screen.Form_Load(f.instance));
        auto* recInReg = f.child<QLabel>("Label2");
        auto* hideIt = f.child<QLabel>("Label3");
        if (shownFirst) {
            f.screen.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f.screen));
        }
        // One step of the downward slide is where the labels are fitted, so the size check waits
        // for events that step may still need.
        f.screen.Timer2_Timer();
        QTRY_COMPARE(recInReg->size(), recInReg->sizeHint());
        QCOMPARE(hideIt->size(), hideIt->sizeHint());
        // Label2 keeps its place at 120,480 twips, which is 8,32 pixels, whatever size it was
        // given.
        QCOMPARE(recInReg->pos(), Twips::toPixels(120, 480, 0, 0).topLeft());
    }
}

void TestFrmScreen::exitStoresThePositionAndRemovesTheIcon()
{
    // Both exit items, one in each menu, behave the same way and are checked with a fresh fixture
    // each.
    for (const char* item : {"mnuExit", "mnuExt"}) {
        Fixture f;
        QVERIFY(f.screen.Form_Load(f.instance));
        QTRY_VERIFY(trayIconOf(f.screen));
        // A place off the left edge is stored as it is: -20,7 pixels becomes -300,105 twips. The
        // negative value is kept, not clamped.
        f.screen.move(-20, 7);
        f.child<QAction>(item)->trigger();
        QCOMPARE(f.store.value(kOptions, QStringLiteral("Left")), QStringLiteral("-300"));
        QCOMPARE(f.store.value(kOptions, QStringLiteral("Top")), QStringLiteral("105"));
        // Unlike closing the window, exit removes the tray icon.
        QVERIFY(!trayIconOf(f.screen));
    }
}

void TestFrmScreen::startUpAddsTrayIconWithWindowIconAndTip()
{
    Fixture f;
    QVERIFY(!trayIconOf(f.screen));
    QVERIFY(f.screen.Form_Load(f.instance));
    // Added once the event loop runs, after the window has been shown.
    QVERIFY(!trayIconOf(f.screen));
    QTRY_VERIFY(trayIconOf(f.screen));
    QSystemTrayIcon* icon = trayIconOf(f.screen);
    QVERIFY(icon->isVisible());
    QCOMPARE(icon->toolTip(), QStringLiteral("Click right button!"));
    QVERIFY(!f.screen.windowIcon().isNull());
    // Equal cache keys show the icon uses the same QIcon data as the window, not just a similar
    // picture.
    QCOMPARE(icon->icon().cacheKey(), f.screen.windowIcon().cacheKey());
    // The menu opens from OnIcon, not as the platform's own context menu.
    QVERIFY(!icon->contextMenu());
}

void TestFrmScreen::iconOpensTrayMenuOnRightButtonOnly_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<bool>("opens");
    // Only the Context reason, the right button, opens the tray menu. The three other reasons
    // leave it closed.
    QTest::newRow("right button") << QSystemTrayIcon::Context << true;
    QTest::newRow("left click") << QSystemTrayIcon::Trigger << false;
    QTest::newRow("left double click") << QSystemTrayIcon::DoubleClick << false;
    QTest::newRow("middle button") << QSystemTrayIcon::MiddleClick << false;
}

void TestFrmScreen::iconOpensTrayMenuOnRightButtonOnly()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(bool, opens);
    Fixture f;
    QVERIFY(f.loadAndShow());
    auto* trayMenu = f.child<QMenu>("mnuProg");
    // The cursor is placed first because the menu opens where the pointer is, which is checked
    // below as 500,400.
    QCursor::setPos(500, 400);
    // The signal is emitted by hand, since the offscreen platform has no real tray to click.
    emit trayIconOf(f.screen)->activated(reason);
    QCOMPARE(trayMenu->isVisible(), opens);
    // The face menu must stay closed whatever the reason.
    QVERIFY(!f.child<QMenu>("mnuProga")->isVisible());
    if (!opens)
        return;
    QCOMPARE(trayMenu->pos(), QPoint(500, 400));
    QCOMPARE(trayMenu->defaultAction(), f.child<QAction>("mnushow"));
    // The window is shown, so "Show" is greyed and choosing it does nothing.
    auto* show = f.child<QAction>("mnushow");
    QVERIFY(!show->isEnabled());
    QSignalSpy chosen(show, &QAction::triggered);
    clickItem(trayMenu, show, Qt::LeftButton);
    QCOMPARE(chosen.count(), 0);
    // The menu is closed by hand so no popup stays open into the next data row.
    trayMenu->close();
}

void TestFrmScreen::trayMenuShowBringsHiddenWindowBack()
{
    Fixture f;
    QVERIFY(f.loadAndShow());
    // Hiding enables "Show", which the clicks below rely on.
    f.child<QAction>("mnuHide")->trigger();
    QVERIFY(f.screen.isHidden());
    // By the time the icon is clicked the focus has gone elsewhere: a menu opened while it is still
    // leaving the hidden clock waits for that, longer than the clock's next tick.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    // Waiting for the other window to become active makes sure the focus has really left the
    // hidden clock before the tray menu opens.
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));

    auto* trayMenu = f.child<QMenu>("mnuProg");
    auto* show = f.child<QAction>("mnushow");
    emit trayIconOf(f.screen)->activated(QSystemTrayIcon::Context);
    QVERIFY(trayMenu->isVisible());
    QVERIFY(show->isEnabled());
    // The tray menu takes its items with either button.
    clickItem(trayMenu, show, Qt::RightButton);
    // The window comes back after events are processed, so the check retries. Once it is visible,
    // "Show" is greyed again and the menu has closed.
    QTRY_VERIFY(f.screen.isVisible());
    QVERIFY(!show->isEnabled());
    QVERIFY(!trayMenu->isVisible());
}

void TestFrmScreen::faceOpensFaceMenuOnRightReleaseOnly()
{
    Fixture f;
    QVERIFY(f.loadAndShow());
    auto* face = f.child<QLabel>("Label5");
    auto* faceMenu = f.child<QMenu>("mnuProga");

    // A left click on the face opens nothing. A right press alone opens nothing either; only the
    // release does.
    QTest::mouseClick(face, Qt::LeftButton, {}, QPoint(40, 60));
    QVERIFY(!faceMenu->isVisible());
    QTest::mousePress(face, Qt::RightButton, {}, QPoint(40, 60));
    QVERIFY(!faceMenu->isVisible());
    QTest::mouseRelease(face, Qt::RightButton, {}, QPoint(40, 60));
    QVERIFY(faceMenu->isVisible());
    // The face label sits at 0,0 in the window, so the point 40,60 in the face is the same point
    // in the window. The menu opens at its global position.
    QCOMPARE(faceMenu->pos(), f.screen.mapToGlobal(QPoint(40, 60)));
    QCOMPARE(faceMenu->defaultAction(), f.child<QAction>("mnuHide"));
    QVERIFY(!f.child<QMenu>("mnuProg")->isVisible());
    faceMenu->close();
}

void TestFrmScreen::faceMenuTakesItemsWithLeftButtonOnly()
{
    Fixture f;
    QVERIFY(f.loadAndShow());
    auto* faceMenu = f.child<QMenu>("mnuProga");
    auto* sheduler = f.child<QAction>("mnushed1");
    QSignalSpy chosen(sheduler, &QAction::triggered);
    QTest::mouseClick(f.child<QLabel>("Label5"), Qt::RightButton, {}, QPoint(40, 60));

    // The face menu ignores clicks with the right and middle buttons: nothing is triggered and the
    // menu stays open. A left click then triggers the item once and closes the menu.
    clickItem(faceMenu, sheduler, Qt::RightButton);
    clickItem(faceMenu, sheduler, Qt::MiddleButton);
    QCOMPARE(chosen.count(), 0);
    QVERIFY(faceMenu->isVisible());
    clickItem(faceMenu, sheduler, Qt::LeftButton);
    QCOMPARE(chosen.count(), 1);
    QVERIFY(!faceMenu->isVisible());
}

void TestFrmScreen::hideUnavailableWithoutNotificationArea()
{
    // The offscreen platform has no notification area, like a desktop without a tray host.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    Fixture f;
    QVERIFY(f.loadAndShow());
    auto* faceMenu = f.child<QMenu>("mnuProga");
    auto* hide = f.child<QAction>("mnuHide");
    QTest::mouseClick(f.child<QLabel>("Label5"), Qt::RightButton, {}, QPoint(40, 60));
    QVERIFY(faceMenu->isVisible());
    // Without a notification area there is nowhere to bring a hidden clock back from, so "Hide" is
    // greyed but stays the default item. Clicking it leaves the window shown.
    QVERIFY(!hide->isEnabled());
    QCOMPARE(faceMenu->defaultAction(), hide);
    clickItem(faceMenu, hide, Qt::LeftButton);
    QVERIFY(f.screen.isVisible());
    faceMenu->close();
}

void TestFrmScreen::panelSlidesDownAndUpInSixteenSteps()
{
    Fixture f;
    QVERIFY(f.loadAndShow());
    auto* hotSpot = f.child<QLabel>("Label1");
    auto* panel = f.child<QFrame>("Picture2");
    auto* down = f.screen.findChild<QTimer*>(QStringLiteral("Timer2"));
    auto* up = f.screen.findChild<QTimer*>(QStringLiteral("Timer3"));

    // A click on the hot spot starts Timer2, the downward slide. Its ticks are then called by hand
    // one at a time.
    QTest::mouseClick(hotSpot, Qt::LeftButton);
    QVERIFY(down->isActive());
    for (int step = 1; step <= 16; ++step) {
        QVERIFY(down->isActive());
        f.screen.Timer2_Timer();
        // Each step lowers the panel by 190 twips from -1080, so after step 1 it is at -890 twips
        // and after step 16 at -1080 + 3040 = 1960 twips. The hot spot stays disabled throughout
        // the slide.
        QCOMPARE(panel->y(), Twips::toPixelsY(-1080.0 + 190 * step));
        QVERIFY(!hotSpot->isEnabled());
    }
    QVERIFY(!down->isActive());
    // After the sixteenth step the timer stops itself. 1960 twips is 130.7 pixels, rounded to 131,
    // and the lowered panel covers the hot spot.
    QCOMPARE(panel->y(), Twips::toPixelsY(1960.0));
    QCOMPARE(panel->y(), 131);
    QVERIFY(panel->geometry().contains(hotSpot->geometry()));

    // Label3 starts the upward slide, which walks the same sixteen steps back to 1960 - 3040 =
    // -1080 twips, that is -72 pixels. The hot spot is enabled again from the first upward step.
    QTest::mouseClick(f.child<QLabel>("Label3"), Qt::LeftButton);
    for (int step = 1; step <= 16; ++step) {
        QVERIFY(up->isActive());
        f.screen.Timer3_Timer();
        QCOMPARE(panel->y(), Twips::toPixelsY(1960.0 - 190 * step));
        QVERIFY(hotSpot->isEnabled());
    }
    QVERIFY(!up->isActive());
    QCOMPARE(panel->y(), -72);
}

void TestFrmScreen::startingOneSlideStopsTheOther()
{
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    auto* down = f.screen.findChild<QTimer*>(QStringLiteral("Timer2"));
    auto* up = f.screen.findChild<QTimer*>(QStringLiteral("Timer3"));
    // The slides are started by calling the click handlers directly. One downward step runs before
    // the upward slide starts.
    f.screen.Label1_Click();
    f.screen.Timer2_Timer();
    f.screen.Label3_Click();
    // Starting the upward slide stops the downward timer, and the next click on the hot spot does
    // the opposite, so the two timers are never active together.
    QVERIFY(!down->isActive());
    QVERIFY(up->isActive());
    f.screen.Label1_Click();
    QVERIFY(down->isActive());
    QVERIFY(!up->isActive());
}

void TestFrmScreen::panelLabelsChangeColourOnHover()
{
    Fixture f;
    QVERIFY(f.loadAndShow());
    // Lowered as by a click on the hot spot, which shows the panel that is hidden while up.
    f.screen.Label1_Click();
    // Sixteen downward ticks bring the panel all the way to its lowered place.
    for (int step = 0; step < 16; ++step)
        f.screen.Timer2_Timer();
    auto* recInReg = f.child<QLabel>("Label2");
    auto* hideIt = f.child<QLabel>("Label3");
    const QColor green(0, 255, 0);
    const QColor yellow(255, 255, 0);
    // Before any hover, the label text is green, 0,255,0.
    QCOMPARE(textColour(recInReg), green);

    // Hover colours follow events delivered by the event loop, so each check retries until the
    // change has been seen.
    QTest::mouseMove(recInReg);
    QTRY_COMPARE(textColour(recInReg), yellow);
    QTest::mouseMove(hideIt);
    QTRY_COMPARE(textColour(hideIt), yellow);
    // Straight from a label onto the face: the labels keep their hover colour.
    // Wherever Qt delivers it: the window, or the face under the pointer.
    MoveSeen faceMoved(qApp);
    QTest::mouseMove(&f.screen, QPoint(20, 240));
    QTRY_VERIFY(faceMoved.seen);
    QCOMPARE(textColour(recInReg), yellow);
    QCOMPARE(textColour(hideIt), yellow);

    // Moving onto the checkbox turns Label2 back to green but leaves Label3 yellow. Each label is
    // reset by its own neighbour, not by a shared hover state.
    QTest::mouseMove(f.child<QCheckBox>("Check1"));
    QTRY_COMPARE(textColour(recInReg), green);
    QCOMPARE(textColour(hideIt), yellow);

    auto* panel = f.child<QFrame>("Picture2");
    // A point near the panel's bottom-right corner, away from both labels, turns Label3 back to
    // green.
    QTest::mouseMove(panel, QPoint(panel->width() - 4, panel->height() - 4));
    QTRY_COMPARE(textColour(hideIt), green);
}

void TestFrmScreen::dragMovesTheWindowByThePointer()
{
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    // The handlers take twips. 150 twips is 10 pixels, and the move of 600 and 225 twips is 40 and
    // 15 pixels, which takes the window from 100,100 to 140,115.
    f.screen.move(100, 100);
    // Pressed 10 pixels into the face (150 twips), moved 40 pixels right and 15 down.
    f.screen.Label5_MouseDown(Qt::LeftButton, 150, 150);
    f.screen.Label5_MouseMove(150 + 600, 150 + 225);
    QCOMPARE(f.screen.pos(), QPoint(140, 115));
    // Relative to the moved window the pointer is where it was pressed: no further move.
    f.screen.Label5_MouseMove(150, 150);
    QCOMPARE(f.screen.pos(), QPoint(140, 115));
    // After the release, moves no longer drag.
    f.screen.Label5_MouseUp(Qt::LeftButton, QPoint());
    f.screen.Label5_MouseMove(900, 900);
    QCOMPARE(f.screen.pos(), QPoint(140, 115));
    // The right button never drags.
    f.screen.Label5_MouseDown(Qt::RightButton, 0, 0);
    f.screen.Label5_MouseMove(3000, 3000);
    QCOMPARE(f.screen.pos(), QPoint(140, 115));
}

// Stored when the drag ends, not only on the way out: a program killed afterwards keeps the place.
void TestFrmScreen::dragStoresThePlaceWhenItEnds()
{
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    f.screen.move(100, 100);
    const auto stored = [&](const char* key) {
        // A key that was never written comes back as a null QString, which is what the first
        // checks compare against.
        return f.store.value(QStringLiteral("Options"), QLatin1String(key));
    };
    // A click without a move is no drag worth a write.
    f.screen.Label5_MouseDown(Qt::LeftButton, 150, 150);
    f.screen.Label5_MouseUp(Qt::LeftButton, QPoint());
    // A press and release with no move in between leaves the place unwritten.
    QCOMPARE(stored("Left"), QString());

    f.screen.Label5_MouseDown(Qt::LeftButton, 150, 150);
    f.screen.Label5_MouseMove(150 + 600, 150 + 225);
    // During the drag nothing is written. The write comes with the release.
    QCOMPARE(stored("Left"), QString());
    f.screen.Label5_MouseUp(Qt::LeftButton, QPoint());
    // The window ended at 140,115 pixels, which is 2100 and 1725 twips.
    QCOMPARE(stored("Left"), QStringLiteral("2100"));
    QCOMPARE(stored("Top"), QStringLiteral("1725"));
}

void TestFrmScreen::menusHaveTheirDefaultItems()
{
    Fixture f;
    // The menus and their default items exist from construction, before Form_Load has run.
    auto* tray = f.child<QMenu>("mnuProg");
    auto* face = f.child<QMenu>("mnuProga");
    QCOMPARE(tray->defaultAction(), f.child<QAction>("mnushow"));
    QCOMPARE(face->defaultAction(), f.child<QAction>("mnuHide"));
    QStringList trayItems, faceItems;
    for (QAction* action : tray->actions())
        trayItems << action->text();
    for (QAction* action : face->actions())
        faceItems << action->text();
    // The menus list their items in these orders. Only the first item differs between the tray
    // menu and the face menu.
    QCOMPARE(trayItems, (QStringList{"Show", "Sheduler", "Exit"}));
    QCOMPARE(faceItems, (QStringList{"Hide", "Sheduler", "Exit"}));
}

void TestFrmScreen::hideAndShowToggleShowItem()
{
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    f.screen.show();
    auto* show = f.child<QAction>("mnushow");
    // The window is shown, so "Show" starts greyed. Hiding enables it, and triggering it shows the
    // window and greys it again.
    QVERIFY(!show->isEnabled());
    f.child<QAction>("mnuHide")->trigger();
    QVERIFY(f.screen.isHidden());
    QVERIFY(show->isEnabled());
    show->trigger();
    QVERIFY(f.screen.isVisible());
    QVERIFY(!show->isEnabled());
}

namespace {

QStringList shownTexts()
{
    QStringList texts;
    // takeShown empties the record of boxes, so a later call sees only boxes shown after this one.
    for (const auto& request : MessageBox::takeShown())
        texts << request.text;
    return texts;
}

void storeAlarms(MemorySettingsStore& store, const QStringList& values)
{
    // Each entry is stored under its index as the key in the "Alarms" section: "0", "1" and so on,
    // in list order.
    for (int i = 0; i < values.size(); ++i)
        store.setValue(QStringLiteral("Alarms"), QString::number(i), values[i]);
}

} // namespace

void TestFrmScreen::announcesDueEventsOnceAtTheirMinute()
{
    Fixture f;
    // The third entry has N where the first two have Y, and it is never announced below.
    storeAlarms(f.store, {"07:30Y010 Wake up", "07:30Y013 Take the pills", "07:30N010 Switched off"});
    // Four seconds before the minute, start-up and a tick announce nothing.
    f.time.set(QDate(2026, 12, 14), QTime(7, 29, 56));
    QVERIFY(f.screen.Form_Load(f.instance));
    f.screen.Timer1_Timer();
    QVERIFY(MessageBox::takeShown().isEmpty());

    // One answer is queued for each box that is expected, so both boxes return at once instead of
    // waiting.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    f.time.set(QDate(2026, 12, 14), QTime(7, 30, 0));
    f.screen.Timer1_Timer();
    const QList<MessageBox::Request> shown = MessageBox::takeShown();
    // The two entries of the 07:30 minute are shown in store order, each with its own icon, and
    // each plays the sound once.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, QStringLiteral("Wake up"));
    QCOMPARE(shown[0].title, QStringLiteral("Hey, sclerotic! :-)"));
    QCOMPARE(int(shown[0].icon), int(MessageBox::Icon::Information));
    QCOMPARE(shown[1].text, QStringLiteral("Take the pills"));
    QCOMPARE(int(shown[1].icon), int(MessageBox::Icon::Critical));
    QCOMPARE(f.sound.plays, 2);

    // The rest of the minute, and the same minute again after the clock is set back: nothing.
    f.time.set(QDate(2026, 12, 14), QTime(7, 30, 1));
    f.screen.Timer1_Timer();
    f.time.set(QDate(2026, 12, 14), QTime(7, 29, 30));
    f.screen.Timer1_Timer();
    f.time.set(QDate(2026, 12, 14), QTime(7, 30, 0));
    f.screen.Timer1_Timer();
    QVERIFY(MessageBox::takeShown().isEmpty());

    MessageBox::setNextAnswer(QMessageBox::Ok);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // The next day the same minute announces both entries again. The tick at 07:29:59 comes first,
    // as it does for a running clock.
    f.time.set(QDate(2026, 12, 15), QTime(7, 29, 59));
    f.screen.Timer1_Timer();
    f.time.set(QDate(2026, 12, 15), QTime(7, 30, 0));
    f.screen.Timer1_Timer();
    QCOMPARE(shownTexts(), (QStringList{"Wake up", "Take the pills"}));
}

void TestFrmScreen::eventWhoseMinuteHasPassedWaitsForTomorrow()
{
    Fixture f;
    storeAlarms(f.store, {"07:30Y010 Wake up"});
    // Start-up at 07:30:20 is already inside the event's minute. That minute is not announced
    // late, and the event waits for the next day.
    f.time.set(QDate(2026, 12, 14), QTime(7, 30, 20));
    QVERIFY(f.screen.Form_Load(f.instance));
    f.screen.Timer1_Timer();
    QVERIFY(MessageBox::takeShown().isEmpty());
    MessageBox::setNextAnswer(QMessageBox::Ok);
    f.time.set(QDate(2026, 12, 15), QTime(7, 29, 59));
    f.screen.Timer1_Timer();
    f.time.set(QDate(2026, 12, 15), QTime(7, 30, 0));
    f.screen.Timer1_Timer();
    QCOMPARE(shownTexts(), QStringList{"Wake up"});
}

void TestFrmScreen::announcementBoxShowsTheClocksIcon()
{
    Fixture f;
    storeAlarms(f.store, {"07:30Y010 Wake up"});
    f.time.set(QDate(2026, 12, 14), QTime(7, 29, 59));
    QVERIFY(f.screen.Form_Load(f.instance));
    f.screen.Timer1_Timer();
    // A box takes the icon of its owner, Form2, which is not the clock's child.
    qint64 ownerIcon = 0;
    // The callback runs while the box is open, so Form2, the box's owner, exists and can be found
    // among the top-level windows.
    MessageBox::setNextAnswer(QMessageBox::Ok, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("Form2"))
                ownerIcon = window->windowIcon().cacheKey();
        }
    });
    f.time.set(QDate(2026, 12, 14), QTime(7, 30, 0));
    f.screen.Timer1_Timer();
    QCOMPARE(shownTexts(), QStringList{"Wake up"});
    QVERIFY(!f.screen.windowIcon().isNull());
    // Form2 carries the same icon data as the clock window.
    QCOMPARE(ownerIcon, f.screen.windowIcon().cacheKey());
}

void TestFrmScreen::clockTicksAndDragsWhileABoxIsOpen()
{
    Fixture f;
    storeAlarms(f.store, {"07:30Y010 First", "07:31Y010 Next minute"});
    f.time.set(QDate(2026, 12, 14), QTime(7, 29, 59));
    QVERIFY(f.screen.Form_Load(f.instance));
    f.screen.Timer1_Timer();
    f.screen.move(100, 100);
    auto* tick = f.screen.findChild<QTimer*>(QStringLiteral("Timer1"));
    bool tickArmedWhileOpen = false;
    int boxesWhileOpen = -1;
    // This callback runs while the 07:30 box is open. It records whether the tick timer is still
    // running, sends the 07:31 tick and drags the window, all before the box is answered.
    MessageBox::setNextAnswer(QMessageBox::Ok, [&] {
        tickArmedWhileOpen = tick->isActive();
        // The next minute's tick arrives while the first box is still open.
        f.time.set(QDate(2026, 12, 14), QTime(7, 31, 0));
        f.screen.Timer1_Timer();
        // Only the first box is on record at this point: the next minute's box does not open on
        // top of the open one.
        boxesWhileOpen = MessageBox::takeShown().size();
        f.screen.Label5_MouseDown(Qt::LeftButton, 150, 150);
        // The drag moves 300 twips, 20 pixels, so the window goes from 100,100 to 120,100 even
        // with the box open.
        f.screen.Label5_MouseMove(450, 150);
        f.screen.Label5_MouseUp(Qt::LeftButton, QPoint());
    });
    // The second answer is for the "Next minute" box, which is shown after the first box is
    // closed.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    f.time.set(QDate(2026, 12, 14), QTime(7, 30, 0));
    f.screen.Timer1_Timer();

    QVERIFY(tickArmedWhileOpen);
    QCOMPARE(boxesWhileOpen, 1);
    // The digits follow the tick sent while the box was open, so the clock shows 07:31:00.
    QCOMPARE(f.child<QLabel>("Label4")->text(), QStringLiteral("07:31:00"));
    QCOMPARE(f.screen.pos(), QPoint(120, 100));
    QCOMPARE(shownTexts(), QStringList{"Next minute"});
}

void TestFrmScreen::hiddenClockComesBackWithoutNotificationArea()
{
    // The offscreen platform has no notification area, as after a tray host has ended.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    f.screen.show();
    f.screen.Timer1_Timer();
    QVERIFY(f.screen.isVisible());
    f.screen.mnuHide_Click();
    QVERIFY(f.screen.isHidden());
    // With no notification area, the next tick shows the hidden clock again and greys "Show", as
    // if "Show" had been chosen.
    f.screen.Timer1_Timer();
    QVERIFY(f.screen.isVisible());
    QVERIFY(!f.child<QAction>("mnushow")->isEnabled());
}

void TestFrmScreen::bothShedulerItemsOpenTheOneListWindow()
{
    Fixture f;
    storeAlarms(f.store, {"07:30Y010 Wake up"});
    QVERIFY(f.loadAndShow());
    // The list window is created on first use, not at start-up.
    QVERIFY(!f.screen.findChild<frmAlarms*>());
    QStringList seenLines;
    QWidget* seenOwner = nullptr;
    bool secondOpeningReturned = false;
    WHEN_MODAL(frmAlarms, [&](frmAlarms* list) {
        seenOwner = list->parentWidget();
        // Inside the callback the list's lines are read while it is open, as it is filled from the
        // store.
        for (int i = 0; i < list->lstAlarms->count(); ++i)
            seenLines << list->lstAlarms->item(i)->text();
        // "Sheduler" again while the list is open (the tray's menu lives outside the program):
        // the open window is brought forward, not opened a second time inside itself.
        f.screen.mnushed_Click();
        // The second "Sheduler" request brings the open list forward and returns at once, with the
        // list still visible.
        secondOpeningReturned = list->isVisible();
        list->close();
    });
    FIND_CHILD(faceItem, QAction, &f.screen, "mnushed1");
    TRIGGER(faceItem);
    QCOMPARE(seenLines, QStringList{"07:30   !  Wake up"});
    // The list is owned by the clock, and the one created stays as the clock's child after it
    // closes.
    QCOMPARE(seenOwner, &f.screen);
    QVERIFY(secondOpeningReturned);
    frmAlarms* first = f.screen.findChild<frmAlarms*>();
    QVERIFY(first);
    QCOMPARE(first->windowTitle(), QStringLiteral("Events list"));

    // The tray's item opens the same window, which reloads the events the store now holds.
    storeAlarms(f.store, {"06:00Y010 Earlier", "07:30Y010 Wake up"});
    seenLines.clear();
    WHEN_MODAL(frmAlarms, [&](frmAlarms* list) {
        for (int i = 0; i < list->lstAlarms->count(); ++i)
            seenLines << list->lstAlarms->item(i)->text();
        list->close();
    });
    FIND_CHILD(trayItem, QAction, &f.screen, "mnushed");
    TRIGGER(trayItem);
    QCOMPARE(seenLines, (QStringList{"06:00   !  Earlier", "07:30   !  Wake up"}));
    // The tray's item reuses the list window created by the face menu's item.
    QCOMPARE(f.screen.findChild<frmAlarms*>(), first);
}

void TestFrmScreen::exitStoresChangesTheListCouldNotSave()
{
    Fixture f;
    storeAlarms(f.store, {"07:30Y010 Wake up"});
    QVERIFY(f.loadAndShow());
    WHEN_MODAL(frmAlarms, [&](frmAlarms* list) {
        // Unchecking the event is what turns its stored text from Y to N. With writes failing,
        // closing the list shows one warning and the stored text stays as it was.
        list->lstAlarms->item(0)->setCheckState(Qt::Unchecked);
        f.store.setFailWrites(true);
        MessageBox::setNextAnswer(QMessageBox::Ok); // the warning that the write failed
        list->close();
    });
    f.screen.mnushed1_Click();
    QCOMPARE(MessageBox::takeShown().size(), 1);
    QCOMPARE(f.store.value(QStringLiteral("Alarms"), QStringLiteral("0")),
             QStringLiteral("07:30Y010 Wake up"));

    // With writes working again, exit stores the change the list could not save.
    f.store.setFailWrites(false);
    FIND_CHILD(exit, QAction, &f.screen, "mnuExit");
    TRIGGER(exit);
    QCOMPARE(f.store.value(QStringLiteral("Alarms"), QStringLiteral("0")),
             QStringLiteral("07:30N010 Wake up"));
}

void TestFrmScreen::logOutStoresTheListChanges()
{
    Fixture f;
    storeAlarms(f.store, {"07:30Y010 Wake up"});
    QVERIFY(f.loadAndShow());
    const QMetaObject* application = &QGuiApplication::staticMetaObject;
    // The signal is looked up by its signature on QGuiApplication's meta-object. A negative index
    // would mean the name did not match.
    const int commitData = application->indexOfSignal("commitDataRequest(QSessionManager&)");
    QVERIFY(commitData >= 0);
    // Compared once the window's own loop has returned: a check failing inside it would leave the
    // window open.
    QString storedAtSessionEnd;
    WHEN_MODAL(frmAlarms, [&](frmAlarms* list) {
        list->lstAlarms->item(0)->setCheckState(Qt::Unchecked);
        // The session ends while the window is open: its changes are stored before the program ends.
        void* arguments[] = {nullptr, nullptr};
        // QMetaObject::activate takes the signal's index among the class's own methods, so the
        // inherited methods counted by methodOffset are subtracted from the absolute index.
        QMetaObject::activate(qGuiApp, application, commitData - application->methodOffset(), arguments);
        // The value is read right after the signal, still inside the open list, to show the list's
        // change was stored before the window closed.
        storedAtSessionEnd = f.store.value(QStringLiteral("Alarms"), QStringLiteral("0"));
        list->close();
    });
    f.screen.mnushed1_Click();
    QCOMPARE(storedAtSessionEnd, QStringLiteral("07:30N010 Wake up"));
    QCOMPARE(f.store.value(QStringLiteral("Alarms"), QStringLiteral("0")),
             QStringLiteral("07:30N010 Wake up"));
}

// After a test that ended the program every event loop returns at once, a window's modal one included;
// the application's own loop, run and left, lets the next one run again.
void runLoopsAgain()
{
    // The timer is queued before exec, so the loop starts and is then left with exit code 0 as
    // soon as it processes events.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

void TestFrmScreen::endingAfterAFailedSaveKeepsTheEventsElsewhere_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("keptElsewhere");
    QTest::newRow("tray menu's Exit") << "mnuExit" << true;
    QTest::newRow("face menu's Exit") << "mnuExt" << true;
    QTest::newRow("a signal or the session's end") << "endSession" << true;
    // The last row uses the same path as the third but makes keeping the events elsewhere fail
    // too.
    QTest::newRow("nowhere to keep them either") << "endSession" << false;
}

void TestFrmScreen::endingAfterAFailedSaveKeepsTheEventsElsewhere()
{
    QFETCH(QString, how);
    QFETCH(bool, keptElsewhere);
    // Earlier tests may have ended the program's loops. Running the application loop once lets
    // this test's modal list run again.
    runLoopsAgain();
    Fixture f;
    storeAlarms(f.store, {"07:30Y010 Wake up"});
    QVERIFY(f.loadAndShow());
    WHEN_MODAL(frmAlarms, [&](frmAlarms* list) {
        list->lstAlarms->item(0)->setCheckState(Qt::Unchecked);
        f.store.setFailWrites(true);
        MessageBox::setNextAnswer(QMessageBox::Ok); // the warning that the write failed
        list->close();
    });
    f.screen.mnushed1_Click();
    const QList<MessageBox::Request> atClose = MessageBox::takeShown();
    QCOMPARE(atClose.size(), 1);
    // It says why, and where the events go should they still not be saved.
    QVERIFY2(atClose[0].text.contains(f.store.lastProblem()), qPrintable(atClose[0].text));
    QVERIFY2(atClose[0].text.contains(f.store.unsavedFolder()), qPrintable(atClose[0].text));

    // Answered, should a box open on the way out after all: the test then fails instead of waiting.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // Keeping the events elsewhere is made to fail only for the row where keptElsewhere is false.
    f.store.setFailKeepUnsaved(!keptElsewhere);
    if (how == u"endSession") {
        f.screen.endSession();
        // A second request while ending runs nothing twice.
        f.screen.endSession();
    } else {
        FIND_CHILD(exit, QAction, &f.screen, how.toLatin1().constData());
        TRIGGER(exit);
    }
    QVERIFY2(MessageBox::takeShown().isEmpty(), "a box was shown on the way out");
    MessageBox::reset();
    // Normal writes still fail, so the stored entry stays on Y. In the rows where keeping them
    // elsewhere works, the change is kept once, as one section holding the N text.
    QCOMPARE(f.store.value(QStringLiteral("Alarms"), QStringLiteral("0")),
             QStringLiteral("07:30Y010 Wake up"));
    QCOMPARE(f.store.keptUnsaved().size(), keptElsewhere ? 1 : 0);
    if (keptElsewhere)
        QCOMPARE(f.store.keptUnsaved().first().second, SettingsPairs({{"0", "07:30N010 Wake up"}}));
    // The list, should it close now, neither writes nor asks.
    const int writes = f.store.writeCount();
    f.store.setFailWrites(false);
    // The list stays open after the ending, so it is closed by hand. This last close must neither
    // write nor show a box.
    QDialog* list = f.screen.findChild<frmAlarms*>();
    list->done(QDialog::Rejected);
    QCOMPARE(f.store.writeCount(), writes);
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestFrmScreen::eventsBeyondTheLimitAreToldAtStart()
{
    runLoopsAgain();
    Fixture f;
    SettingsPairs pairs;
    // One more entry than MaxAlarms is stored, so exactly one is left over, and the warning begins
    // with "1 event".
    for (int i = 0; i < MaxAlarms + 1; ++i)
        pairs.append({QString::number(i), QStringLiteral("12:00Y010 Event %1").arg(i)});
    f.store.replaceSection(QStringLiteral("Alarms"), pairs);
    // The answer is queued before start-up because the warning box comes from the event loop soon
    // after the window is up.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QVERIFY(f.loadAndShow());
    // The box comes from the event loop, once the clock is up.
    QCoreApplication::processEvents();
    const QList<MessageBox::Request> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QStringLiteral("Warning!"));
    QVERIFY2(shown[0].text.startsWith(QLatin1String("1 event is kept in")), qPrintable(shown[0].text));
    // The table holds as many as it can: the list shows them all, and says again why not the rest.
    int listed = -1;
    WHEN_MODAL(frmAlarms, [&](frmAlarms* list) {
        listed = list->lstAlarms->count();
        list->close();
    });
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // The list holds MaxAlarms entries, and opening it shows the warning box once more. Its answer
    // is queued on the line before.
    f.screen.mnushed1_Click();
    QCOMPARE(listed, MaxAlarms);
    QCOMPARE(MessageBox::takeShown().size(), 1);
}

void TestFrmScreen::laterStartBringsHiddenClockForward()
{
    Fixture f;
    QVERIFY(f.loadAndShow());
    f.child<QAction>("mnuHide")->trigger();
    QVERIFY(f.screen.isHidden());
    // bringForward shows the hidden clock and greys "Show", as choosing "Show" does.
    f.screen.bringForward();
    QVERIFY(f.screen.isVisible());
    // Shown as by "Show": the tray menu offers "Show" no longer.
    QVERIFY(!f.child<QAction>("mnushow")->isEnabled());
}

void TestFrmScreen::laterStartWithSchedulerOpensTheListOverTheClock()
{
    Fixture f;
    storeAlarms(f.store, {"07:30Y010 Wake up"});
    QVERIFY(f.loadAndShow());
    f.child<QAction>("mnuHide")->trigger();
    bool clockShown = false;
    QWidget* owner = nullptr;
    WHEN_MODAL(frmAlarms, [&](frmAlarms* list) {
        clockShown = f.screen.isVisible();
        owner = list->parentWidget();
        list->close();
    });
    // The clock is visible by the time the list opens, and the list is owned by the clock.
    f.screen.bringForwardWithScheduler();
    QVERIFY(clockShown);
    QCOMPARE(owner, &f.screen);
    QVERIFY(!f.child<QAction>("mnushow")->isEnabled());
}

QTEST_MAIN(TestFrmScreen)
#include "tst_frmscreen.moc"
