// SPDX-License-Identifier: GPL-3.0-or-later
#include "tray/TrayIcon.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Tests TrayIcon, which stores a window, icon and tip set beforehand and, on Add, places a visible
// QSystemTrayIcon as a child of that window. Modify and Delete act on the icon Add made, even
// after setHwnd names another window; before Add or after Delete they do nothing. A second Add
// moves the icon to the current window. Activations of the icon and positions passed to CallEvent
// both reach the OnIcon signal as button codes, and CallPopupMenu opens a menu at the pointer.
Q_DECLARE_METATYPE(QSystemTrayIcon::ActivationReason)

namespace {

QIcon plainIcon(const QColor& colour)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// A window with no tray icon, or with more than one, gives null, so a leftover duplicate icon also
// fails these tests.
QSystemTrayIcon* iconOf(const QWidget& window)
{
    const QList<QSystemTrayIcon*> icons = window.findChildren<QSystemTrayIcon*>();
    return icons.size() == 1 ? icons.first() : nullptr;
}

} // namespace

class TestTrayIcon : public QObject
{
    Q_OBJECT
private slots:
    void addShowsIconAndCutTipForItsWindow();
    void modifyAndDeleteUseWhatAddStored();
    void modifyAndDeleteBeforeAddDoNothing();
    void secondAddTakesThePlaceOfTheFirst();
    void activationsReachOnIconAsMouseButtons_data();
    void activationsReachOnIconAsMouseButtons();
    void callEventRaisesOnIconOnlyForReports();
    void callPopupMenuOpensAtPointerWithDefaultItem();
    void callPopupMenuLeavesHiddenWindowHidden();
};

// The tip is stored whole, but the shown icon gets only its first 63 characters; the cacheKey
// comparison checks that the very icon set was handed on.
void TestTrayIcon::addShowsIconAndCutTipForItsWindow()
{
    QWidget owner;
    TrayIcon tray;
    const QIcon red = plainIcon(Qt::red);
    const QString tip = QString(63, QLatin1Char('t')) + QStringLiteral(" and more");
    tray.setHwnd(&owner);
    tray.setIcon(red);
    tray.setToolTipText(tip);
    QCOMPARE(tray.hwnd(), &owner);
    QCOMPARE(tray.ToolTipText(), tip);
    QVERIFY(!iconOf(owner));

    tray.Add();
    QSystemTrayIcon* icon = iconOf(owner);
    QVERIFY(icon);
    QVERIFY(icon->isVisible());
    QCOMPARE(icon->toolTip(), QString(63, QLatin1Char('t')));
    QCOMPARE(icon->icon().cacheKey(), red.cacheKey());

    tray.setToolTipText(QString());
    tray.Modify();
    QVERIFY(icon->toolTip().isEmpty());
}

void TestTrayIcon::modifyAndDeleteUseWhatAddStored()
{
    QWidget first;
    QWidget second;
    TrayIcon tray;
    tray.setHwnd(&first);
    tray.setIcon(plainIcon(Qt::red));
    tray.setToolTipText(QStringLiteral("first"));
    tray.Add();

    const QIcon blue = plainIcon(Qt::blue);
    // These setters change only what TrayIcon stores, and Modify then updates the icon still under
    // the first window.
    tray.setHwnd(&second);
    tray.setIcon(blue);
    tray.setToolTipText(QStringLiteral("second"));
    tray.Modify();
    QSystemTrayIcon* icon = iconOf(first);
    QVERIFY(icon);
    QCOMPARE(icon->icon().cacheKey(), blue.cacheKey());
    QCOMPARE(icon->toolTip(), QStringLiteral("second"));
    QVERIFY(!iconOf(second));

    tray.Delete();
    QVERIFY(!iconOf(first));
    QVERIFY(!iconOf(second));
}

void TestTrayIcon::modifyAndDeleteBeforeAddDoNothing()
{
    QWidget owner;
    TrayIcon tray;
    tray.setHwnd(&owner);
    tray.setIcon(plainIcon(Qt::red));
    tray.Modify();
    tray.Delete();
    QVERIFY(!iconOf(owner));
    // After a Delete, Modify no longer brings an icon back either.
    tray.Add();
    tray.Delete();
    tray.Modify();
    QVERIFY(!iconOf(owner));
}

