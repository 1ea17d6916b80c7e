// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/DisplayCheck.h"

#include <QTest>

// The functions under test take their inputs as plain values, so no display is opened and the test
// runs without a GUI.
class TestDisplayCheck : public QObject
{
    Q_OBJECT
private slots:
    void choosesX11AsQtWould_data();
    void choosesX11AsQtWould();
    void displayArgumentWinsOverVariable_data();
    void displayArgumentWinsOverVariable();
    void asksForX11WhereNothingIsNamed_data();
    void asksForX11WhereNothingIsNamed();
};

void TestDisplayCheck::choosesX11AsQtWould_data()
{
    // argument is the platform named on the command line, environment the platform named in the
    // environment, and wayland a Wayland display name. An empty string means that input was not
    // given.
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<bool>("x11");
    // With nothing named, X11 is chosen exactly when there is no Wayland display.
    QTest::newRow("nothing named, no Wayland") << ""
                                               << ""
                                               << "" << true;
    QTest::newRow("nothing named, Wayland running") << ""
                                                    << ""
                                                    << "wayland-0" << false;
    // Naming xcb wins even when a Wayland display is present.
    QTest::newRow("xcb named beside Wayland") << ""
                                              << "xcb"
                                              << "wayland-0" << true;
    // Options after the colon are ignored, so "xcb:nograb" counts as xcb.
    QTest::newRow("xcb with options") << ""
                                      << "xcb:nograb"
                                      << "" << true;
    // In a semicolon list only the first entry decides. "xcb;wayland" means X11, while
    // "wayland;xcb" does not.
    QTest::newRow("xcb first in a list") << ""
                                         << "xcb;wayland"
                                         << "" << true;
    QTest::newRow("xcb only as fallback") << ""
                                          << "wayland;xcb"
                                          << "" << false;
    QTest::newRow("offscreen") << ""
                               << "offscreen"
                               << "" << false;
    // A platform given on the command line wins over the environment in both directions, as this
    // row and the next show.
    QTest::newRow("argument wins over variable") << "offscreen"
                                                 << "xcb"
                                                 << "" << false;
    QTest::newRow("argument names xcb") << "xcb"
                                        << "offscreen"
                                        << "" << true;
}

void TestDisplayCheck::choosesX11AsQtWould()
{
    QFETCH(QString, argument);
    QFETCH(QString, environment);
    QFETCH(QString, wayland);
    QFETCH(bool, x11);
    QCOMPARE(usesX11Platform(PlatformChoice{argument, environment, wayland}), x11);
}

void TestDisplayCheck::displayArgumentWinsOverVariable_data()
{
    // The argument list starts with the program name, as a process receives it. variable stands
    // for the display named in the environment.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("display");
    QTest::newRow("variable only") << QStringList{"quorvinet"} << ":3"
                                   << ":3";
    // A -display argument wins over the variable: ":7" is returned rather than ":3".
    QTest::newRow("argument") << QStringList{"quorvinet", "-display", ":7"} << ":3"
                              << ":7";
    // A double dash is accepted too, and the value is returned whole, host and screen included.
    QTest::newRow("double dash") << QStringList{"quorvinet", "--display", "host:1.0"} << ""
                                 << "host:1.0";
    // A -display with no value after it is ignored, and the variable's ":3" is used instead.
    QTest::newRow("argument without value") << QStringList{"quorvinet", "-display"} << ":3"
                                            << ":3";
    // The first element is taken as the program name and never as an option, so the "-display :9"
    // here is ignored and the result is empty.
    QTest::newRow("program name is no option") << QStringList{"-display", ":9"} << ""
                                               << "";
    QTest::newRow("neither") << QStringList{"quorvinet"} << ""
                             << "";
}

void TestDisplayCheck::displayArgumentWinsOverVariable()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, variable);
    QFETCH(QString, display);
    QCOMPARE(x11DisplayName(arguments, variable), display);
}

void TestDisplayCheck::asksForX11WhereNothingIsNamed_data()
{
    // display is the X display name that was found; asks is whether X11 should be requested.
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("asks");
    // Under Wayland with an X display available, X11 is requested.
    QTest::newRow("Wayland session with XWayland") << ""
                                                   << ""
                                                   << "wayland-0"
                                                   << ":0" << true;
    QTest::newRow("X session") << ""
                               << ""
                               << ""
                               << ":0" << true;
    QTest::newRow("Wayland session without XWayland") << ""
                                                      << ""
                                                      << "wayland-0"
                                                      << "" << false;
    // Once the user names any platform, by variable or by argument, X11 is not requested.
    QTest::newRow("user named Wayland") << ""
                                        << "wayland"
                                        << "wayland-0"
                                        << ":0" << false;
    QTest::newRow("user named a platform argument") << "offscreen"
                                                    << ""
                                                    << ""
                                                    << ":0" << false;
    // Without an X display name there is nothing to request.
    QTest::newRow("no display at all") << ""
                                       << ""
                                       << ""
                                       << "" << false;
}

void TestDisplayCheck::asksForX11WhereNothingIsNamed()
{
    QFETCH(QString, argument);
    QFETCH(QString, environment);
    QFETCH(QString, wayland);
    QFETCH(QString, display);
    QFETCH(bool, asks);
    QCOMPARE(asksForX11(PlatformChoice{argument, environment, wayland}, display), asks);
}

// QTEST_GUILESS_MAIN runs the test without a GUI application, because the functions under test
// only take strings.
QTEST_GUILESS_MAIN(TestDisplayCheck)
#include "tst_displaycheck.moc"
