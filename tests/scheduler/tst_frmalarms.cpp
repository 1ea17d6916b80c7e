// SPDX-License-Identifier: GPL-3.0-or-later
#include "SchedulerFixture.h"
#include "scheduler/DayPicture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>

// Registering CalendarMark lets a QList of it serve as a column in
// detailsPanelShowsTheRecurrence_data.
Q_DECLARE_METATYPE(CalendarMark)

namespace {

// After the time, "Y" marks a checked event; uncheckedLineIsStoredAsN shows it becomes "N". The
// digit that follows is the recurrence: 0 is every day, 1 a week day and 2 a month day, as the
// details panel test shows.
const QString kMonday = QStringLiteral("07:30Y1101,5 Team meeting");
const QString kMonth = QStringLiteral("08:00Y2111,9,31 Pay the rent");
const QString kDaily = QStringLiteral("06:15Y010 Wake up");

} // namespace

// Each slot builds a fresh SchedulerFixture, with its own store, clock, module and list.
// MessageBox's recorded boxes and queued answers are cleared after every slot.
class TestFrmAlarms : public QObject
{
    Q_OBJECT
private slots:
    // A fixed English (United Kingdom) locale keeps the day names and panel texts that are
    // compared the same on every machine.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    // Clearing MessageBox after each slot keeps unread boxes or unused answers from leaking into
    // the next slot.
    void cleanup() { MessageBox::reset(); }
    void controlsSitAtTheirPlaces_data();
    void controlsSitAtTheirPlaces();
    void emptyListOffersOnlyAdd();
    void listOpenedEmptyIsEnabledWhenEventsAppear();
    void withoutACurrentLineNothingIsEditedOrDeleted();
    void linesInTimeOrderWithTheirCheckMarks();
    void uncheckedLineIsStoredAsN();
    void checkBoxChangesItsOwnLineNotTheCurrentOne();
    void tickedLineBecomesCurrent_data();
    void tickedLineBecomesCurrent();
    void nothingWrittenUntilTheFirstChange();
    void deletingTheOnlyEventRemovesTheSection();
    void deletingTheLastOfSeveralMakesTheNewLastCurrent();
    void cancelledDeleteChangesNothing();
    void keysAct_data();
    void keysAct();
    void keyActsOnItsReleaseWhereItsPressCameToo();
    void modifierPressAloneKeepsTheListOpen_data();
    void modifierPressAloneKeepsTheListOpen();
    void detailsPanelShowsTheRecurrence_data();
    void detailsPanelShowsTheRecurrence();
    void eventOfAnUnknownRecurrenceIsNotListed();
    void switchingFromMonthToWeekdaysCentresTheNames();
    void failedWriteWarnsAndKeepsTheChanges();
    void fullTableRefusesAdd();
    void eventsBeyondTheLimitAreToldWhenTheListOpens();
    void unreadableLineIsToldOnceInTheList();
    void lineTypedWhileTheListIsOpenIsKeptAndTold();
    void minimisedListAndClockComeBack_data();
    void minimisedListAndClockComeBack();
};

void TestFrmAlarms::controlsSitAtTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    // Geometry is in pixels, relative to each widget's parent.
    QTest::newRow("lstAlarms") << "lstAlarms" << QRect(2, 2, 451, 109) << "";
    QTest::newRow("btn(0)") << "btn(0)" << QRect(58, 116, 73, 25) << "&Add";
    QTest::newRow("btn(1)") << "btn(1)" << QRect(188, 116, 75, 25) << "&Edit";
    QTest::newRow("btn(2)") << "btn(2)" << QRect(324, 116, 73, 25) << "&Delete";
    QTest::newRow("lblВремяРаботы") << "lblВремяРаботы" << QRect(456, 2, 117, 15) << "";
    QTest::newRow("picDay") << "picDay" << QRect(456, 24, 117, 117) << "";
    // At the inner corner of the calendar box, inside its border, where the rings are drawn.
    QTest::newRow("lblDay") << "lblDay" << QRect(2, 2, 117, 117) << "";
    // ctlRegim holds "Text1" until an action writes its mode into it: "Add" or "Edit", as the
    // editor tests read.
    QTest::newRow("ctlRegim") << "ctlRegim" << QRect(10, 116, 43, 19) << "Text1";
    QTest::newRow("Label1") << "Label1" << QRect(456, 184, 117, 15) << "Everyday";
    QTest::newRow("Label2") << "Label2" << QRect(456, 200, 117, 15) << "On week day";
    QTest::newRow("Label3") << "Label3" << QRect(456, 216, 117, 15) << "On month day";
}

