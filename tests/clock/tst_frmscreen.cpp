#include "FakeTimeSource.h"
#include "clock/PictureBox.h"
#include "clock/RegionFromPicture.h"
#include "clock/frmScreen.h"
#include "platform/MemorySettingsStore.h"
#include "platform/SingleInstance.h"
#include "platform/WindowOrdering.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QString kOptions = QStringLiteral("Options");

struct Fixture
{
    QTemporaryDir lockDir;
    SingleInstance instance{lockDir.path()};
    MemorySettingsStore store;
    FakeTimeSource time{QDateTime(QDate(2026, 12, 14), QTime(9, 5, 3))};
    frmScreen screen{store, time};

    template <typename T> T* child(const char* name)
    {
        auto* found = screen.findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
};

QColor textColour(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

} // namespace

class TestFrmScreen : public QObject
{
    Q_OBJECT
private slots:
    void firstRunUsesDefaultsAndWritesNothing();
    void storedOnTopAppliesAtStart_data();
    void storedOnTopAppliesAtStart();
    void secondInstanceTouchesNothing();
    void controlsSitAtTheirPlaces_data();
    void controlsSitAtTheirPlaces();
    void digitsShowTheTime();
    void dateLabelsStayUntouchedWhileHidden();
    void recInRegAppliesAndStoresTheChoice();
    void closingStoresThePosition();
    void exitStoresThePosition();
    void panelSlidesDownAndUpInSixteenSteps();
    void startingOneSlideStopsTheOther();
    void panelLabelsChangeColourOnHover();
    void dragMovesTheWindowByThePointer();
    void menusHaveTheirDefaultItems();
    void hideAndShowToggleShowItem();
};

void TestFrmScreen::firstRunUsesDefaultsAndWritesNothing()
{
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    QCOMPARE(f.screen.size(), QSize(300, 261));
    QCOMPARE(f.screen.pos(), QPoint(34, 26)); // 512 and 384 twips
    QVERIFY(!f.screen.mask().isEmpty());
    QCOMPARE(f.screen.mask(), RegionFromPicture(f.screen.maskPicture(), qRgb(255, 255, 255)));
    QVERIFY(!WindowOrdering::isTopMost(&f.screen));
    QVERIFY(!f.child<QCheckBox>("Check1")->isChecked());
    QVERIFY(!f.child<QAction>("mnushow")->isEnabled());
    QCOMPARE(f.child<QLabel>("Label9")->text(), QStringLiteral("12"));
    QCOMPARE(f.child<QLabel>("Label10")->text(), QStringLiteral("14"));
    QCOMPARE(f.store.writeCount(), 0);
}

void TestFrmScreen::storedOnTopAppliesAtStart_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("topMost");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("1") << "1" << true << true;
    QTest::newRow("0") << "0" << false << false;
    QTest::newRow("other text") << "true" << false << false;
}

void TestFrmScreen::storedOnTopAppliesAtStart()
{
    QFETCH(QString, stored);
    QFETCH(bool, topMost);
    QFETCH(bool, ticked);
    Fixture f;
    f.store.setValue(kOptions, QStringLiteral("OnTop"), stored);
    f.store.setValue(kOptions, QStringLiteral("Left"), QStringLiteral("1500"));
    QVERIFY(f.screen.Form_Load(f.instance));
    QCOMPARE(WindowOrdering::isTopMost(&f.screen), topMost);
    QCOMPARE(f.child<QCheckBox>("Check1")->isChecked(), ticked);
    QCOMPARE(f.screen.pos(), QPoint(100, 26));
}

