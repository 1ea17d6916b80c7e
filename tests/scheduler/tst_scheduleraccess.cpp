// SPDX-License-Identifier: GPL-3.0-or-later
#include "SchedulerFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString kMonday = QStringLiteral("07:30Y1101,5 Team meeting");
const QString kDaily = QStringLiteral("06:15Y010 Wake up");

QString accessibleName(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// What a screen reader says the control is for: its name. A drop-down list is named by its label too,
// with its current item as its value, not as its name as Qt on Linux would have it.
QString purpose(QWidget* widget)
{
    return accessibleName(widget);
}

// The controls of a window that a user can see: ours by their design names, not Qt's inner parts.
QList<QWidget*> visibleControls(const QWidget* window)
{
    QList<QWidget*> controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && widget->isVisible())
            controls << widget;
    }
    return controls;
}

struct KeyboardFixture : SchedulerFixture
{
    std::unique_ptr<frmSetAlarm> editor;

    bool openActive()
    {
        open();
        list.activateWindow();
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == &list; });
    }

    bool openEditor(const QString& mode)
    {
        list.ctlRegim->setText(mode);
        editor = std::make_unique<frmSetAlarm>(list, alarms, store, time);
        editor->Form_Load();
        editor->show();
        editor->activateWindow();
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == editor.get(); });
    }

    template <typename T> T* control(const char* name)
    {
        return editor->findChild<T*>(QString::fromUtf8(name));
    }

    // A key as the user presses it: to whatever holds the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    static QString focused()
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
};

} // namespace

class TestSchedulerAccess : public QObject
{
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void cleanup() { MessageBox::reset(); }
    void controlsHaveNames_data();
    void controlsHaveNames();
    void everyVisibleControlIsNamed();
    void linesAndCalendarTellTheDays();
    void recurrenceListIsLabelled();
    void carriersAreHidden();
    void listWorksFromTheKeyboard();
    void editorWorksFromTheKeyboard();
};

void TestSchedulerAccess::controlsHaveNames_data()
{
    QTest::addColumn<bool>("inEditor");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    const auto list = [](const char* control, const char* name) {
        QTest::addRow("list %s", control) << false << QString::fromUtf8(control) << QString::fromUtf8(name);
    };
    const auto editor = [](const char* control, const char* name) {
        QTest::addRow("editor %s", control) << true << QString::fromUtf8(control) << QString::fromUtf8(name);
    };
    list("lstAlarms", "List of events");
    list("btn(0)", "Add");
    list("btn(1)", "Edit");
    list("btn(2)", "Delete");
    // Read by what it shows: here the recurrence of the current event, a weekday one.
    list("lblВремяРаботы", "On week day");
    list("picDay", "Calendar of days");
    list("lblDay", "Days of the calendar");
    editor("Frame2", "Time");
    editor("txtTime", "Time of day, hours and minutes");
    editor("cmbRDay", "Recurrence");
    editor("lstDay", "Days");
    editor("lblFrame", "Enter timer for new everyday events.");
    editor("btnSelDay(0)", "All");
    editor("btnSelDay(1)", "Clear");
    editor("frmShell", "Message");
    editor("txtShell", "Message text");
    editor("lbbSW", "Message style:");
    editor("cmbSW", "Message style");
    editor("btnRun", "Look you message");
    editor("btn(0)", "OK");
    editor("btn(1)", "Cancel");
}

void TestSchedulerAccess::controlsHaveNames()
{
    QFETCH(bool, inEditor);
    QFETCH(QString, control);
    QFETCH(QString, name);
    KeyboardFixture f;
    f.storeAlarms({kMonday});
    f.open();
    QWidget* window = &f.list;
    if (inEditor) {
        f.openEditor(frmAlarms::EditMode);
        window = f.editor.get();
    }
    auto* widget = window->findChild<QWidget*>(control);
    QVERIFY2(widget, qPrintable(control));
    QCOMPARE(purpose(widget), name);
}

void TestSchedulerAccess::everyVisibleControlIsNamed()
{
    // Both day-list states of the editor and the list with its calendar shown.
    KeyboardFixture f;
    f.storeAlarms({kMonday});
    f.open();
    QStringList unnamed;
    const auto collect = [&unnamed](const QWidget* window) {
        for (QWidget* widget : visibleControls(window)) {
            if (accessibleName(widget).trimmed().isEmpty())
                unnamed << window->objectName() + QLatin1Char('/') + widget->objectName();
        }
    };
    collect(&f.list);
    f.openEditor(frmAlarms::AddMode);
    collect(f.editor.get());
    f.control<QComboBox>("cmbRDay")->setCurrentIndex(0);
    collect(f.editor.get());
    QVERIFY(visibleControls(f.editor.get()).size() > 5);
    QCOMPARE(unnamed, QStringList());

    // The style list is labelled by the caption beside it, which is how readers on Linux name it.
    QStringList labels;
    for (const auto& [label, relation] :
         QAccessible::queryAccessibleInterface(f.control<QComboBox>("cmbSW"))->relations(QAccessible::Label))
        labels << label->object()->objectName();
    QCOMPARE(labels, QStringList{"lbbSW"});
}