void TestFrmAlarms::controlsSitAtTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    SchedulerFixture f;
    f.open();
    QCOMPARE(f.list.windowTitle(), QStringLiteral("Events list"));
    // The window is a fixed 577 by 146 pixels. Label1 to Label3, starting at y 184, therefore lie
    // below it.
    QCOMPARE(f.list.size(), QSize(577, 146));
    QVERIFY(!f.list.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!f.list.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    auto* widget = f.list.findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    QString shown;
    // The shown text is read according to the widget's type. The list and the calendar picture
    // have none, so they compare as "".
    if (auto* button = qobject_cast<QPushButton*>(widget))
        shown = button->text();
    else if (auto* label = qobject_cast<QLabel*>(widget))
        shown = label->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        shown = edit->text();
    QCOMPARE(shown, text);
    // The carriers lie below the visible client area; the mode box is never seen.
    if (name.startsWith(QLatin1String("Label")))
        QVERIFY(widget->y() >= f.list.height());
    if (name == QLatin1String("ctlRegim"))
        QVERIFY(widget->isHidden() && !widget->isEnabled());
}

void TestFrmAlarms::emptyListOffersOnlyAdd()
{
    SchedulerFixture f;
    f.open();
    // With no events, the list is disabled and only Add is enabled.
    QVERIFY(!f.list.lstAlarms->isEnabled());
    QVERIFY(f.list.btn[0]->isEnabled());
    QVERIFY(!f.list.btn[1]->isEnabled());
    QVERIFY(!f.list.btn[2]->isEnabled());
    QCOMPARE(f.list.lstAlarms->count(), 0);
    FIND_CHILD(calendar, DayPicture, &f.list, "picDay");
    QVERIFY(calendar->isVisible());
    // The calendar is visible but carries no rings.
    QVERIFY(calendar->marks().isEmpty());
    // Edit and Delete reached from code or keys find no line and do nothing.
    f.list.btn_Click(1);
    f.list.btn_Click(2);
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(MessageBox::takeBeeps(), 0);

    bool editorOpened = false;
    WHEN_MODAL(frmSetAlarm, [&](frmSetAlarm* editor) {
        editorOpened = true;
        // The editor is left by its button 1. The write count of 0 after closing shows that this
        // added nothing.
        editor->btn_Click(1);
    });
    TRIGGER(f.list.btn[0]);
    QVERIFY(editorOpened);
    QCOMPARE(f.list.ctlRegim->text(), QStringLiteral("Add"));
    f.list.close();
    QCOMPARE(f.store.writeCount(), 0);
}

void TestFrmAlarms::listOpenedEmptyIsEnabledWhenEventsAppear()
{
    SchedulerFixture f;
    f.open();
    // The list was disabled by the empty opening. The next opening, which finds an event, must
    // enable the list and its buttons again.
    f.list.close();
    QVERIFY(!f.list.lstAlarms->isEnabled());
    f.storeAlarms({kDaily});
    f.open();
    QVERIFY(f.list.lstAlarms->isEnabled());
    QVERIFY(f.list.btn[1]->isEnabled());
    QVERIFY(f.list.btn[2]->isEnabled());
}

void TestFrmAlarms::withoutACurrentLineNothingIsEditedOrDeleted()
{
    SchedulerFixture f;
    f.storeAlarms({kMonday, kMonth});
    f.open();
    FIND_CHILD(recurrence, QLabel, &f.list, "lblВремяРаботы");
    FIND_CHILD(calendar, DayPicture, &f.list, "picDay");
    FIND_CHILD(text, QLabel, &f.list, "lblDay");
    QVERIFY(!calendar->marks().isEmpty());
    // Row -1 clears the current line. The recurrence text, the calendar text and the rings all go
    // blank with it.
    f.list.lstAlarms->setCurrentRow(-1);
    QVERIFY(recurrence->text().isEmpty());
    QVERIFY(text->text().isEmpty());
    QVERIFY(calendar->marks().isEmpty());
    f.list.btn_Click(1);
    f.list.btn_Click(2);
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(MessageBox::takeBeeps(), 0);
    // Both events survive the handlers that found no line to act on.
    QCOMPARE(f.alarms.count(), qint16(2));
}

void TestFrmAlarms::linesInTimeOrderWithTheirCheckMarks()
{
    SchedulerFixture f;
    // The events are stored out of order and listed by time: 05:00, 07:30, 22:00, 23:00. Only the
    // 23:00 event has "N", so only the last row is unchecked.
    f.storeAlarms({"23:00N2201", kMonday, "05:00Y000 Note only", "22:00Y1303"});
    f.open();
    QCOMPARE(f.lines(),
             (QStringList{"05:00  $  Note only", "07:30   !  Team meeting",
                          "22:00      Выключить компьютер  ", "23:00      Перезагрузить компьютер  "}));
    const QList<Qt::CheckState> checks = {Qt::Checked, Qt::Checked, Qt::Checked, Qt::Unchecked};
    for (int i = 0; i < checks.size(); ++i)
        QCOMPARE(f.list.lstAlarms->item(i)->checkState(), checks[i]);
    // The first row becomes current on opening. Its recurrence digit 0 makes the panel show
    // "Everyday".
    QCOMPARE(f.list.lstAlarms->currentRow(), 0);
    QVERIFY(f.list.lstAlarms->isEnabled());
    QVERIFY(f.list.btn[1]->isEnabled());
    QVERIFY(f.list.btn[2]->isEnabled());
    FIND_CHILD(recurrence, QLabel, &f.list, "lblВремяРаботы");
    QCOMPARE(recurrence->text(), QStringLiteral("Everyday"));
}

