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
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

class tst_SettledPopup : public QObject
{
    Q_OBJECT

private:
    // The window that has the keyboard focus, as the X server says.
    static xcb_window_t focusOnServer()
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return XCB_NONE;
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
        std::free(reply);
        return focus;
    }

    // Shows a window, gives it the focus and hides it again; the event loop takes in the focus going
    // (the server has moved it, and its news is in), and then the program is busy for a moment, as on a
    // loaded machine: the state in which a click on the tray icon is handled right after a "Hide".
    static void hideFocusedWindow(QWidget& window)
    {
        window.resize(120, 80);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto id = static_cast<xcb_window_t>(window.winId());
        window.hide();
        QTRY_VERIFY_WITH_TIMEOUT(focusOnServer() != id, 5000);
        QCoreApplication::processEvents();
        // Busy, not waiting for anything: the news that the application has lost the focus comes due
        // meanwhile, and reaches the program only once it looks at its events again.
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
        // The news that would have closed it has come, and gone by.
        QTRY_VERIFY_WITH_TIMEOUT(!stateChanged.isEmpty(), 5000);
        QCoreApplication::processEvents();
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
        QSignalSpy stateChanged(qGuiApp, &QGuiApplication::applicationStateChanged);
        SettledPopup popup;
        popup.popup(&first, QPoint(200, 200));
        popup.popup(&second, QPoint(200, 200));
        QTRY_VERIFY_WITH_TIMEOUT(second.isVisible(), 5000);
        // Whatever could still open the first has had its turn: the news has come, and nothing of the
        // popup waits any more.
        QTRY_VERIFY_WITH_TIMEOUT(!stateChanged.isEmpty(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(popup.findChildren<QObject*>().isEmpty(), 5000);
        QVERIFY(second.isVisible());
        QVERIFY(!first.isVisible());
        second.close();
    }
};

QTEST_MAIN(tst_SettledPopup)
#include "tst_settledpopup.moc"