void TestSchedulerAccess::linesAndCalendarTellTheDays()
{
    KeyboardFixture f;
    const QString month = QStringLiteral("08:00Y2111,15 Pay the rent");
    f.storeAlarms({kDaily, kMonday, month});
    f.open();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(f.list.lstAlarms);
    QVERIFY(list);
    QStringList names, descriptions;
    for (int i = 0; i < list->childCount(); ++i) {
        names << list->child(i)->text(QAccessible::Name);
        descriptions << list->child(i)->text(QAccessible::Description);
    }
    QCOMPARE(names, (QStringList{"06:15, shows a message, Wake up", "07:30, shows a message, Team meeting",
                                 "08:00, shows a message, Pay the rent"}));
    QCOMPARE(descriptions, (QStringList{"every day", "on Monday, Friday", "on days 1, 15 of the month"}));
    // What the mouse user sees stays as it was.
    QCOMPARE(f.list.lstAlarms->item(1)->text(), QStringLiteral("07:30   !  Team meeting"));

    auto* calendar = f.list.findChild<QWidget*>(QStringLiteral("picDay"));
    QVERIFY(calendar);
    const auto calendarSays = [calendar] {
        return QAccessible::queryAccessibleInterface(calendar)->text(QAccessible::Description);
    };
    f.list.lstAlarms->setCurrentRow(1);
    QCOMPARE(calendarSays(), QStringLiteral("on Monday, Friday"));
    f.list.lstAlarms->setCurrentRow(2);
    QCOMPARE(calendarSays(), QStringLiteral("on days 1, 15 of the month"));
}

