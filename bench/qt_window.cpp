// SPDX-License-Identifier: GPL-3.0-or-later
// Baselines for bench/clock_cost.sh: what a Qt Widgets window costs before it does anything.
//   qt_window          an empty 300 x 261 window
//   qt_window tick     the same, woken by a precise timer just after every wall-clock second, drawing
//                      nothing: the least a Qt clock can cost
#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[])
{
    // The same setting the clock runs with, so that the two compare alike.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    const bool tick = argc > 1 && QByteArrayView(argv[1]) == "tick";
    QWidget window;
    window.setWindowTitle(tick ? QStringLiteral("qt_window tick") : QStringLiteral("qt_window"));
    window.resize(300, 261);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout,
                     [&timer] { timer.start(1000 - int(QDateTime::currentMSecsSinceEpoch() % 1000)); });
    if (tick)
        timer.start(0);
    window.show();
    return app.exec();
}