void TestTrayIcon::secondAddTakesThePlaceOfTheFirst()
{
    QWidget first;
    QWidget second;
    TrayIcon tray;
    tray.setIcon(plainIcon(Qt::red));
    tray.setHwnd(&first);
    tray.Add();
    tray.setHwnd(&second);
    tray.Add();
    QVERIFY(!iconOf(first));
    QVERIFY(iconOf(second));
    QVERIFY(iconOf(second)->isVisible());
}

// The test emits activated on the icon itself and collects the button of each OnIcon. Each gesture
// must give exactly one code, and Unknown none.
void TestTrayIcon::activationsReachOnIconAsMouseButtons_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<QList<int>>("buttons");
    QTest::newRow("right button: released") << QSystemTrayIcon::Context << QList<int>{5};
    QTest::newRow("left click: released") << QSystemTrayIcon::Trigger << QList<int>{2};
    QTest::newRow("left double click") << QSystemTrayIcon::DoubleClick << QList<int>{3};
    QTest::newRow("middle button: released") << QSystemTrayIcon::MiddleClick << QList<int>{8};
    QTest::newRow("unknown gesture") << QSystemTrayIcon::Unknown << QList<int>{};
}

void TestTrayIcon::activationsReachOnIconAsMouseButtons()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(QList<int>, buttons);
    QWidget owner;
    TrayIcon tray;
    tray.setHwnd(&owner);
    tray.setIcon(plainIcon(Qt::red));
    tray.Add();
    QSignalSpy spy(&tray, &TrayIcon::OnIcon);
    emit iconOf(owner)->activated(reason);
    QList<int> seen;
    for (const QList<QVariant>& arguments : spy)
        seen << arguments.at(0).toInt();
    QCOMPARE(seen, buttons);
}

// OnIcon is raised only when the position decodes to a button, so y 15 and −1 are ignored. 7755
// and 7680 with y 0 give 5 and 0, the codes decode gives for them at 15 twips a pixel.
void TestTrayIcon::callEventRaisesOnIconOnlyForReports()
{
    TrayIcon tray;
    QSignalSpy spy(&tray, &TrayIcon::OnIcon);
    tray.CallEvent(7755, 15);
    tray.CallEvent(7680, -1);
    QCOMPARE(spy.count(), 0);
    tray.CallEvent(7755, 0);
    tray.CallEvent(7680, 0);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toInt(), 5);
    QCOMPARE(spy.at(1).at(0).toInt(), 0);
}

// The pointer is over neither window, and the other window is made active first. The test can then
// tell that CallPopupMenu itself opens the menu at the pointer, marks the given action as default
// and passes focus through the owner window on the way.
void TestTrayIcon::callPopupMenuOpensAtPointerWithDefaultItem()
{
    QWidget window;
    window.setGeometry(300, 300, 100, 100);
    QWidget other;
    other.setGeometry(50, 50, 100, 100);
    window.show();
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    QMenu menu;
    menu.addAction(QStringLiteral("Show"));
    QAction* second = menu.addAction(QStringLiteral("Sheduler"));
    QCursor::setPos(200, 150);
    TrayIcon tray;
    tray.setHwnd(&window);
    // The menu takes the focus as soon as it shows, so the window's turn is seen on the way.
    QSignalSpy focus(qApp, &QGuiApplication::focusWindowChanged);
    tray.CallPopupMenu(&window, &menu, second);
    QVERIFY(menu.isVisible());
    QCOMPARE(menu.defaultAction(), second);
    QCOMPARE(menu.pos(), QPoint(200, 150));
    // QTRY_VERIFY waits, because focus changes reach the spy through the event loop; the menu must
    // end up holding the focus.
    QTRY_VERIFY(!focus.isEmpty() && focus.last().at(0).value<QWindow*>() == menu.windowHandle());
    bool windowHadFocus = false;
    for (const QList<QVariant>& arguments : focus)
        windowHadFocus |= arguments.at(0).value<QWindow*>() == window.windowHandle();
    QVERIFY(windowHadFocus);
    menu.close();
}

// Opening the menu must not show an owner window that was never shown.
void TestTrayIcon::callPopupMenuLeavesHiddenWindowHidden()
{
    QWidget window;
    QMenu menu;
    QAction* first = menu.addAction(QStringLiteral("Show"));
    TrayIcon tray;
    tray.setHwnd(&window);
    tray.CallPopupMenu(&window, &menu, first);
    QVERIFY(menu.isVisible());
    QVERIFY(window.isHidden());
    menu.close();
}

// The full QTEST_MAIN is needed, because these tests create widgets, menus and tray icons.
QTEST_MAIN(TestTrayIcon)
#include "tst_trayicon.moc"
