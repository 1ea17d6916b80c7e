#include "ClockFixture.h"
#include "clock/frmScreen.h"
#include "platform/MessageBox.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

namespace {

using Fixture = ClockFixture;

QString accessibleName(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no accessible interface>");
}

} // namespace

class TestClockAccess : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { MessageBox::reset(); }
    void nameTellsTheMinuteOncePerMinute();
    void keyOpensTheFaceMenu_data();
    void keyOpensTheFaceMenu();
    void otherKeysOpenNoMenu();
};

void TestClockAccess::nameTellsTheMinuteOncePerMinute()
{
    Fixture f;
    f.store.setValue(QStringLiteral("Alarms"), QStringLiteral("0"), QStringLiteral("07:30Y010 Wake up"));
    QVERIFY(f.screen.Form_Load(f.instance));
    QCOMPARE(accessibleName(&f.screen), QStringLiteral("Quorvinet clock"));

    // Every second from 07:29:56 to 07:30:03; the minute's announcement waits in its box.
    QString nameWhileAnnouncing;
    MessageBox::setNextAnswer(QMessageBox::Ok, [&] { nameWhileAnnouncing = accessibleName(&f.screen); });
    QStringList names;
    for (int second = 0; second < 8; ++second) {
        f.screen.Timer1_Timer();
        names << accessibleName(&f.screen);
        f.time.advanceSecs(1);
    }
    const QString at0729 = QStringLiteral("Quorvinet clock, 07:29");
    const QString at0730 = QStringLiteral("Quorvinet clock, 07:30");
    QCOMPARE(names, (QStringList{at0729, at0729, at0729, at0729, at0730, at0730, at0730, at0730}));
    QCOMPARE(nameWhileAnnouncing, at0730);

    // The clock set back into the minute before.
    f.time.set(QDate(2026, 12, 14), QTime(7, 29, 40));
    f.screen.Timer1_Timer();
    QCOMPARE(accessibleName(&f.screen), at0729);
}

void TestClockAccess::keyOpensTheFaceMenu_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("onCheckBox");
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << Qt::KeyboardModifiers(Qt::NoModifier) << false;
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
    // After a click on the lowered panel's check box, which then holds the focus.
    QTest::newRow("Menu key, check box focused")
        << int(Qt::Key_Menu) << Qt::KeyboardModifiers(Qt::NoModifier) << true;
}

void TestClockAccess::keyOpensTheFaceMenu()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, onCheckBox);
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    f.screen.show();
    f.screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.screen));
    // The window takes the focus itself, not the check box of the panel above its top edge.
    QCOMPARE(QApplication::focusWidget(), &f.screen);
    auto* faceMenu = f.screen.findChild<QMenu*>(QStringLiteral("mnuProga"));
    QVERIFY(faceMenu);
    QVERIFY(!faceMenu->isVisible());
    if (onCheckBox) {
        auto* box = f.screen.findChild<QWidget*>(QStringLiteral("Check1"));
        box->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), box);
    }

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    QVERIFY(faceMenu->isVisible());
    QVERIFY(f.screen.findChild<QMenu*>(QStringLiteral("mnuProg"))->isHidden());
    // On the face, where the keyboard user is looking, with an item ready for Enter.
    const QRect face(f.screen.mapToGlobal(QPoint(0, 0)), QSize(300, 261));
    QVERIFY2(face.contains(faceMenu->pos()),
             qPrintable(QStringLiteral("menu at %1,%2").arg(faceMenu->pos().x()).arg(faceMenu->pos().y())));
    QVERIFY(faceMenu->activeAction());
    QVERIFY(faceMenu->activeAction()->isEnabled());
    QTest::keyClick(faceMenu, Qt::Key_Escape);
    QVERIFY(!faceMenu->isVisible());
}

void TestClockAccess::otherKeysOpenNoMenu()
{
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    f.screen.show();
    f.screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.screen));
    auto* faceMenu = f.screen.findChild<QMenu*>(QStringLiteral("mnuProga"));
    QTest::keyClick(&f.screen, Qt::Key_F10);
    QTest::keyClick(&f.screen, Qt::Key_F10, Qt::ControlModifier);
    QTest::keyClick(&f.screen, Qt::Key_M);
    QVERIFY(!faceMenu->isVisible());
}

QTEST_MAIN(TestClockAccess)
#include "tst_clockaccess.moc"