void TestSchedulerAccess::recurrenceListIsLabelled()
{
    KeyboardFixture f;
    f.storeAlarms({kMonday});
    f.open();
    f.openEditor(frmAlarms::EditMode);
    QStringList labels;
    for (const auto& [label, relation] :
         QAccessible::queryAccessibleInterface(f.control<QComboBox>("cmbRDay"))
             ->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    QCOMPARE(labels, QStringList{"Recurrence:"});
}

void TestSchedulerAccess::carriersAreHidden()
{
    // Below the client area, never seen: not offered to a reader either.
    KeyboardFixture f;
    f.storeAlarms({kMonday});
    f.open();
    for (const char* name : {"Label1", "Label2", "Label3", "ctlRegim"}) {
        auto* carrier = f.list.findChild<QWidget*>(QString::fromUtf8(name));
        QVERIFY2(carrier, name);
        QVERIFY2(carrier->isHidden(), name);
        QVERIFY2(QAccessible::queryAccessibleInterface(carrier)->state().invisible, name);
    }
}

void TestSchedulerAccess::listWorksFromTheKeyboard()
{
    // Unshifted keys close the list, so the way round it goes with Shift: Shift+Tab through every
    // control, Shift+arrows between the lines, Shift+Space for a line's check box, Alt with the
    // underlined letters for the buttons.
    KeyboardFixture f;
    f.storeAlarms({kDaily, kMonday});
    QVERIFY(f.openActive());
    f.list.lstAlarms->setFocus();
    QStringList order{KeyboardFixture::focused()};
    for (int i = 0; i < 4; ++i) {
        KeyboardFixture::press(Qt::Key_Backtab, Qt::ShiftModifier);
        order << KeyboardFixture::focused();
    }
    QCOMPARE(order, (QStringList{"lstAlarms", "btn(2)", "btn(1)", "btn(0)", "lstAlarms"}));

    QCOMPARE(f.list.lstAlarms->currentRow(), 0);
    KeyboardFixture::press(Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(f.list.lstAlarms->currentRow(), 1);
    KeyboardFixture::press(Qt::Key_Space, Qt::ShiftModifier);
    QCOMPARE(f.list.lstAlarms->item(1)->checkState(), Qt::Unchecked);
    QVERIFY(!f.alarms.record(1).Active);
    QVERIFY(f.alarms.record(0).Active);
    QVERIFY(f.list.bБылиИзменения);
    QVERIFY(f.list.isVisible());

    QString openedIn;
    WHEN_MODAL(frmSetAlarm, [&](frmSetAlarm* editor) {
        openedIn = f.list.ctlRegim->text();
        editor->btn_Click(1);
    });
    // The underlined letter presses the button as a click does, a moment later.
    KeyboardFixture::press(Qt::Key_E, Qt::AltModifier);
    QTRY_COMPARE(openedIn, frmAlarms::EditMode);
    QVERIFY(f.list.isVisible());
}

void TestSchedulerAccess::editorWorksFromTheKeyboard()
{
    KeyboardFixture f;
    f.storeAlarms({kDaily});
    QVERIFY(f.openActive());
    QVERIFY(f.openEditor(frmAlarms::AddMode));
    QCOMPARE(KeyboardFixture::focused(), QStringLiteral("txtTime"));
    auto* repeat = f.control<QComboBox>("cmbRDay");
    auto* days = f.control<QListWidget>("lstDay");

    KeyboardFixture::press(Qt::Key_Tab);
    QCOMPARE(KeyboardFixture::focused(), QStringLiteral("cmbRDay"));
    KeyboardFixture::press(Qt::Key_Down);
    QCOMPARE(repeat->currentIndex(), 2);
    QCOMPARE(days->count(), 31);
    KeyboardFixture::press(Qt::Key_Up);
    QCOMPARE(repeat->currentIndex(), 1);
    QCOMPARE(days->count(), 7);

    // Space toggles the line under the cursor; the arrows move the cursor without selecting.
    KeyboardFixture::press(Qt::Key_Tab);
    QCOMPARE(KeyboardFixture::focused(), QStringLiteral("lstDay"));
    KeyboardFixture::press(Qt::Key_Space);
    KeyboardFixture::press(Qt::Key_Down);
    KeyboardFixture::press(Qt::Key_Down);
    KeyboardFixture::press(Qt::Key_Down);
    KeyboardFixture::press(Qt::Key_Down);
    KeyboardFixture::press(Qt::Key_Space);
    KeyboardFixture::press(Qt::Key_Down);
    KeyboardFixture::press(Qt::Key_Space);
    KeyboardFixture::press(Qt::Key_Space);
    QList<int> selected;
    for (int line = 0; line < days->count(); ++line) {
        if (days->item(line)->isSelected())
            selected << line;
    }
    QCOMPARE(selected, (QList<int>{0, 4}));

    // To the message: past "All" and "Clear", the style list, the disabled preview and the buttons.
    KeyboardFixture::press(Qt::Key_Tab);
    QCOMPARE(KeyboardFixture::focused(), QStringLiteral("btnSelDay(0)"));
    KeyboardFixture::press(Qt::Key_Tab);
    KeyboardFixture::press(Qt::Key_Tab);
    QCOMPARE(KeyboardFixture::focused(), QStringLiteral("cmbSW"));
    KeyboardFixture::press(Qt::Key_Down);
    QCOMPARE(f.control<QComboBox>("cmbSW")->currentIndex(), 2);
    KeyboardFixture::press(Qt::Key_Tab);
    KeyboardFixture::press(Qt::Key_Tab);
    KeyboardFixture::press(Qt::Key_Tab);
    QCOMPARE(KeyboardFixture::focused(), QStringLiteral("txtShell"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Stand up"));

    // Round to the time box, where Enter presses nothing.
    KeyboardFixture::press(Qt::Key_Tab);
    QCOMPARE(KeyboardFixture::focused(), QStringLiteral("txtTime"));
    KeyboardFixture::press(Qt::Key_Return);
    QVERIFY(f.editor->isVisible());
    QCOMPARE(f.alarms.count(), qint16(1));
    // Back past the message and Cancel to OK, which the space bar presses: the event is in the table,
    // on Monday and Friday at the time the editor opened with.
    KeyboardFixture::press(Qt::Key_Backtab);
    KeyboardFixture::press(Qt::Key_Backtab);
    KeyboardFixture::press(Qt::Key_Backtab);
    QCOMPARE(KeyboardFixture::focused(), QStringLiteral("btn(0)"));
    KeyboardFixture::press(Qt::Key_Space);
    QCOMPARE(f.alarms.count(), qint16(2));
    QVERIFY(!f.editor->isVisible());
    QCOMPARE(f.list.lstAlarms->item(1)->text(), QStringLiteral("14:07   !  Stand up"));
    QCOMPARE(f.alarms.record(1).Days, (QList<quint8>{1, 5}));
    QCOMPARE(f.alarms.record(1).MsgStyle, quint8(2));
}

QTEST_MAIN(TestSchedulerAccess)
#include "tst_scheduleraccess.moc"
