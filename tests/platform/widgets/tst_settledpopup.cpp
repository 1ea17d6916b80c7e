// SPDX-License-Identifier: GPL-3.0-or-later
// Menus opened through SettledPopup on a real X server, where Qt tells the application that it lost the
// focus only a moment after its focused window was hidden, and closes open menus when it does.
#include "platform/widgets/SettledPopup.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWidget>

class tst_SettledPopup : public QObject
{
    Q_OBJECT

private:
    // Shows a window, gives it the focus and hides it again; the event loop takes in the focus going,
    // and then the program is busy for a moment, as on a loaded machine: the state in which a click on
    // the tray icon is handled right after a "Hide".
    static void hideFocusedWindow(QWidget& window)
    {
        window.resize(120, 80);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.hide();
        QTest::qWait(20);
        QThread::msleep(300);
    }

private slots:
    // Each case starts once the focus left by the one before, a closed menu's, has settled.
    void init() { QTRY_VERIFY_WITH_TIMEOUT(!SettledPopup::focusLossPending(), 5000); }

    void menuOpenedRightAfterTheFocusedWindowWentStaysOpen()
    {
        QWidget window;
        hideFocusedWindow(window);
        QVERIFY(SettledPopup::focusLossPending());
        QSignalSpy stateChanged(qGuiApp, &QGuiApplication::applicationStateChanged);

        QMenu menu;
        menu.addAction(QStringLiteral("Show"));
        SettledPopup popup;
        popup.popup(&menu, QPoint(200, 200));
        QTRY_VERIFY_WITH_TIMEOUT(menu.isVisible(), 5000);
        // Long past the moment the news would have closed it; and the news did come.
        QTest::qWait(1000);
        QVERIFY(menu.isVisible());
        QVERIFY(!stateChanged.isEmpty());
        menu.close();
    }

    void menuOpensAtOnceWhenNothingIsPending()
    {
        QMenu menu;
        menu.addAction(QStringLiteral("Show"));
        SettledPopup popup;
        popup.popup(&menu, QPoint(200, 200));
        QVERIFY(menu.isVisible());
        menu.close();
    }

    void laterMenuReplacesOneStillWaiting()
    {
        QWidget window;
        hideFocusedWindow(window);
        QMenu first;
        first.addAction(QStringLiteral("First"));
        QMenu second;
        second.addAction(QStringLiteral("Second"));
        SettledPopup popup;
        popup.popup(&first, QPoint(200, 200));
        popup.popup(&second, QPoint(200, 200));
        QTRY_VERIFY_WITH_TIMEOUT(second.isVisible(), 5000);
        QTest::qWait(SettledPopup::kLongestWaitMs + 200);
        QVERIFY(second.isVisible());
        QVERIFY(!first.isVisible());
        second.close();
    }
};

QTEST_MAIN(tst_SettledPopup)
#include "tst_settledpopup.moc"