void TestFrmAlarms::uncheckedLineIsStoredAsN()
{
    SchedulerFixture f;
    f.storeAlarms({kDaily, kMonday});
    f.open();
    // Unchecking row 1 must store that event with "N" in place of "Y", leaving the rest of its
    // line unchanged.
    f.list.lstAlarms->item(1)->setCheckState(Qt::Unchecked);
    f.list.close();
    QCOMPARE(f.storedAlarms(), (QStringList{kDaily, "07:30N1101,5 Team meeting"}));

    f.open();
    QCOMPARE(f.list.lstAlarms->item(1)->checkState(), Qt::Unchecked);
    QCOMPARE(f.lines()[1], QStringLiteral("07:30   !  Team meeting")); // not moved
}

void TestFrmAlarms::checkBoxChangesItsOwnLineNotTheCurrentOne()
{
    SchedulerFixture f;
    f.storeAlarms({kDaily, kMonday, kMonth});
    f.open();
    QCOMPARE(f.list.lstAlarms->currentRow(), 0);
    // The check box of row 2 is changed while row 0 is current. Only record 2 loses Active, and
    // the change flag is raised.
    f.list.lstAlarms->item(2)->setCheckState(Qt::Unchecked);
    QVERIFY(f.alarms.record(0).Active);
    QVERIFY(!f.alarms.record(2).Active);
    QVERIFY(f.list.bБылиИзменения);
}

void TestFrmAlarms::tickedLineBecomesCurrent_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("click on the check box") << true;
    QTest::newRow("check state set as assistive tools do") << false;
}

void TestFrmAlarms::tickedLineBecomesCurrent()
{
    QFETCH(bool, byMouse);
    SchedulerFixture f;
    f.storeAlarms({kDaily, kMonday, kMonth});
    f.open();
    QVERIFY(QTest::qWaitForWindowExposed(&f.list));
    QCOMPARE(f.list.lstAlarms->currentRow(), 0);
    QListWidgetItem* ticked = f.list.lstAlarms->item(2);
    if (byMouse) {
        // The check box's rectangle is computed through the list's own style for this item, so the
        // click lands on the indicator whatever the style's layout.
        QStyleOptionViewItem option;
        option.initFrom(f.list.lstAlarms);
        option.rect = f.list.lstAlarms->visualItemRect(ticked);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = ticked->text();
        const QRect box = f.list.lstAlarms->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator,
                                                                    &option, f.list.lstAlarms);
        QTest::mouseClick(f.list.lstAlarms->viewport(), Qt::LeftButton, {}, box.center());
    } else {
        ticked->setCheckState(Qt::Unchecked);
    }
    QCOMPARE(ticked->checkState(), Qt::Unchecked);
    QVERIFY(!f.alarms.record(2).Active);
    // The ticked row becomes current and selected, and the panel switches to its recurrence: the
    // month-day event.
    QCOMPARE(f.list.lstAlarms->currentRow(), 2);
    QVERIFY(ticked->isSelected());
    FIND_CHILD(recurrence, QLabel, &f.list, "lblВремяРаботы");
    QCOMPARE(recurrence->text(), QStringLiteral("On month day"));

    QString editedLine;
    WHEN_MODAL(frmSetAlarm, [&](frmSetAlarm* editor) {
        // The editor must open on the ticked line, as the current item's text at that moment
        // shows.
        editedLine = f.list.lstAlarms->currentItem()->text();
        editor->btn_Click(1);
    });
    TRIGGER(f.list.btn[1]);
    QCOMPARE(editedLine, QStringLiteral("08:00   !  Pay the rent"));

    // The answer is queued before the button is pressed, because the confirmation box is modal.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    TRIGGER(f.list.btn[2]);
    QCOMPARE(f.lines(), (QStringList{"06:15   !  Wake up", "07:30   !  Team meeting"}));
    f.list.close();
    // The ticked month-day event is the one deleted; the other two are stored in their order.
    QCOMPARE(f.storedAlarms(), (QStringList{kDaily, kMonday}));
}

void TestFrmAlarms::nothingWrittenUntilTheFirstChange()
{
    SchedulerFixture f;
    f.storeAlarms({kDaily});
    // Counting starts after the events are stored, so only the list's own writes are measured.
    const int writes = f.store.writeCount();
    f.open();
    f.list.close();
    f.open();
    f.list.close();
    QCOMPARE(f.store.writeCount(), writes);

    f.open();
    // Unchecking and then checking again restores the same line, yet it still counts as a change
    // and causes one write.
    f.list.lstAlarms->item(0)->setCheckState(Qt::Unchecked);
    f.list.lstAlarms->item(0)->setCheckState(Qt::Checked);
    f.list.close();
    QCOMPARE(f.store.writeCount(), writes + 1);
    // After the first change every closing writes the section again.
    f.open();
    f.list.close();
    QCOMPARE(f.store.writeCount(), writes + 2);
    QCOMPARE(f.storedAlarms(), QStringList{kDaily});
}

