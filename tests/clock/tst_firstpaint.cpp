// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/FirstPaint.h"

#include <QEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

// Eats the window's paints, as a window mapped under others or off every screen gets none.
class NoPaint : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Paint; }
};

// A window that counts its paints.
class CountingWindow : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

class TestFirstPaint : public QObject
{
    Q_OBJECT
private slots:
    void aWindowNotShownGoesAheadFromTheEventLoop();
    void aShownWindowWaitsForItsFirstPaint();
    void aWindowNeverPaintedGoesAheadAfterAWhile();
};

void TestFirstPaint::aWindowNotShownGoesAheadFromTheEventLoop()
{
    QWidget window;
    FirstPaint first(&window);
    QSignalSpy done(&first, &FirstPaint::done);
    QCOMPARE(done.size(), 0); // not from inside the constructor
    QTRY_COMPARE(done.size(), 1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.repaint();
    QCoreApplication::processEvents();
    QCOMPARE(done.size(), 1); // once only
}

void TestFirstPaint::aShownWindowWaitsForItsFirstPaint()
{
    CountingWindow window;
    window.resize(50, 50);
    auto* first = new FirstPaint(&window);
    QSignalSpy done(first, &FirstPaint::done);
    int paintsWhenDone = -1;
    connect(first, &FirstPaint::done, &window, [&] { paintsWhenDone = window.paints; });
    window.show();
    QTRY_COMPARE(done.size(), 1);
    QVERIFY(paintsWhenDone >= 1);
    window.update();
    QTRY_VERIFY(window.paints > paintsWhenDone);
    QCOMPARE(done.size(), 1);
}

void TestFirstPaint::aWindowNeverPaintedGoesAheadAfterAWhile()
{
    QWidget window;
    window.resize(50, 50);
    FirstPaint first(&window);
    NoPaint noPaint;
    window.installEventFilter(&noPaint); // asked before the one of FirstPaint
    QSignalSpy done(&first, &FirstPaint::done);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(done.size(), 0); // shown and exposed, it waits for a paint first
    QVERIFY(done.wait(5000));
    QCOMPARE(done.size(), 1);
}

QTEST_MAIN(TestFirstPaint)
#include "tst_firstpaint.moc"