void TestFrmScreen::secondInstanceTouchesNothing()
{
    Fixture f;
    SingleInstance running(f.lockDir.path());
    QVERIFY(running.acquire());
    f.store.setValue(kOptions, QStringLiteral("OnTop"), QStringLiteral("1"));
    const int writes = f.store.writeCount();
    QVERIFY(!f.screen.Form_Load(f.instance));
    QCOMPARE(f.store.writeCount(), writes);
    QVERIFY(f.screen.mask().isEmpty());
    QVERIFY(!WindowOrdering::isTopMost(&f.screen));
    QVERIFY(f.child<QLabel>("Label9")->text().isEmpty());
    QVERIFY(!f.screen.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
}

void TestFrmScreen::controlsSitAtTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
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
    f.screen.Timer1_Timer();
    QCOMPARE(f.child<QLabel>("Label4")->text(), QStringLiteral("09:05:03"));
    const char* boxes[] = {"Picture1", "Picture3", "Picture4", "Picture5", "Picture6", "Picture7"};
    const int digits[] = {0, 9, 0, 5, 0, 3};
    for (int i = 0; i < 6; ++i) {
        const QImage shown = f.child<PictureBox>(boxes[i])->grab().toImage().copy(0, 0, 25, 28);
        const QImage digit = f.screen.digitPicture(digits[i]).toImage().convertToFormat(shown.format());
        QCOMPARE(shown, digit.copy(0, 0, shown.width(), 28));
    }
    // The ten digit pictures differ from each other, so the comparison above can tell them apart.
    QVERIFY(f.screen.digitPicture(0).toImage() != f.screen.digitPicture(8).toImage());

    f.time.set(QDate(2026, 12, 14), QTime(23, 59, 59));
    f.screen.Timer1_Timer();
    QCOMPARE(f.child<QLabel>("Label4")->text(), QStringLiteral("23:59:59"));
}

void TestFrmScreen::dateLabelsStayUntouchedWhileHidden()
{
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    f.screen.Timer1_Timer();
    f.time.set(QDate(2026, 12, 15), QTime(0, 0, 0));
    f.screen.Timer1_Timer();
    QVERIFY(f.child<QLabel>("lblDate")->text().isEmpty());
    QVERIFY(f.child<QLabel>("lblWeekday")->text().isEmpty());
}

void TestFrmScreen::recInRegAppliesAndStoresTheChoice()
{
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    f.screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen));
    auto* check = f.child<QCheckBox>("Check1");
    auto* recInReg = f.child<QLabel>("Label2");
    QCOMPARE(recInReg->text(), QStringLiteral("Rec in Reg"));

    check->setChecked(true);
    QVERIFY(!WindowOrdering::isTopMost(&f.screen));
    QCOMPARE(f.store.writeCount(), 0);

    QTest::mouseClick(recInReg, Qt::LeftButton);
    QVERIFY(WindowOrdering::isTopMost(&f.screen));
    QCOMPARE(f.store.value(kOptions, QStringLiteral("OnTop")), QStringLiteral("1"));

    check->setChecked(false);
    QTest::mouseClick(recInReg, Qt::LeftButton);
    QVERIFY(!WindowOrdering::isTopMost(&f.screen));
    QCOMPARE(f.store.value(kOptions, QStringLiteral("OnTop")), QStringLiteral("0"));
}

void TestFrmScreen::closingStoresThePosition()
{
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    f.screen.show();
    f.screen.move(100, 200);
    QVERIFY(f.screen.close());
    QCOMPARE(f.store.value(kOptions, QStringLiteral("Left")), QStringLiteral("1500"));
    QCOMPARE(f.store.value(kOptions, QStringLiteral("Top")), QStringLiteral("3000"));
}

void TestFrmScreen::exitStoresThePosition()
{
    for (const char* item : {"mnuExit", "mnuExt"}) {
        Fixture f;
        QVERIFY(f.screen.Form_Load(f.instance));
        f.screen.move(-20, 7);
        f.child<QAction>(item)->trigger();
        QCOMPARE(f.store.value(kOptions, QStringLiteral("Left")), QStringLiteral("-300"));
        QCOMPARE(f.store.value(kOptions, QStringLiteral("Top")), QStringLiteral("105"));
    }
}

void TestFrmScreen::panelSlidesDownAndUpInSixteenSteps()
{
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    f.screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen));
    auto* hotSpot = f.child<QLabel>("Label1");
    auto* panel = f.child<QFrame>("Picture2");
    auto* down = f.screen.findChild<QTimer*>(QStringLiteral("Timer2"));
    auto* up = f.screen.findChild<QTimer*>(QStringLiteral("Timer3"));

    QTest::mouseClick(hotSpot, Qt::LeftButton);
    QVERIFY(down->isActive());
    for (int step = 1; step <= 16; ++step) {
        QVERIFY(down->isActive());
        f.screen.Timer2_Timer();
        QCOMPARE(f.screen.picture2Top(), -1080.0 + 190 * step);
        QVERIFY(!hotSpot->isEnabled());
    }
    QVERIFY(!down->isActive());
    QCOMPARE(f.screen.picture2Top(), 1960.0);
    QCOMPARE(panel->y(), 131);
    QVERIFY(panel->geometry().contains(hotSpot->geometry()));

    QTest::mouseClick(f.child<QLabel>("Label3"), Qt::LeftButton);
    for (int step = 1; step <= 16; ++step) {
        QVERIFY(up->isActive());
        f.screen.Timer3_Timer();
        QCOMPARE(f.screen.picture2Top(), 1960.0 - 190 * step);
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
    f.screen.Label1_Click();
    f.screen.Timer2_Timer();
    f.screen.Label3_Click();
    QVERIFY(!down->isActive());
    QVERIFY(up->isActive());
    f.screen.Label1_Click();
    QVERIFY(down->isActive());
    QVERIFY(!up->isActive());
}