void TestFrmAlarms::deletingTheOnlyEventRemovesTheSection()
{
    SchedulerFixture f;
    f.storeAlarms({kMonday});
    f.open();
    FIND_CHILD(calendar, DayPicture, &f.list, "picDay");
    QVERIFY(calendar->isVisible());
    MessageBox::setNextAnswer(QMessageBox::Ok);
    TRIGGER(f.list.btn[2]);
    const QList<MessageBox::Request> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QStringLiteral("Confirm remove!"));
    QCOMPARE(shown[0].text, QStringLiteral("Are you realy will remove selected message?"));
    QCOMPARE(shown[0].icon, MessageIcon::Question);
    // Cancel is the default button, so a plain Enter does not delete. The box comes with exactly
    // one beep.
    QCOMPARE(shown[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(shown[0].defaultButton, QMessageBox::Cancel);
    QCOMPARE(MessageBox::takeBeeps(), 1);

    QVERIFY(f.alarms.table().isEmpty());
    QCOMPARE(f.list.lstAlarms->count(), 0);
    QVERIFY(!f.list.lstAlarms->isEnabled());
    QVERIFY(!f.list.btn[1]->isEnabled());
    QVERIFY(!f.list.btn[2]->isEnabled());
    // With no events left, the calendar is hidden while the list window stays open.
    QVERIFY(calendar->isHidden());
    QVERIFY(f.list.isVisible());
    f.list.close();
    // Deleting the only event leaves the section with no values once the list closes.
    QVERIFY(f.store.sectionValues(ModuleAlarms::Section).isEmpty());
}

void TestFrmAlarms::deletingTheLastOfSeveralMakesTheNewLastCurrent()
{
    SchedulerFixture f;
    f.storeAlarms({kDaily, kMonday, kMonth});
    f.open();
    f.list.lstAlarms->setCurrentRow(2);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    TRIGGER(f.list.btn[2]);
    QCOMPARE(f.lines(), (QStringList{"06:15   !  Wake up", "07:30   !  Team meeting"}));
    // The new last row, row 1, becomes current. The remaining records are renumbered to positions
    // 0 and 1, with no gap.
    QCOMPARE(f.list.lstAlarms->currentRow(), 1);
    QCOMPARE(f.positions(), (QList<qint16>{0, 1}));
    FIND_CHILD(recurrence, QLabel, &f.list, "lblВремяРаботы");
    QCOMPARE(recurrence->text(), QStringLiteral("On week day"));

    // Deleting the first line now leaves an every-day event current: no calendar box.
    f.list.lstAlarms->setCurrentRow(1);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    TRIGGER(f.list.btn[2]);
    // Row 0, the every-day event, becomes current, so the panel shows "Everyday" and the calendar
    // is hidden.
    QCOMPARE(f.list.lstAlarms->currentRow(), 0);
    QCOMPARE(recurrence->text(), QStringLiteral("Everyday"));
    FIND_CHILD(calendar, DayPicture, &f.list, "picDay");
    QVERIFY(calendar->isHidden());
    f.list.close();
    QCOMPARE(f.storedAlarms(), QStringList{kDaily});
}

void TestFrmAlarms::cancelledDeleteChangesNothing()
{
    SchedulerFixture f;
    f.storeAlarms({kDaily, kMonday});
    f.open();
    // A cancelled confirmation leaves the lines, the count and the change flag as they were.
    // Closing then writes nothing.
    MessageBox::setNextAnswer(QMessageBox::Cancel);
    TRIGGER(f.list.btn[2]);
    QCOMPARE(f.lines().size(), 2);
    QCOMPARE(f.alarms.count(), qint16(2));
    QVERIFY(!f.list.bБылиИзменения);
    const int writes = f.store.writeCount();
    f.list.close();
    QCOMPARE(f.store.writeCount(), writes);
}

void TestFrmAlarms::keysAct_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("boxes");    // confirmations asked
    QTest::addColumn<QString>("mode"); // editor opened in this mode, or none
    // Down, Space and Tab close the list outright. Delete and E ask one confirmation, which is
    // answered Cancel. Insert and L open the editor in Add mode, while F2 and B open it in Edit
    // mode.
    QTest::newRow("Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers() << true << 0 << "";
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << true << 0 << "";
    QTest::newRow("Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers() << true << 1 << "";
    QTest::newRow("E") << int(Qt::Key_E) << Qt::KeyboardModifiers() << true << 1 << "";
    QTest::newRow("Insert") << int(Qt::Key_Insert) << Qt::KeyboardModifiers() << true << 0 << "Add";
    QTest::newRow("L") << int(Qt::Key_L) << Qt::KeyboardModifiers() << true << 0 << "Add";
    QTest::newRow("F2") << int(Qt::Key_F2) << Qt::KeyboardModifiers() << true << 0 << "Edit";
    QTest::newRow("B") << int(Qt::Key_B) << Qt::KeyboardModifiers() << true << 0 << "Edit";
    // Tab is a key like any other here; with Shift it moves through the buttons instead.
    QTest::newRow("Tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers() << true << 0 << "";
    // With Shift or Ctrl held, these keys keep the list open and ask nothing.
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false
                               << 0 << "";
    QTest::newRow("Shift+Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << 0
                                << "";
    QTest::newRow("Ctrl+Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::ControlModifier) << false
                                 << 0 << "";
}

void TestFrmAlarms::keysAct()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, closes);
    QFETCH(int, boxes);
    QFETCH(QString, mode);
    SchedulerFixture f;
    f.storeAlarms({kDaily, kMonday});
    f.open();
    QString openedIn;
    if (!mode.isEmpty()) {
        // The editor handler is installed only in the rows that expect an editor. openedIn records
        // the mode from ctlRegim as the editor comes up.
        WHEN_MODAL(frmSetAlarm, [&](frmSetAlarm* editor) {
            openedIn = f.list.ctlRegim->text();
            editor->btn_Click(1);
        });
    }
    // Cancelling every confirmation keeps keys such as Delete from changing anything.
    if (boxes > 0)
        MessageBox::setNextAnswer(QMessageBox::Cancel);
    QTest::keyClick(f.list.lstAlarms, Qt::Key(key), modifiers);
    QCOMPARE(f.list.isVisible(), !closes);
    QCOMPARE(MessageBox::takeShown().size(), boxes);
    QCOMPARE(openedIn, mode);
    // No key, in any row, changes the events or raises the change flag.
    QCOMPARE(f.alarms.count(), qint16(2));
    QVERIFY(!f.list.bБылиИзменения);
}

void TestFrmAlarms::keyActsOnItsReleaseWhereItsPressCameToo()
{
    SchedulerFixture f;
    f.storeAlarms({kDaily, kMonday});
    f.open();
    // The events are built by hand so that they carry a native scan code and the autorepeat flag,
    // which plain QTest clicks do not set.
    const auto send = [&f](QEvent::Type type, int key, quint32 code, bool repeat) {
        QKeyEvent event(type, key, Qt::NoModifier, code, 0, 0, QString(), repeat);
        QApplication::sendEvent(f.list.lstAlarms, &event);
    };
    // The release of Enter that chose "Sheduler" in a menu reaches the list without its press.
    send(QEvent::KeyRelease, Qt::Key_Return, 36, false);
    QVERIFY(f.list.isVisible());
    // Escape going down, and held: the list stays while the key is down...
    send(QEvent::KeyPress, Qt::Key_Escape, 9, false);
    // An autorepeat release and press arrive as a pair while the key is held. Neither one closes
    // the list.
    send(QEvent::KeyRelease, Qt::Key_Escape, 9, true);
    send(QEvent::KeyPress, Qt::Key_Escape, 9, true);
    QVERIFY(f.list.isVisible());
    // ...and closes as it comes up, in the list.
    send(QEvent::KeyRelease, Qt::Key_Escape, 9, false);
    QVERIFY(!f.list.isVisible());
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestFrmAlarms::modifierPressAloneKeepsTheListOpen_data()
{
    QTest::addColumn<int>("key");
    // symbol is the native virtual key passed beside each Qt key.
    QTest::addColumn<quint32>("symbol");
    QTest::newRow("Shift") << int(Qt::Key_Shift) << 0xffe1u;
    QTest::newRow("Ctrl") << int(Qt::Key_Control) << 0xffe3u;
    QTest::newRow("Alt") << int(Qt::Key_Alt) << 0xffe9u;
    QTest::newRow("Super") << int(Qt::Key_Super_L) << 0xffebu;
    QTest::newRow("AltGr") << int(Qt::Key_AltGr) << 0xfe03u;
    QTest::newRow("Caps Lock") << int(Qt::Key_CapsLock) << 0xffe5u;
    // Qt gives no key code here, so only the native symbol identifies this key as a modifier.
    QTest::newRow("ISO level 5 shift") << 0 << 0xfe11u;
}

void TestFrmAlarms::modifierPressAloneKeepsTheListOpen()
{
    QFETCH(int, key);
    QFETCH(quint32, symbol);
    SchedulerFixture f;
    f.storeAlarms({kDaily, kMonday});
    f.open();
    // As the press reaches the list while a screen reader listens to the keys: with no modifier state.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, 50, symbol, 0);
    QApplication::sendEvent(f.list.lstAlarms, &press);
    QVERIFY(f.list.isVisible());
    // The shifted key that follows still acts.
    QTest::keyClick(f.list.lstAlarms, Qt::Key_Down, Qt::ShiftModifier);
    QVERIFY(f.list.isVisible());
    // Shift+Down moves the current line from row 0 to row 1 without closing the list.
    QCOMPARE(f.list.lstAlarms->currentRow(), 1);
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestFrmAlarms::detailsPanelShowsTheRecurrence_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("recurrence");
    QTest::addColumn<bool>("calendarShown");
    QTest::addColumn<QString>("calendarText");
    QTest::addColumn<Qt::Alignment>("alignment");
    QTest::addColumn<QList<CalendarMark>>("marks");
    QTest::newRow("every day") << kDaily << "Everyday" << false << ""
                               << Qt::Alignment(Qt::AlignLeft | Qt::AlignTop) << QList<CalendarMark>{};
    QTest::newRow("Monday and Friday")
        << kMonday << "On week day" << true
        << "Monday\r\nTuesday\r\nWednesday\r\nThursday\r\nFriday\r\nSaturday\r\nSunday"
        << Qt::Alignment(Qt::AlignHCenter | Qt::AlignTop)
        << QList<CalendarMark>{{820, 110, 710, 0.15}, {820, 950, 710, 0.15}};
    QTest::newRow("1st, 9th and 31st")
        << kMonth << "On month day" << true
        << "   1   9  17  25\r\n    2  10  18  26\r\n    3  11  19  27\r\n    4  12  20  28\r\n"
           "    5  13  21  29\r\n    6  14  22  30\r\n    7  15  23  31\r\n    8  16  24"
        << Qt::Alignment(Qt::AlignLeft | Qt::AlignTop)
        << QList<CalendarMark>{{305, 100, 150, 0.7}, {722, 100, 150, 0.7}, {1555, 1360, 150, 0.7}};
}

void TestFrmAlarms::detailsPanelShowsTheRecurrence()
{
    QFETCH(QString, stored);
    QFETCH(QString, recurrence);
    QFETCH(bool, calendarShown);
    QFETCH(QString, calendarText);
    QFETCH(Qt::Alignment, alignment);
    QFETCH(QList<CalendarMark>, marks);
    SchedulerFixture f;
    f.storeAlarms({stored});
    f.open();
    FIND_CHILD(label, QLabel, &f.list, "lblВремяРаботы");
    FIND_CHILD(calendar, DayPicture, &f.list, "picDay");
    FIND_CHILD(text, QLabel, &f.list, "lblDay");
    QCOMPARE(label->text(), recurrence);
    QCOMPARE(calendar->isVisible(), calendarShown);
    QCOMPARE(text->text(), calendarText);
    QCOMPARE(text->alignment(), alignment);
    QCOMPARE(calendar->marks(), marks);
    // Courier New is fixed-width, which keeps the day columns lined up.
    QCOMPARE(text->font().families().first(), QStringLiteral("Courier New"));
    // One calendar line per 210 twips, the spacing of the rings.
    QCOMPARE(QFontMetrics(text->font()).lineSpacing(), 14);
    if (!calendarShown)
        return;
    // Every line shows whole inside the box's border: 26 to 31 are not cut to "2" and "3".
    const QFontMetricsF metrics(text->font());
    for (const QString& line : text->text().split(QStringLiteral("\r\n"))) {
        // A left-aligned line starts at 0. A centred line starts at half the width left over by
        // the line.
        const qreal left = text->alignment().testFlag(Qt::AlignLeft)
                               ? 0
                               : (text->width() - metrics.horizontalAdvance(line)) / 2;
        // Every line has to fit inside the calendar's contents width.
        QVERIFY2(left >= 0 && left + metrics.horizontalAdvance(line) <= calendar->contentsRect().width(),
                 qPrintable(line));
    }
    // The rings are drawn in red on the box.
    const QImage picture = calendar->grab().toImage();
    const CalendarMark& first = marks.first();
    // The point is the mark's left edge converted to pixels and moved 2 pixels in for the border.
    // For the Monday row: (820 - 710) / 15 = 7 and 110 / 15 = 7 in integer division, giving the
    // point (9, 9).
    const QPoint leftEdge(2 + (first.x - first.radius) / 15, 2 + first.y / 15);
    bool red = false;
    // One pixel either side is tried, to allow for rounding in the conversion to pixels.
    for (int dx = -1; dx <= 1 && !red; ++dx) {
        const QColor colour = picture.pixelColor(leftEdge + QPoint(dx, 0));
        // These loose thresholds still accept red that antialiasing has blended with the paper.
        red = colour.red() > 150 && colour.green() < 120 && colour.blue() < 120;
    }
    QVERIFY2(red, "no red ring at the left edge of the first mark");
}

void TestFrmAlarms::eventOfAnUnknownRecurrenceIsNotListed()
{
    SchedulerFixture f;
    // Recurrence 7 names no mode: the details panel would have no text for it, so it never gets a line.
    f.storeAlarms({"06:00Y710 Odd days", kMonday});
    f.open();
    // Only the Monday event is listed, and as the sole line it is current, so the panel shows its
    // recurrence.
    QCOMPARE(f.lines(), QStringList{"07:30   !  Team meeting"});
    FIND_CHILD(recurrence, QLabel, &f.list, "lblВремяРаботы");
    QCOMPARE(recurrence->text(), QStringLiteral("On week day"));
}

void TestFrmAlarms::switchingFromMonthToWeekdaysCentresTheNames()
{
    SchedulerFixture f;
    f.storeAlarms({kMonday, kMonth});
    f.open();
    // Sorted by time, row 1 is the 08:00 month-day event and row 0 the 07:30 weekday event. Going
    // from the first to the second must change both the rings and the alignment.
    f.list.lstAlarms->setCurrentRow(1);
    FIND_CHILD(calendar, DayPicture, &f.list, "picDay");
    FIND_CHILD(text, QLabel, &f.list, "lblDay");
    QCOMPARE(calendar->marks().size(), 3);
    QVERIFY(text->alignment().testFlag(Qt::AlignLeft));
    f.list.lstAlarms->setCurrentRow(0);
    QCOMPARE(calendar->marks().size(), 2);
    QVERIFY(text->alignment().testFlag(Qt::AlignHCenter));
    QVERIFY(text->text().startsWith(QLatin1String("Monday\r\n")));
}

void TestFrmAlarms::failedWriteWarnsAndKeepsTheChanges()
{
    SchedulerFixture f;
    f.storeAlarms({kDaily, kMonday});
    f.open();
    f.list.lstAlarms->item(0)->setCheckState(Qt::Unchecked);
    // From here the store refuses every write. Closing must warn, and the stored lines must stay
    // untouched.
    f.store.setFailWrites(true);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    f.list.close();
    const QList<MessageBox::Request> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QStringLiteral("Warning!"));
    QVERIFY2(shown[0].text.contains(QLatin1String("could not be saved")), qPrintable(shown[0].text));
    QCOMPARE(f.storedAlarms(), (QStringList{kDaily, kMonday}));

    // The next opening shows the changes kept in memory, and the next closing stores them.
    f.store.setFailWrites(false);
    f.open();
    // The unchecked state held in memory survives the failed save and shows on the next opening.
    QCOMPARE(f.list.lstAlarms->item(0)->checkState(), Qt::Unchecked);
    f.list.close();
    QVERIFY(MessageBox::takeShown().isEmpty());
    // With writes working again, the close stores the change, "N" included, and shows no warning.
    QCOMPARE(f.storedAlarms(), (QStringList{"06:15N010 Wake up", kMonday}));
}

void TestFrmAlarms::fullTableRefusesAdd()
{
    SchedulerFixture f;
    SettingsPairs pairs;
    // MaxAlarms every-day events get distinct times from their index: i = 75 gives hour 75 / 60 %
    // 24 = 1 and minute 75 % 60 = 15, so "01:15Y010 Event 75".
    for (int i = 0; i < MaxAlarms; ++i)
        pairs.append({QString::number(i), QStringLiteral("%1:%2Y010 Event %3")
                                              .arg(i / 60 % 24, 2, 10, QLatin1Char('0'))
                                              .arg(i % 60, 2, 10, QLatin1Char('0'))
                                              .arg(i)});
    f.store.replaceSection(ModuleAlarms::Section, pairs);
    f.open();
    QCOMPARE(f.alarms.count(), MaxAlarms);
    bool editorOpened = false;
    // Should the editor open, close it so that the test can report that.
    QTimer::singleShot(0, &f.list, [&] {
        if (auto* editor = qobject_cast<frmSetAlarm*>(QApplication::activeModalWidget())) {
            editorOpened = true;
            editor->btn_Click(1);
        }
    });
    // Ok answers the warning that a full table shows in place of the editor.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    TRIGGER(f.list.btn[0]);
    QVERIFY(!editorOpened);
    const QList<MessageBox::Request> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QStringLiteral("Warning!"));
    QVERIFY2(shown[0].text.contains(QLatin1String("full")), qPrintable(shown[0].text));
    QCOMPARE(f.alarms.count(), MaxAlarms);
    // The refused Add leaves the count at MaxAlarms and the change flag down.
    QVERIFY(!f.list.bБылиИзменения);
}

void TestFrmAlarms::eventsBeyondTheLimitAreToldWhenTheListOpens()
{
    SchedulerFixture f;
    SettingsPairs pairs;
    // Two events more than MaxAlarms are stored, so the warning counts 2.
    for (int i = 0; i < MaxAlarms + 2; ++i)
        pairs.append({QString::number(i), QStringLiteral("12:00Y010 Event %1").arg(i)});
    f.store.replaceSection(ModuleAlarms::Section, pairs);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // Show runs the list's modal loop. The handler closes the list, so Show returns and the boxes
    // can be read.
    WHEN_MODAL(frmAlarms, [](frmAlarms* list) { list->close(); });
    f.list.Show();
    const QList<MessageBox::Request> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QStringLiteral("Warning!"));
    QVERIFY2(shown[0].text.startsWith(QLatin1String("2 events are kept in")), qPrintable(shown[0].text));
    QVERIFY2(shown[0].text.contains(QLatin1String("not scheduled")), qPrintable(shown[0].text));

    // Once room is made and saved, nothing more is said.
    f.store.replaceSection(ModuleAlarms::Section, pairs.mid(2));
    WHEN_MODAL(frmAlarms, [](frmAlarms* list) { list->close(); });
    f.list.Show();
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestFrmAlarms::unreadableLineIsToldOnceInTheList()
{
    SchedulerFixture f;
    // The line under key "1" cannot be read. The warning names it as key=value together with the
    // reason.
    f.storeAlarms({kDaily, QStringLiteral("09:00Y0100 Tea")});
    MessageBox::setNextAnswer(QMessageBox::Ok);
    WHEN_MODAL(frmAlarms, [](frmAlarms* list) { list->close(); });
    f.list.Show();
    QList<MessageBox::Request> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QStringLiteral("Warning!"));
    QVERIFY2(shown[0].text.contains(QLatin1String("1=09:00Y0100 Tea: it repeats every day")),
             qPrintable(shown[0].text));
    QVERIFY2(shown[0].text.contains(QLatin1String("kept in the file as written")), qPrintable(shown[0].text));
    // Only the readable every-day event is listed.
    QCOMPARE(f.lines().size(), 1);

    // Told once: the next opening says nothing of it, but names a line broken since.
    WHEN_MODAL(frmAlarms, [](frmAlarms* list) { list->close(); });
    f.list.Show();
    QVERIFY(MessageBox::takeShown().isEmpty());
    // A new unreadable line appears under key "2", with hour 25. It alone is reported, since Tea
    // was already told.
    f.store.setValue(ModuleAlarms::Section, QStringLiteral("2"), QStringLiteral("25:00Y010 Late"));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    WHEN_MODAL(frmAlarms, [](frmAlarms* list) { list->close(); });
    f.list.Show();
    shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.contains(QLatin1String("2=25:00Y010 Late: ")), qPrintable(shown[0].text));
    QVERIFY2(!shown[0].text.contains(QLatin1String("Tea")), qPrintable(shown[0].text));
    // The unreadable lines stay in the store exactly as written, beside the readable one.
    QCOMPARE(f.storedAlarms(), (QStringList{kDaily, "09:00Y0100 Tea", "25:00Y010 Late"}));
}

