// SPDX-License-Identifier: GPL-3.0-or-later
// The clock's digit row on a real X server, where a thread of its own draws the seconds: who ticks when,
// and the seconds following the window onto a new native window.
#include "MemorySettingsStore.h"
#include "RefusingTickerResources.h"
#include "clock/Artwork.h"
#include "clock/DigitRow.h"
#include "clock/PictureBox.h"
#include "clock/frmScreen.h"
#include "platform/instance/SingleInstance.h"
#include "platform/sound/AlertSound.h"
#include "platform/time/TimeSource.h"

#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <atomic>

namespace {

// The density of the windows these tests show.
constexpr int kSingle = 1;

qint64 utcOf(QTime time)
{
    return QDateTime(QDate(2026, 12, 14), time).toMSecsSinceEpoch();
}

class FaceWindow : public QWidget
{
public:
    // A new native window in place of the old, as the toolkit makes when the window's kind changes.
    void makeNativeWindowAnew()
    {
        destroy();
        create();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::darkGray); }
};

class SilentSound : public AlertSound
{
public:
    void play() override {}
};

} // namespace

class TestDigitRow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void hiddenWindowTicksItself();
    void secondsFollowANewNativeWindow();
    void refusedTickerLeavesTheSecondsToTheWindow();
    void clockTicksItselfOnlyWhereNoThreadDoes_data();
    void clockTicksItselfOnlyWhereNoThreadDoes();

private:
    // The clock both the window and the thread read, moved by the test.
    std::atomic<qint64> m_utc{0};
    SystemTimeSource m_time{[this] {
        return m_utc.load();
    }};

    // What the server shows in the box, as an image of the box's size.
    static QImage shownIn(QWidget& window, const PictureBox* box)
    {
        const QRect place = box->placeInDevicePixels();
        return window.screen()
            ->grabWindow(window.winId(), place.x(), place.y(), place.width(), place.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    static QImage pictureOf(int digit, const PictureBox* box)
    {
        // The box shows the picture from its top-left corner over black.
        QImage image(box->placeInDevicePixels().size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter(&image).drawPixmap(
            0, 0, QPixmap::fromImage(Artwork::picture(QStringLiteral("digit%1").arg(digit), kSingle)));
        return image;
    }
};

void TestDigitRow::init()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_utc = utcOf(QTime(9, 5, 3));
}

void TestDigitRow::hiddenWindowTicksItself()
{
    FaceWindow window;
    window.resize(300, 260);
    DigitRow row(&window, m_time, TickerResources::system());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(row.needsOwnTick());
    row.drawThroughServer();
    QVERIFY(!row.needsOwnTick());

    // Hidden, the window ticks every second again; shown, it leaves the seconds to the thread.
    QSignalSpy wanted(&row, &DigitRow::tickWanted);
    window.hide();
    QCOMPARE(wanted.size(), 1);
    QVERIFY(row.needsOwnTick());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!row.needsOwnTick());
}

void TestDigitRow::secondsFollowANewNativeWindow()
{
    FaceWindow window;
    window.resize(300, 260);
    DigitRow row(&window, m_time, TickerResources::system());
    row.show(QStringLiteral("09:05:03"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    row.drawThroughServer();
    auto* units = window.findChild<PictureBox*>(QStringLiteral("Picture7"));
    QVERIFY(units);
    m_utc = utcOf(QTime(9, 5, 4));
    QTRY_COMPARE(shownIn(window, units), pictureOf(4, units));

    const WId old = window.winId();
    QSignalSpy wanted(&row, &DigitRow::tickWanted);
    window.hide();
    window.makeNativeWindowAnew();
    QVERIFY(window.winId() != old);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Meanwhile the window ticked itself.
    QVERIFY(wanted.size() >= 1);
    QTRY_VERIFY(!row.needsOwnTick());
    m_utc = utcOf(QTime(9, 5, 7));
    QTRY_COMPARE(shownIn(window, units), pictureOf(7, units));
}

void TestDigitRow::refusedTickerLeavesTheSecondsToTheWindow()
{
    FaceWindow window;
    window.resize(300, 260);
    RefusingTickerResources system;
    DigitRow row(&window, m_time, system);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    system.refuseNext(RefusingTickerResources::Refusal::Thread);
    row.drawThroughServer();
    QVERIFY(row.needsOwnTick());
    // The window's tick still shows the digits, copied inside the server.
    auto* units = window.findChild<PictureBox*>(QStringLiteral("Picture7"));
    QVERIFY(units);
    row.show(QStringLiteral("09:05:08"));
    QTRY_COMPARE(shownIn(window, units), pictureOf(8, units));
}

void TestDigitRow::clockTicksItselfOnlyWhereNoThreadDoes_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("a thread draws the seconds") << false;
    QTest::newRow("the system refuses the thread") << true;
}

void TestDigitRow::clockTicksItselfOnlyWhereNoThreadDoes()
{
    QFETCH(bool, refused);
    QTemporaryDir lockDir;
    SingleInstance instance{lockDir.path(), lockDir.filePath(QStringLiteral("Quorvinet.conf")),
                            lockDir.path(), lockDir.path()};
    MemorySettingsStore store;
    SilentSound sound;
    RefusingTickerResources system(refused ? RefusingTickerResources::Refusal::Thread
                                           : RefusingTickerResources::Refusal::None);
    frmScreen screen(store, m_time, &sound, &system);
    // The thread is started once the window is on the screen.
    QSignalSpy onScreen(&screen, &frmScreen::cameOnScreen);
    QVERIFY(screen.Form_Load(instance));
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QTRY_COMPARE(onScreen.size(), 1);
    auto* timer = screen.findChild<QTimer*>(QStringLiteral("Timer1"));
    QVERIFY(timer);
    screen.Timer1_Timer();
    QCOMPARE(timer->isActive(), refused);
    // Hidden from its menu, the clock ticks itself either way.
    auto* hide = screen.findChild<QAction*>(QStringLiteral("mnuHide"));
    QVERIFY(hide);
    hide->trigger();
    QTRY_VERIFY(timer->isActive());
    screen.Timer1_Timer();
    QVERIFY(timer->isActive());
}

QTEST_MAIN(TestDigitRow)
#include "tst_digitrow.moc"
