// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClockFixture.h"
#include "alarms/Twips.h"
#include "clock/frmScreen.h"
#include "platform/widgets/MessageBox.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QTest>
#include <QTimer>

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
    void panelIsReachedFromTheKeyboardOnlyWhileDown();
    void panelPartsReadAsWhatTheyDo_data();
    void panelPartsReadAsWhatTheyDo();
    void carriersBelowTheFaceAreHidden();
};

void TestClockAccess::nameTellsTheMinuteOncePerMinute()
{
    Fixture f;
    f.store.setValue(QStringLiteral("Alarms"), QStringLiteral("0"), QStringLiteral("07:30Y010 Wake up"));
    QVERIFY(f.screen.Form_Load(f.instance));
    f.screen.show();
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

    // Hidden, the clock tells no reader of a new minute; shown again, it is named after the minute.
    f.screen.hide();
    f.time.set(QDate(2026, 12, 14), QTime(7, 31, 5));
    f.screen.Timer1_Timer();
    QCOMPARE(accessibleName(&f.screen), at0729);
    f.screen.show();
    QCOMPARE(accessibleName(&f.screen), QStringLiteral("Quorvinet clock, 07:31"));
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

void TestClockAccess::panelIsReachedFromTheKeyboardOnlyWhileDown()
{
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    f.screen.show();
    f.screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.screen));
    const auto focused = [] {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    };
    const auto tab = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    };
    const auto* panel = f.screen.findChild<QFrame*>(QStringLiteral("Picture2"));
    QVERIFY(panel);

    // Up, out of view: Tab goes to the hot spot and stays there.
    tab();
    QCOMPARE(focused(), QStringLiteral("Label1"));
    tab();
    QCOMPARE(focused(), QStringLiteral("Label1"));

    // Space on the hot spot lowers the panel; once down, the focus is on its check box and Tab goes
    // round the panel's three controls (the covered hot spot is out of reach).
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    for (int step = 0; step < 40 && panel->y() < Twips::toPixelsY(1800); ++step)
        f.screen.Timer2_Timer();
    QCOMPARE(focused(), QStringLiteral("Check1"));
    QStringList order;
    for (int step = 0; step < 3; ++step) {
        tab();
        order << focused();
    }
    QCOMPARE(order, (QStringList{"Label2", "Label3", "Check1"}));

    // Enter on "Hide it!" raises it: the focus goes back to the window, and the panel's controls are
    // out of Tab's reach from the first step.
    tab();
    tab();
    QCOMPARE(focused(), QStringLiteral("Label3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(focused(), QStringLiteral("frmScreen"));
    f.screen.Timer3_Timer();
    tab();
    QVERIFY(focused() != QStringLiteral("Check1") && focused() != QStringLiteral("Label2") &&
            focused() != QStringLiteral("Label3"));
    for (int step = 0; step < 40 && panel->y() > Twips::toPixelsY(-1080); ++step)
        f.screen.Timer3_Timer();
    f.screen.setFocus();
    tab();
    QCOMPARE(focused(), QStringLiteral("Label1"));
}

void TestClockAccess::panelPartsReadAsWhatTheyDo_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::newRow("panel") << "Picture2" << int(QAccessible::Grouping) << "OnTop panel";
    QTest::newRow("hot spot") << "Label1" << int(QAccessible::Button) << "Show the OnTop panel";
    QTest::newRow("check box") << "Check1" << int(QAccessible::CheckBox) << "OnTop";
    QTest::newRow("Rec in Reg") << "Label2" << int(QAccessible::Button) << "Rec in Reg";
    QTest::newRow("Hide it!") << "Label3" << int(QAccessible::Button) << "Hide it!";
}

void TestClockAccess::panelPartsReadAsWhatTheyDo()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    auto* widget = f.screen.findChild<QWidget*>(control);
    QVERIFY(widget);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // A part of the clock's window, not a window of its own.
    QCOMPARE(iface->parent()->object(), widget->parentWidget());
    if (role != int(QAccessible::Button))
        return;
    // A reader's "press" acts as a click: on the hot spot it starts lowering the panel.
    QVERIFY(iface->actionInterface());
    QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    if (control == QStringLiteral("Label1")) {
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        const auto* panel = f.screen.findChild<QFrame*>(QStringLiteral("Picture2"));
        const int before = panel->y();
        f.screen.Timer2_Timer();
        QVERIFY(panel->y() > before);
        QVERIFY(f.screen.findChild<QTimer*>(QStringLiteral("Timer2"))->isActive());
    }
}

void TestClockAccess::carriersBelowTheFaceAreHidden()
{
    Fixture f;
    QVERIFY(f.screen.Form_Load(f.instance));
    f.screen.show();
    for (const char* name : {"Label4", "Label9", "Label10", "lblDate", "lblWeekday"}) {
        auto* carrier = f.screen.findChild<QWidget*>(QString::fromUtf8(name));
        QVERIFY2(carrier, name);
        QVERIFY2(carrier->isHidden(), name);
    }
}

QTEST_MAIN(TestClockAccess)
#include "tst_clockaccess.moc"