void TestFrmAlarms::lineTypedWhileTheListIsOpenIsKeptAndTold()
{
    SchedulerFixture f;
    f.storeAlarms({kDaily});
    f.open();
    // Typed into the file while the list is open, then a change in the list is saved.
    f.store.setValue(ModuleAlarms::Section, QStringLiteral("5"), QStringLiteral("10:00Y010 Typed by hand"));
    f.list.lstAlarms->item(0)->setCheckState(Qt::Unchecked);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    f.list.close();
    const QList<MessageBox::Request> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QStringLiteral("Warning!"));
    // The warning names the typed line under key 1, after the list's one event, and the save keeps
    // it.
    QVERIFY2(shown[0].text.contains(QLatin1String("1=10:00Y010 Typed by hand")), qPrintable(shown[0].text));
    QCOMPARE(f.storedAlarms(), (QStringList{"06:15N010 Wake up", "10:00Y010 Typed by hand"}));

    // The next opening lists it, and its next save says nothing more.
    f.open();
    QCOMPARE(f.lines().size(), 2);
    f.list.lstAlarms->item(1)->setCheckState(Qt::Unchecked);
    f.list.close();
    QVERIFY(MessageBox::takeShown().isEmpty());
    // Once listed, the typed line is saved like any other, with no warning.
    QCOMPARE(f.storedAlarms(), (QStringList{"06:15N010 Wake up", "10:00N010 Typed by hand"}));
}