void TestFrmScreen::panelLabelsChangeColourOnHover()
{
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    f.screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen));
    for (int step = 0; step < 16; ++step)
        f.screen.Timer2_Timer();
    auto* recInReg = f.child<QLabel>("Label2");
    auto* hideIt = f.child<QLabel>("Label3");
    const QColor green(0, 255, 0);
    const QColor yellow(255, 255, 0);
    QCOMPARE(textColour(recInReg), green);

    QTest::mouseMove(recInReg);
    QTRY_COMPARE(textColour(recInReg), yellow);
    QTest::mouseMove(hideIt);
    QTRY_COMPARE(textColour(hideIt), yellow);
    // Straight from a label onto the face: the labels keep their hover colour.
    QTest::mouseMove(&f.screen, QPoint(20, 240));
    QTest::qWait(20);
    QCOMPARE(textColour(recInReg), yellow);
    QCOMPARE(textColour(hideIt), yellow);

    QTest::mouseMove(f.child<QCheckBox>("Check1"));
    QTRY_COMPARE(textColour(recInReg), green);
    QCOMPARE(textColour(hideIt), yellow);

    auto* panel = f.child<QFrame>("Picture2");
    QTest::mouseMove(panel, QPoint(panel->width() - 4, panel->height() - 4));
    QTRY_COMPARE(textColour(hideIt), green);
}

void TestFrmScreen::dragMovesTheWindowByThePointer()
{
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    f.screen.move(100, 100);
    // Pressed 10 pixels into the face (150 twips), moved 40 pixels right and 15 down.
    f.screen.Label5_MouseDown(Qt::LeftButton, 150, 150);
    f.screen.Label5_MouseMove(150 + 600, 150 + 225);
    QCOMPARE(f.screen.pos(), QPoint(140, 115));
    // Relative to the moved window the pointer is where it was pressed: no further move.
    f.screen.Label5_MouseMove(150, 150);
    QCOMPARE(f.screen.pos(), QPoint(140, 115));
    f.screen.Label5_MouseUp(Qt::LeftButton, QPoint());
    f.screen.Label5_MouseMove(900, 900);
    QCOMPARE(f.screen.pos(), QPoint(140, 115));
    // The right button never drags.
    f.screen.Label5_MouseDown(Qt::RightButton, 0, 0);
    f.screen.Label5_MouseMove(3000, 3000);
    QCOMPARE(f.screen.pos(), QPoint(140, 115));
}

void TestFrmScreen::menusHaveTheirDefaultItems()
{
    Fixture f;
    auto* tray = f.child<QMenu>("mnuProg");
    auto* face = f.child<QMenu>("mnuProga");
    QCOMPARE(tray->defaultAction(), f.child<QAction>("mnushow"));
    QCOMPARE(face->defaultAction(), f.child<QAction>("mnuHide"));
    QStringList trayItems, faceItems;
    for (QAction* action : tray->actions())
        trayItems << action->text();
    for (QAction* action : face->actions())
        faceItems << action->text();
    QCOMPARE(trayItems, (QStringList{"Show", "Sheduler", "Exit"}));
    QCOMPARE(faceItems, (QStringList{"Hide", "Sheduler", "Exit"}));
}

void TestFrmScreen::hideAndShowToggleShowItem()
{
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    f.screen.show();
    auto* show = f.child<QAction>("mnushow");
    QVERIFY(!show->isEnabled());
    f.child<QAction>("mnuHide")->trigger();
    QVERIFY(f.screen.isHidden());
    QVERIFY(show->isEnabled());
    show->trigger();
    QVERIFY(f.screen.isVisible());
    QVERIFY(!show->isEnabled());
}

QTEST_MAIN(TestFrmScreen)
#include "tst_frmscreen.moc"
