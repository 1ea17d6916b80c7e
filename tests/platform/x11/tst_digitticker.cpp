// SPDX-License-Identifier: GPL-3.0-or-later
// The ticker thread on a real X server: it draws the seconds into the window, and where the system
// refuses what it needs it leaves nothing behind, so that the window's own timer can take over.
#include "RefusingTickerResources.h"
#include "platform/time/TimeSource.h"
#include "platform/x11/DigitTicker.h"

#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <atomic>

Q_DECLARE_METATYPE(RefusingTickerResources::Refusal)

namespace {

const QSize kDigitSize(8, 12);

int entriesIn(const char* folder)
{
    return QDir(QLatin1String(folder))
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

int openDescriptors()
{
    return entriesIn("/proc/self/fd");
}

int threads()
{
    return entriesIn("/proc/self/task");
}

QColor colourOf(int digit)
{
    return QColor::fromHsv(digit * 36, 255, 255);
}

// Plain colours stand for the digits: what the thread drew is then read back pixel by pixel.
std::array<QPixmap, 10> digitPictures()
{
    std::array<QPixmap, 10> pictures;
    for (int digit = 0; digit < 10; ++digit) {
        pictures[digit] = QPixmap(kDigitSize);
        pictures[digit].fill(colourOf(digit));
    }
    return pictures;
}

std::array<QRect, 6> boxPlaces()
{
    std::array<QRect, 6> places;
    for (int i = 0; i < 6; ++i)
        places[i] = QRect(QPoint(10 + 12 * i, 10), kDigitSize);
    return places;
}

qint64 utcOf(QTime time)
{
    return QDateTime(QDate(2026, 12, 14), time).toMSecsSinceEpoch();
}

// The digits the window shows in the six places, as the server has them; -1 where a place shows none.
QList<int> shownDigits(QWidget& window)
{
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
    QList<int> digits;
    for (const QRect& place : boxPlaces()) {
        int found = -1;
        for (int digit = 0; digit < 10; ++digit) {
            if (shown.pixel(place.center()) == colourOf(digit).rgb())
                found = digit;
        }
        digits.append(found);
    }
    return digits;
}

class BlackWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::black); }
};

} // namespace

class TestDigitTicker : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void drawsEachSecondAndHandsOnTheMinute();
    void leavesNothingBehindWhenStopped();
    void refusedStartLeavesNothingBehind_data();
    void refusedStartLeavesNothingBehind();

private:
    std::unique_ptr<BlackWindow> m_window;
    // The clock the thread reads, moved by the test.
    std::atomic<qint64> m_utc{0};
    std::unique_ptr<TimeSource> threadClock()
    {
        return SystemTimeSource([this] { return m_utc.load(); }).forAnotherThread();
    }
};

void TestDigitTicker::init()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_window = std::make_unique<BlackWindow>();
    m_window->resize(100, 40);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_utc = utcOf(QTime(9, 5, 3));
}

void TestDigitTicker::drawsEachSecondAndHandsOnTheMinute()
{
    std::atomic<int> minutes{0};
    std::unique_ptr<DigitTicker> ticker = DigitTicker::start(m_window.get(), digitPictures(), boxPlaces(),
                                                             threadClock(), [&minutes] { ++minutes; });
    QVERIFY(ticker);
    QTRY_COMPARE(shownDigits(*m_window), (QList<int>{0, 9, 0, 5, 0, 3}));
    m_utc = utcOf(QTime(9, 5, 59));
    QTRY_COMPARE(shownDigits(*m_window), (QList<int>{0, 9, 0, 5, 5, 9}));
    QCOMPARE(minutes.load(), 0);
    m_utc = utcOf(QTime(9, 6, 0));
    QTRY_COMPARE(shownDigits(*m_window), (QList<int>{0, 9, 0, 6, 0, 0}));
    QTRY_COMPARE(minutes.load(), 1);
}

void TestDigitTicker::leavesNothingBehindWhenStopped()
{
    const int descriptors = openDescriptors();
    const int threadsBefore = threads();
    std::unique_ptr<DigitTicker> ticker =
        DigitTicker::start(m_window.get(), digitPictures(), boxPlaces(), threadClock(), {});
    QVERIFY(ticker);
    // A connection of its own, the counter that wakes it, and the thread.
    QCOMPARE(openDescriptors(), descriptors + 2);
    QCOMPARE(threads(), threadsBefore + 1);
    ticker.reset();
    QCOMPARE(openDescriptors(), descriptors);
    QTRY_COMPARE(threads(), threadsBefore);
}

void TestDigitTicker::refusedStartLeavesNothingBehind_data()
{
    QTest::addColumn<RefusingTickerResources::Refusal>("refusal");
    QTest::newRow("no wake-up counter") << RefusingTickerResources::Refusal::StopCounter;
    QTest::newRow("no thread") << RefusingTickerResources::Refusal::Thread;
}

void TestDigitTicker::refusedStartLeavesNothingBehind()
{
    QFETCH(RefusingTickerResources::Refusal, refusal);
    const int descriptors = openDescriptors();
    const int threadsBefore = threads();
    RefusingTickerResources system(refusal);
    QVERIFY(!DigitTicker::start(m_window.get(), digitPictures(), boxPlaces(), threadClock(), {}, system));
    QCOMPARE(openDescriptors(), descriptors);
    QCOMPARE(threads(), threadsBefore);
    // Refused once only: the next start runs.
    QVERIFY(DigitTicker::start(m_window.get(), digitPictures(), boxPlaces(), threadClock(), {}, system));
}

QTEST_MAIN(TestDigitTicker)
#include "tst_digitticker.moc"