void TestFrmAlarms::minimisedListAndClockComeBack_data()
{
    QTest::addColumn<bool>("ownerMinimised");
    QTest::newRow("the list") << false;
    QTest::newRow("its owner") << true;
}

// A window manager may minimise the modal list, and its owner with it, although the list asks for no
// such button; with no taskbar nothing would bring them back, so the list does at once.
void TestFrmAlarms::minimisedListAndClockComeBack()
{
    // ownerMinimised picks which window gets minimised: the list itself or the clock that owns it.
    QFETCH(bool, ownerMinimised);
    SchedulerFixture f;
    f.storeAlarms({kDaily});
    QWidget clock;
    clock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clock));
    // The clock is passed as the list's owner, so minimising either window is the case under test.
    frmAlarms list(f.alarms, f.store, f.time, &clock);
    // Checked once the list's own loop has returned: a check failing inside it would leave the list open.
    bool wasMinimised = false;
    bool cameBack = false;
    // The zero-delay timer runs inside the modal loop that list.Show starts.
    QTimer::singleShot(0, &list, [&] {
        QWidget* minimised = ownerMinimised ? static_cast<QWidget*>(&clock) : &list;
        minimised->setWindowState(minimised->windowState() | Qt::WindowMinimized);
        wasMinimised = minimised->isMinimized();
        // qWaitFor processes events while polling, so the list has the chance to restore both
        // windows before the wait times out.
        cameBack = QTest::qWaitFor([&] { return !list.isMinimized() && !clock.isMinimized(); });
        list.close();
    });
    list.Show();
    QVERIFY(wasMinimised);
    QVERIFY(cameBack);
    // The clock must still be visible once the list has closed.
    QVERIFY(clock.isVisible());
}

QTEST_MAIN(TestFrmAlarms)
#include "tst_frmalarms.moc"
