// SPDX-License-Identifier: GPL-3.0-or-later
#include "../alarms/AlarmTestSupport.h"
#include "SchedulerFixture.h"
#include "platform/settings/FileSettingsStore.h"
#include "platform/x11/WindowOrdering.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {

// The editor over the list window, opened as the list's Add and Edit buttons open it but without
// waiting in its modal loop.
struct EditorFixture : SchedulerFixture
{
    // The editor under test. Each openEditor call assigns a new one here, and the earlier editor,
    // if any, is destroyed after its replacement is built, so a test can edit twice on the same
    // list.
    std::unique_ptr<frmSetAlarm> editor;

    // Sets up the list the way the editor reads it before construction: the list is shown, the row
    // to edit is made current, and ctlRegim holds "Add" or "Edit". Form_Load then fills the
    // controls from that state. A line of -1 leaves the current row as it is. show() is used
    // rather than a modal exec, so the test goes on while the editor is up.
    void openEditor(const QString& mode, int line = -1)
    {
        // open() comes from SchedulerFixture. It is called only while the list is hidden, so a
        // second openEditor reuses the same list and table.
        if (!list.isVisible())
            open();
        if (line >= 0)
            list.lstAlarms->setCurrentRow(line);
        // The mode reaches the editor only through this text, so it must be set before the editor
        // is constructed and loaded.
        list.ctlRegim->setText(mode);
        editor = std::make_unique<frmSetAlarm>(list, alarms, store, time);
        // Form_Load fills the controls before show(), so the geometry and visibility checks see a
        // loaded, mapped window.
        editor->Form_Load();
        editor->show();
    }

    // Finds an editor child by object name. It returns null when no child of type T has that name.
    template <typename T> T* control(const char* name)
    {
        return editor->findChild<T*>(QString::fromUtf8(name));
    }

    // Returns the selected rows of lstDay in ascending order, for example {1, 3}. In the month
    // list, row 0 is day 1.
    QList<int> selectedDays()
    {
        QList<int> lines;
        auto* days = control<QListWidget>("lstDay");
        for (int i = 0; i < days->count(); ++i) {
            if (days->item(i)->isSelected())
                lines << i;
        }
        return lines;
    }

    // Only adds to the selection. Rows that are already selected stay selected.
    void selectDays(const QList<int>& lines)
    {
        auto* days = control<QListWidget>("lstDay");
        for (int line : lines)
            days->item(line)->setSelected(true);
    }

    // The order matters: cmbRDay is set before the days because a change of recurrence rebuilds
    // lstDay and clears its selection (see recurrenceSwitchesTheDayList). Setting the days first
    // would lose them.
    void enter(const QString& time, int repeat, const QList<int>& lines, const QString& message, int style)
    {
        control<QLineEdit>("txtTime")->setText(time);
        control<QComboBox>("cmbRDay")->setCurrentIndex(repeat);
        selectDays(lines);
        control<QPlainTextEdit>("txtShell")->setPlainText(message);
        control<QComboBox>("cmbSW")->setCurrentIndex(style);
    }

    // Drains the boxes recorded by MessageBox and keeps only their texts, so tests compare
    // wording. The record is empty afterwards.
    QStringList shownTexts()
    {
        QStringList texts;
        for (const auto& request : MessageBox::takeShown())
            texts << request.text;
        return texts;
    }
};

} // namespace

// A Qt Test class: each private slot is one test, and a slot ending in _data supplies the rows for
// the test of the same name. init and cleanup run around every test.
class TestFrmSetAlarm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Fixing the default locale before each test keeps the day names and texts the same as the
    // expected strings.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    // Clears the queued answers and recorded boxes, so an unused answer or an unread box cannot
    // carry over into the next test.
    void cleanup() { MessageBox::reset(); }
    void controlsSitAtTheirPlaces_data();
    void controlsSitAtTheirPlaces();
    void addAt1407OpensWithDefaults();
    void tabGoesThroughTheControlsInOrder();
    void editOpensWithTheEvent_data();
    void editOpensWithTheEvent();
    void oneCharacterEnablesThePreview();
    void recurrenceSwitchesTheDayList();
    void allAndClearSelectEveryLine();
    void spaceTogglesOnlyTheCurrentDay_data();
    void spaceTogglesOnlyTheCurrentDay();
    void enterPressesOnlyTheFocusedButton_data();
    void enterPressesOnlyTheFocusedButton();
    void previewShowsStyleIconAndUntrimmedText();
    void badTimeKeepsTheFocusAndDropsTheClick();
    void okChecksInOrder_data();
    void okChecksInOrder();
    void addingPutsTheEventInTimeOrder();
    void addingToAnEmptyTableEnablesTheList();
    void movingAnEventEarlierKeepsItSelected();
    void editingOnlyTheMessageKeepsTheLine();
    void lastDoneAfterAnEdit_data();
    void lastDoneAfterAnEdit();
    void cancelChangesNothing();
    void styleWithoutAnItemIsKept();
    void editingAWeekdayEventDropsDaysOutsideTheWeek();
    void messageSurvivesTheSettingsFile();

private:
    // Used as XDG_CONFIG_HOME for the whole run, so settings files go into a directory that is
    // removed when the test object is destroyed.
    QTemporaryDir m_config;
};

void TestFrmSetAlarm::initTestCase()
{
    // QSettings reads the location of the user's settings once per process: set before any store.
    QVERIFY(m_config.isValid());
    // encodeName converts the path to the local 8-bit form that environment variables take.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

// Each row gives a control's object name, its expected rectangle inside the editor and its shown
// text. Combo items are joined with '|'. An empty text means the test reads no text from that
// widget type, as with lstDay and txtShell.
void TestFrmSetAlarm::controlsSitAtTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::newRow("Frame2") << "Frame2" << QRect(0, 2, 129, 195) << "Time";
    QTest::newRow("txtTime") << "txtTime" << QRect(10, 18, 113, 19) << "14:07";
    QTest::newRow("cmbRDay") << "cmbRDay" << QRect(7, 38, 117, 21) << "Everyday|On week day|On month day";
    QTest::newRow("lstDay") << "lstDay" << QRect(7, 58, 117, 108) << "";
    // lblFrame has the same top-left corner as lstDay but is taller. The two occupy the same
    // place, and editOpensWithTheEvent checks that only one of them is visible at a time.
    QTest::newRow("lblFrame") << "lblFrame" << QRect(7, 58, 117, 135)
                              << "Enter timer for new everyday events.";
    QTest::newRow("btnSelDay(0)") << "btnSelDay(0)" << QRect(4, 172, 57, 21) << "All";
    QTest::newRow("btnSelDay(1)") << "btnSelDay(1)" << QRect(68, 172, 57, 21) << "Clear";
    QTest::newRow("frmShell") << "frmShell" << QRect(130, 0, 309, 277) << "Message";
    QTest::newRow("txtShell") << "txtShell" << QRect(136, 16, 297, 195) << "";
    QTest::newRow("lbbSW") << "lbbSW" << QRect(138, 224, 123, 15) << "Message style:";
    QTest::newRow("cmbSW") << "cmbSW" << QRect(242, 221, 189, 21) << "Information|Question|Warning|Error";
    QTest::newRow("btnRun") << "btnRun" << QRect(194, 248, 181, 23) << "Look you message";
    QTest::newRow("btn(0)") << "btn(0)" << QRect(208, 288, 67, 25) << "OK";
    QTest::newRow("btn(1)") << "btn(1)" << QRect(296, 288, 67, 25) << "Cancel";
}

// The window size and title are checked in every row, so a change to the form's size fails all
// rows, not just one.
void TestFrmSetAlarm::controlsSitAtTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    EditorFixture f;
    f.openEditor(QStringLiteral("Add"));
    QCOMPARE(f.editor->windowTitle(), QStringLiteral("Events - time and message"));
    QCOMPARE(f.editor->size(), QSize(439, 321));
    auto* widget = f.editor->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    QString shown;
    // Each qobject_cast returns null for other types, so a widget of none of these types leaves
    // shown empty.
    if (auto* button = qobject_cast<QPushButton*>(widget))
        shown = button->text();
    else if (auto* label = qobject_cast<QLabel*>(widget))
        shown = label->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        shown = edit->text();
    else if (auto* frame = qobject_cast<QGroupBox*>(widget))
        shown = frame->title();
    else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // A combo is compared by all its items in order, not by its current text.
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        shown = items.join(QLatin1Char('|'));
    }
    QCOMPARE(shown, text);
}

// Add mode on an empty table: the time comes from the clock, the focus is on the time box, week
// days are shown with none picked, the style is Question, and the preview is disabled because the
// message is empty.
void TestFrmSetAlarm::addAt1407OpensWithDefaults()
{
    EditorFixture f;
    f.openEditor(QStringLiteral("Add"));
    // The list's flag is raised while the editor is open and lowered again by close() at the end
    // of this test.
    QVERIFY(f.list.bSetAlarmsVisible);
    QVERIFY(WindowOrdering::isTopMost(f.editor.get()));
    QCOMPARE(f.control<QLineEdit>("txtTime")->text(), QStringLiteral("14:07"));
    QCOMPARE(f.editor->focusWidget(), f.control<QLineEdit>("txtTime"));
    QCOMPARE(f.control<QComboBox>("cmbRDay")->currentText(), QStringLiteral("On week day"));
    auto* days = f.control<QListWidget>("lstDay");
    QStringList names;
    for (int i = 0; i < days->count(); ++i)
        names << days->item(i)->text();
    QCOMPARE(names,
             (QStringList{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}));
    QVERIFY(f.selectedDays().isEmpty());
    QCOMPARE(f.control<QComboBox>("cmbSW")->currentText(), QStringLiteral("Question"));
    QCOMPARE(f.editor->previewIconFlags, MessageIcon::Question);
    QVERIFY(!f.control<QPushButton>("btnRun")->isEnabled());
    QVERIFY(f.control<QCheckBox>("chkAktiv")->isChecked());
    // The hidden controls still hold values: chkAktiv is checked and cmbRStart is on item 1.
    QCOMPARE(f.control<QComboBox>("cmbRStart")->currentIndex(), 1);
    // Never seen.
    QVERIFY(f.control<QCheckBox>("chkAktiv")->isHidden());
    QCOMPARE(f.control<QCheckBox>("chkAktiv")->text(), QStringLiteral("Аctive"));
    QVERIFY(f.control<QComboBox>("cmbRStart")->isHidden());
    QCOMPARE(f.control<QComboBox>("cmbRStart")->itemText(0), QStringLiteral("Проиграть звуковой файл (wav)"));
    QCOMPARE(f.control<QComboBox>("cmbRStart")->itemText(1), QStringLiteral("Запустить программу"));
    QVERIFY(f.control<QPushButton>("btnSelFile")->isHidden());
    QCOMPARE(f.control<QPushButton>("btnSelFile")->text(), QStringLiteral("Просмотр..."));
    f.editor->close();
    QVERIFY(!f.list.bSetAlarmsVisible);
}

// Tab stops at enabled controls only.
void TestFrmSetAlarm::tabGoesThroughTheControlsInOrder()
{
    EditorFixture f;
    f.openEditor(QStringLiteral("Add"));
    // Key presses and focus changes need the editor to be the active window.
    QVERIFY(QTest::qWaitForWindowActive(f.editor.get()));
    f.control<QPlainTextEdit>("txtShell")
        ->setPlainText(QStringLiteral("x")); // so that the preview takes the focus
    QStringList order{f.editor->focusWidget()->objectName()};
    for (int step = 0; step < 9; ++step) {
        QTest::keyClick(f.editor->focusWidget(), Qt::Key_Tab);
        order << f.editor->focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList{"txtTime", "cmbRDay", "lstDay", "btnSelDay(0)", "btnSelDay(1)", "cmbSW",
                                 "btnRun", "btn(0)", "btn(1)", "txtShell"}));
}

// stored is an event line as it sits in settings. lines is the row count of lstDay, which is 0 for
// every-day events whose list is hidden. selected holds the expected selected rows. The week-day
// row also names a day 9, which a seven-row week list has no row for.
void TestFrmSetAlarm::editOpensWithTheEvent_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("recurrence");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QList<int>>("selected");
    QTest::newRow("1st and 31st") << "08:00Y2121,31 Rent"
                                  << "On month day" << 31 << QList<int>{0, 30};
    QTest::newRow("weekdays with 9") << "08:00Y1121,9,3 Gym"
                                     << "On week day" << 7 << QList<int>{0, 2};
    QTest::newRow("every day") << "08:00Y012 Tea"
                               << "Everyday" << 0 << QList<int>{};
}

// Every row expects the Warning style and an enabled preview, since each stored event has a
// message.
void TestFrmSetAlarm::editOpensWithTheEvent()
{
    QFETCH(QString, stored);
    QFETCH(QString, recurrence);
    QFETCH(int, lines);
    QFETCH(QList<int>, selected);
    EditorFixture f;
    f.storeAlarms({stored});
    f.openEditor(QStringLiteral("Edit"), 0);
    QCOMPARE(f.control<QLineEdit>("txtTime")->text(), QStringLiteral("08:00"));
    QCOMPARE(f.control<QComboBox>("cmbRDay")->currentText(), recurrence);
    QCOMPARE(f.control<QListWidget>("lstDay")->count(), lines);
    QCOMPARE(f.selectedDays(), selected);
    QCOMPARE(f.control<QComboBox>("cmbSW")->currentText(), QStringLiteral("Warning"));
    QVERIFY(f.control<QPushButton>("btnRun")->isEnabled());
    // A count of 0 marks the every-day case: lblFrame takes the day list's place and both
    // selection buttons are hidden.
    const bool everyDay = lines == 0;
    QCOMPARE(f.control<QLabel>("lblFrame")->isVisible(), everyDay);
    QCOMPARE(f.control<QListWidget>("lstDay")->isVisible(), !everyDay);
    QCOMPARE(f.control<QPushButton>("btnSelDay(0)")->isVisible(), !everyDay);
    QCOMPARE(f.control<QPushButton>("btnSelDay(1)")->isVisible(), !everyDay);
}

// Whether the preview is enabled follows the raw text. A single space enables it, while OK rejects
// a message of blanks only (see okChecksInOrder).
void TestFrmSetAlarm::oneCharacterEnablesThePreview()
{
    EditorFixture f;
    f.openEditor(QStringLiteral("Add"));
    auto* message = f.control<QPlainTextEdit>("txtShell");
    auto* preview = f.control<QPushButton>("btnRun");
    message->setFocus();
    QTest::keyClick(message, Qt::Key_Space);
    QVERIFY(preview->isEnabled());
    QTest::keyClick(message, Qt::Key_Backspace);
    QVERIFY(!preview->isEnabled());
}

// Changing the recurrence rebuilds lstDay for the chosen kind and drops any selection. Only
// "Everyday" hides the list.
void TestFrmSetAlarm::recurrenceSwitchesTheDayList()
{
    EditorFixture f;
    f.openEditor(QStringLiteral("Add"));
    auto* recurrence = f.control<QComboBox>("cmbRDay");
    auto* days = f.control<QListWidget>("lstDay");
    f.selectDays({1, 3});
    // Picking the recurrence already shown keeps the selection.
    recurrence->setCurrentIndex(1);
    QCOMPARE(f.selectedDays(), (QList<int>{1, 3}));

    // Month days give 31 rows whose texts start with blanks.
    recurrence->setCurrentIndex(2);
    QCOMPARE(days->count(), 31);
    QCOMPARE(days->item(0)->text(), QStringLiteral("  1"));
    QCOMPARE(days->item(30)->text(), QStringLiteral("  31"));
    QVERIFY(f.selectedDays().isEmpty());
    // Four columns of eight: the 9th stands at the top of the second column.
    QCOMPARE(days->visualItemRect(days->item(8)).top(), days->visualItemRect(days->item(0)).top());
    QVERIFY(days->visualItemRect(days->item(8)).left() > days->visualItemRect(days->item(7)).left());
    // All 31 days must fit in the viewport without scrolling: four columns of eight rows give 32
    // places.
    QVERIFY(days->viewport()->rect().contains(days->visualItemRect(days->item(30))));

    // Back to week days: seven rows again, and nothing is carried over from the month list.
    recurrence->setCurrentIndex(1);
    QCOMPARE(days->count(), 7);
    QVERIFY(f.selectedDays().isEmpty());

    // Every day empties the list and hides it together with both selection buttons, showing
    // lblFrame in their place.
    recurrence->setCurrentIndex(0);
    QCOMPARE(days->count(), 0);
    QVERIFY(f.control<QLabel>("lblFrame")->isVisible());
    QVERIFY(days->isHidden());
    QVERIFY(f.control<QPushButton>("btnSelDay(0)")->isHidden());
    QVERIFY(f.control<QPushButton>("btnSelDay(1)")->isHidden());
}

// All selects every row of the list currently shown, 7 for week days and 31 after switching to
// month days. Clear deselects them all.
void TestFrmSetAlarm::allAndClearSelectEveryLine()
{
    EditorFixture f;
    f.openEditor(QStringLiteral("Add"));
    FIND_CHILD(all, QPushButton, f.editor.get(), "btnSelDay(0)");
    FIND_CHILD(clear, QPushButton, f.editor.get(), "btnSelDay(1)");
    TRIGGER(all);
    QCOMPARE(f.selectedDays(), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    TRIGGER(clear);
    QVERIFY(f.selectedDays().isEmpty());
    f.control<QComboBox>("cmbRDay")->setCurrentIndex(2);
    TRIGGER(all);
    QCOMPARE(f.selectedDays().size(), 31);
}

// The keys are played into lstDay after its current row is set to 0 without selecting it. Space
// toggles only the current row. The expected {0, 2} shows that Down moves the current row without
// changing the selection.
void TestFrmSetAlarm::spaceTogglesOnlyTheCurrentDay_data()
{
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QList<int>>("selected");
    const int space = Qt::Key_Space;
    const int down = Qt::Key_Down;
    QTest::newRow("weekday") << 1 << QList<int>{space} << QList<int>{0};
    // The month lines start with blanks, which a search by the typed text would take for a match.
    QTest::newRow("month day") << 2 << QList<int>{space} << QList<int>{0};
    QTest::newRow("month day, down, another")
        << 2 << QList<int>{space, down, down, space} << QList<int>{0, 2};
    // Two presses of Space on the same row select it and then deselect it, so nothing ends up
    // selected.
    QTest::newRow("month day twice") << 2 << QList<int>{space, space} << QList<int>{};
}

void TestFrmSetAlarm::spaceTogglesOnlyTheCurrentDay()
{
    QFETCH(int, repeat);
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, selected);
    EditorFixture f;
    f.openEditor(QStringLiteral("Add"));
    QVERIFY(QTest::qWaitForWindowActive(f.editor.get()));
    f.control<QComboBox>("cmbRDay")->setCurrentIndex(repeat);
    auto* days = f.control<QListWidget>("lstDay");
    days->setFocus();
    // NoUpdate makes row 0 current without selecting it, so the first Space starts from an empty
    // selection.
    days->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    for (const int key : keys)
        QTest::keyClick(days, Qt::Key(key));
    QCOMPARE(f.selectedDays(), selected);
    // No key in the day list may bring up a box.
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestFrmSetAlarm::enterPressesOnlyTheFocusedButton_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("open");  // the editor is still open
    QTest::addColumn<int>("events"); // events in the table afterwards
    QTest::addColumn<int>("boxes");  // boxes shown
    // The rows selected while the editor is still open. The test starts with rows 0 and 4
    // selected, which is why most rows expect 2.
    QTest::addColumn<int>("daysChosen");
    const int enter = Qt::Key_Return;
    // OK with a valid time, two days and a message adds one event and closes the editor. Cancel
    // closes it with nothing added. All gives 7 selected rows, Clear gives 0, and the preview
    // shows one box while the editor stays open.
    QTest::newRow("OK") << "btn(0)" << enter << false << 1 << 0 << 2;
    QTest::newRow("OK, keypad Enter") << "btn(0)" << int(Qt::Key_Enter) << false << 1 << 0 << 2;
    QTest::newRow("Cancel") << "btn(1)" << enter << false << 0 << 0 << 2;
    QTest::newRow("All") << "btnSelDay(0)" << enter << true << 0 << 0 << 7;
    QTest::newRow("Clear") << "btnSelDay(1)" << enter << true << 0 << 0 << 0;
    QTest::newRow("Look you message") << "btnRun" << enter << true << 0 << 1 << 2;
    // Without a default button Enter elsewhere presses nothing.
    QTest::newRow("time box") << "txtTime" << enter << true << 0 << 0 << 2;
    QTest::newRow("recurrence") << "cmbRDay" << enter << true << 0 << 0 << 2;
    QTest::newRow("day list") << "lstDay" << enter << true << 0 << 0 << 2;
    QTest::newRow("style") << "cmbSW" << enter << true << 0 << 0 << 2;
}

void TestFrmSetAlarm::enterPressesOnlyTheFocusedButton()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, open);
    QFETCH(int, events);
    QFETCH(int, boxes);
    QFETCH(int, daysChosen);
    EditorFixture f;
    f.openEditor(QStringLiteral("Add"));
    QVERIFY(QTest::qWaitForWindowActive(f.editor.get()));
    f.selectDays({0, 4});
    f.control<QPlainTextEdit>("txtShell")->setPlainText(QStringLiteral("Stand up"));
    // Each button once had the focus, as on the way round with Tab: none of them may stay the default.
    for (const char* name : {"btnSelDay(0)", "btnSelDay(1)", "btnRun", "btn(0)", "btn(1)"}) {
        f.control<QPushButton>(name)->setFocus(Qt::TabFocusReason);
        QVERIFY(!f.control<QPushButton>(name)->isDefault());
    }
    // The focus target is found by object name and may be a button or any input.
    auto* target = f.editor->findChild<QWidget*>(focus);
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    // Only the preview row opens a box. Its answer is queued before the key press that opens it.
    if (boxes > 0)
        MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::keyClick(target, Qt::Key(key));
    // Only OK and Cancel close the editor. Enter on any other control must leave it open.
    QCOMPARE(f.editor->isVisible(), open);
    QCOMPARE(int(f.alarms.count()), events);
    QCOMPARE(MessageBox::takeShown().size(), boxes);
    // After the editor closes, the day list is no longer checked.
    if (open)
        QCOMPARE(f.selectedDays().size(), daysChosen);
}

// Style index 3 maps to the Critical icon. The text goes into the box exactly as typed, with its
// surrounding blanks and markup.
void TestFrmSetAlarm::previewShowsStyleIconAndUntrimmedText()
{
    EditorFixture f;
    f.openEditor(QStringLiteral("Add"));
    f.control<QComboBox>("cmbSW")->setCurrentIndex(3);
    f.control<QPlainTextEdit>("txtShell")->setPlainText(QStringLiteral("  <b>Stop</b> now  "));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    FIND_CHILD(preview, QPushButton, f.editor.get(), "btnRun");
    TRIGGER(preview);
    const QList<MessageBox::Request> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QStringLiteral("So, you satisfy? ;-)"));
    QCOMPARE(shown[0].text, QStringLiteral("  <b>Stop</b> now  "));
    QCOMPARE(shown[0].icon, MessageIcon::Critical);
    QCOMPARE(shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The preview only shows the box. It never adds an event.
    QVERIFY(f.alarms.table().isEmpty());
}

// A bad time is caught whenever the focus tries to leave txtTime, whether by click, Tab or wheel.
// Each try shows one box and keeps the focus in the time box. "7.05" fails, while "7:05" with a
// one-digit hour passes.
void TestFrmSetAlarm::badTimeKeepsTheFocusAndDropsTheClick()
{
    EditorFixture f;
    f.openEditor(QStringLiteral("Add"));
    QVERIFY(QTest::qWaitForWindowActive(f.editor.get()));
    auto* time = f.control<QLineEdit>("txtTime");
    time->setText(QStringLiteral("7.05"));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    auto* all = f.control<QPushButton>("btnSelDay(0)");
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(f.shownTexts(), QStringList{"Incorrect time for alarm!"});
    // One beep for the one rejected click.
    QCOMPARE(MessageBox::takeBeeps(), 1);
    QCOMPARE(f.editor->focusWidget(), time);
    QVERIFY(f.selectedDays().isEmpty()); // the click never reached "All"

    MessageBox::setNextAnswer(QMessageBox::Ok);
    // Tab meets the same check as the click. Beeps are not read here, and the next takeBeeps call
    // is not made.
    QTest::keyClick(time, Qt::Key_Tab);
    QCOMPARE(f.shownTexts(), QStringList{"Incorrect time for alarm!"});
    QCOMPARE(f.editor->focusWidget(), time);

    // A turn of the wheel over the recurrence list takes the focus there as a click would: the same
    // check, and the list does not turn.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    auto* recurrence = f.control<QComboBox>("cmbRDay");
    // Saved so the test can show that the wheel did not change the item.
    const int recurrenceBefore = recurrence->currentIndex();
    QWheelEvent wheel(QPointF(5, 5), recurrence->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // What the application does with a wheel event from the window system: the focus first, then the
    // event (QTest sends none of its own).
    recurrence->setFocus(Qt::MouseFocusReason);
    // Sent after the focus attempt was refused, so the wheel must not change the recurrence
    // either.
    QApplication::sendEvent(recurrence, &wheel);
    QCOMPARE(f.shownTexts(), QStringList{"Incorrect time for alarm!"});
    QCOMPARE(recurrence->currentIndex(), recurrenceBefore);
    QCOMPARE(f.editor->focusWidget(), time);

    // Cancel does not ask for a good time first.
    QTest::mouseClick(f.control<QPushButton>("btn(1)"), Qt::LeftButton);
    QVERIFY(MessageBox::takeShown().isEmpty());
    QVERIFY(!f.editor->isVisible());

    // Opens a new editor on the same list, replacing the closed one.
    f.openEditor(QStringLiteral("Add"));
    QVERIFY(QTest::qWaitForWindowActive(f.editor.get()));
    f.control<QLineEdit>("txtTime")->setText(QStringLiteral("7:05"));
    // With a valid time the same click reaches All, which selects all seven week days.
    QTest::mouseClick(f.control<QPushButton>("btnSelDay(0)"), Qt::LeftButton);
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(f.selectedDays().size(), 7);
}

// Every row fails at least one check. Only the first failing check, in the order time, days,
// message, is reported, with its box text, its beep count and where the focus ends. A message of
// blanks only counts as empty, does not beep, and leaves the focus on txtTime, where the test put
// it.
void TestFrmSetAlarm::okChecksInOrder_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QList<int>>("days");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QString>("focus");
    // "25:00" has an hour out of range.
    QTest::newRow("all three bad") << "25:00" << QList<int>{} << ""
                                   << "Incorrect time for alarm!" << 1 << "txtTime";
    QTest::newRow("no day, blank message") << "7:30" << QList<int>{} << "   "
                                           << "Select day for event!" << 1 << "lstDay";
    QTest::newRow("blanks only") << "7:30" << QList<int>{0} << "    "
                                 << "Enter message text!" << 0 << "txtTime";
}

// The stored event makes the table non-empty, so a rejected OK can be seen leaving the count at
// one.
void TestFrmSetAlarm::okChecksInOrder()
{
    QFETCH(QString, time);
    QFETCH(QList<int>, days);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QFETCH(int, beeps);
    QFETCH(QString, focus);
    EditorFixture f;
    f.storeAlarms({"05:00Y010 Early"});
    f.openEditor(QStringLiteral("Add"));
    QVERIFY(QTest::qWaitForWindowActive(f.editor.get()));
    f.enter(time, 1, days, message, 1);
    // btn_Click is called directly, so no focus change runs the time check first. The ending focus
    // comes from the failing check, or stays on txtTime.
    f.control<QLineEdit>("txtTime")->setFocus();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    f.editor->btn_Click(0);
    QCOMPARE(f.shownTexts(), QStringList{shown});
    QCOMPARE(MessageBox::takeBeeps(), beeps);
    QCOMPARE(f.editor->focusWidget()->objectName(), focus);
    QVERIFY(f.editor->isVisible());
    QCOMPARE(f.alarms.count(), qint16(1));
    // A rejected OK neither raises the list's change flag nor writes the remembered recurrence.
    QVERIFY(!f.list.bБылиИзменения);
    QVERIFY(f.store.value(QStringLiteral("Options"), QStringLiteral("Rd")).isEmpty());
}

// Adding 06:00 between 05:00 and 07:00 re-sorts the list by time, selects the new line at row 1
// and renumbers positions 0 to 2. The month-day recurrence is written under Options/Rd as "2" and
// shown on the list's label.
void TestFrmSetAlarm::addingPutsTheEventInTimeOrder()
{
    EditorFixture f;
    f.storeAlarms({"07:00Y010 Seven", "05:00Y010 Five"});
    f.openEditor(QStringLiteral("Add"));
    // Row 14 of the month list is day 15. The message's surrounding blanks are trimmed, so the
    // record holds "Six".
    f.enter(QStringLiteral("06:00"), 2, {14}, QStringLiteral("  Six  "), 0);
    FIND_CHILD(ok, QPushButton, f.editor.get(), "btn(0)");
    TRIGGER(ok);
    QVERIFY(!f.editor->isVisible());
    QVERIFY(!f.list.bSetAlarmsVisible);
    QVERIFY(f.list.bБылиИзменения);
    QCOMPARE(f.lines(), (QStringList{"05:00   !  Five", "06:00   !  Six", "07:00   !  Seven"}));
    QCOMPARE(f.list.lstAlarms->currentRow(), 1);
    QCOMPARE(f.positions(), (QList<qint16>{0, 1, 2}));
    QCOMPARE(f.store.value(QStringLiteral("Options"), QStringLiteral("Rd")), QStringLiteral("2"));
    FIND_CHILD(recurrence, QLabel, &f.list, "lblВремяРаботы");
    QCOMPARE(recurrence->text(), QStringLiteral("On month day"));
    AlarmRecord expected = makeAlarm(QTime(6, 0), true, u'2', {15}, 1, 0, "Six");
    expected.Position = 1;
    // As in lastDoneAfterAnEdit, an event whose time is already past when it is added carries this
    // LastDone.
    expected.LastDone = QDate(2026, 12, 14);
    QCOMPARE(f.alarms.record(1), expected);
    // Nothing reaches the events' section before the list closes.
    QCOMPARE(f.storedAlarms(), (QStringList{"07:00Y010 Seven", "05:00Y010 Five"}));
    // Closing the list writes the sorted table back to the events' section.
    f.list.close();
    QCOMPARE(f.storedAlarms(), (QStringList{"05:00Y010 Five", "06:00Y21015 Six", "07:00Y010 Seven"}));
}

// With no events the list is disabled. Adding the first event enables it and btn[1] and btn[2],
// and selects the new line.
void TestFrmSetAlarm::addingToAnEmptyTableEnablesTheList()
{
    EditorFixture f;
    f.openEditor(QStringLiteral("Add"));
    QVERIFY(!f.list.lstAlarms->isEnabled());
    f.selectDays({0, 4});
    f.control<QPlainTextEdit>("txtShell")->setPlainText(QStringLiteral("Team meeting"));
    f.control<QLineEdit>("txtTime")->setText(QStringLiteral("07:30"));
    f.editor->btn_Click(0);
    QCOMPARE(f.lines(), QStringList{"07:30   !  Team meeting"});
    QCOMPARE(f.list.lstAlarms->currentRow(), 0);
    QVERIFY(f.list.lstAlarms->isEnabled());
    QVERIFY(f.list.btn[1]->isEnabled());
    QVERIFY(f.list.btn[2]->isEnabled());
    f.list.close();
    // Rows 0 and 4 of the week list are saved as days 1 and 5.
    QCOMPARE(f.storedAlarms(), QStringList{"07:30Y1111,5 Team meeting"});
}

// Editing row 1 to an earlier time moves the event to row 0, and the selection follows the event
// rather than the row number.
void TestFrmSetAlarm::movingAnEventEarlierKeepsItSelected()
{
    EditorFixture f;
    f.storeAlarms({"06:00Y010 Six", "07:00Y010 Seven"});
    f.openEditor(QStringLiteral("Edit"), 1);
    // A one-digit hour is accepted and shown as 05:00.
    f.control<QLineEdit>("txtTime")->setText(QStringLiteral("5:00"));
    f.editor->btn_Click(0);
    QCOMPARE(f.lines(), (QStringList{"05:00   !  Seven", "06:00   !  Six"}));
    QCOMPARE(f.list.lstAlarms->currentRow(), 0);
    QCOMPARE(f.positions(), (QList<qint16>{0, 1}));
}

// Only the text changes, so the event stays on row 1. The second event loads inactive and stays
// unchecked after the edit.
void TestFrmSetAlarm::editingOnlyTheMessageKeepsTheLine()
{
    EditorFixture f;
    f.storeAlarms({"06:00Y010 Six", "07:00N010 Seven"});
    f.openEditor(QStringLiteral("Edit"), 1);
    f.control<QPlainTextEdit>("txtShell")->setPlainText(QStringLiteral("Seven o'clock"));
    f.editor->btn_Click(0);
    QCOMPARE(f.lines(), (QStringList{"06:00   !  Six", "07:00   !  Seven o'clock"}));
    QCOMPARE(f.list.lstAlarms->currentRow(), 1);
    QCOMPARE(f.list.lstAlarms->item(1)->checkState(), Qt::Unchecked);
    QVERIFY(!f.alarms.record(1).Active);
}

// newTime moves an event that was announced at 09:00. A later time makes it due again today, so
// LastDone goes back one day. The current minute, 14:07, counts as already passed, so LastDone is
// kept.
void TestFrmSetAlarm::lastDoneAfterAnEdit_data()
{
    QTest::addColumn<QString>("newTime");
    QTest::addColumn<QDate>("lastDone");
    QTest::newRow("moved to later today: due again") << "15:00" << QDate(2026, 12, 13);
    QTest::newRow("moved to this minute: tomorrow") << "14:07" << QDate(2026, 12, 14);
}

void TestFrmSetAlarm::lastDoneAfterAnEdit()
{
    QFETCH(QString, newTime);
    QFETCH(QDate, lastDone);
    EditorFixture f;
    f.storeAlarms({"09:00Y010 Announced this morning"});
    f.openEditor(QStringLiteral("Edit"), 0);
    // Loading has already marked the 09:00 event as done, because that time precedes the clock's
    // 14:07.
    QCOMPARE(f.alarms.record(0).LastDone, QDate(2026, 12, 14));
    f.control<QLineEdit>("txtTime")->setText(newTime);
    f.editor->btn_Click(0);
    QCOMPARE(f.alarms.record(0).LastDone, lastDone);
}

// Cancel after changing every field leaves the table, the list lines, the store's write count and
// the change flag as they were. Because the write count is compared, even rewriting identical
// values would fail.
void TestFrmSetAlarm::cancelChangesNothing()
{
    EditorFixture f;
    f.storeAlarms({"06:00Y1101,2 Six", "07:00Y010 Seven"});
    f.openEditor(QStringLiteral("Edit"), 0);
    const AlarmTable before = f.alarms.table();
    const QStringList lines = f.lines();
    const int writes = f.store.writeCount();
    f.enter(QStringLiteral("08:00"), 2, {3, 4}, QStringLiteral("Changed"), 3);
    FIND_CHILD(cancel, QPushButton, f.editor.get(), "btn(1)");
    TRIGGER(cancel);
    QVERIFY(!f.editor->isVisible());
    QVERIFY(!f.list.bSetAlarmsVisible);
    QCOMPARE(f.alarms.table(), before);
    QCOMPARE(f.lines(), lines);
    QCOMPARE(f.store.writeCount(), writes);
    QVERIFY(!f.list.bБылиИзменения);
}

// The first event's stored style is 5, beyond cmbSW's four items. The combo shows no item (-1),
// the preview icon is None, and OK without touching the combo keeps 5. The second event's style 4
// is replaced by index 2.
void TestFrmSetAlarm::styleWithoutAnItemIsKept()
{
    EditorFixture f;
    f.storeAlarms({"06:00Y015 Style five", "07:00Y014 Style four"});
    f.openEditor(QStringLiteral("Edit"), 0);
    QCOMPARE(f.control<QComboBox>("cmbSW")->currentIndex(), -1);
    QCOMPARE(f.editor->previewIconFlags, MessageIcon::None);
    f.editor->btn_Click(0);
    QCOMPARE(f.alarms.record(0).MsgStyle, quint8(5));

    f.openEditor(QStringLiteral("Edit"), 1);
    f.control<QComboBox>("cmbSW")->setCurrentIndex(2);
    f.editor->btn_Click(0);
    QCOMPARE(f.alarms.record(1).MsgStyle, quint8(2));
}

// OK on a week-day event keeps only the days the week list showed: day 9 is dropped, leaving {1,
// 3}, and Action stays 1.
void TestFrmSetAlarm::editingAWeekdayEventDropsDaysOutsideTheWeek()
{
    EditorFixture f;
    f.storeAlarms({"08:00Y1121,9,3 Gym"});
    f.openEditor(QStringLiteral("Edit"), 0);
    f.editor->btn_Click(0);
    QCOMPARE(f.alarms.record(0).Days, (QList<quint8>{1, 3}));
    QCOMPARE(f.alarms.record(0).Action, quint8(1));
}

// A round trip through the real settings file. The message holds quotes, semicolons, a line break,
// '=', brackets and a literal backslash followed by n, and it must come back unchanged.
void TestFrmSetAlarm::messageSurvivesTheSettingsFile()
{
    const QString message = QStringLiteral("He said \"go\";\nthen 'left', quietly; = [Alarms] \\n");
    {
        FakeTimeSource time(QDateTime(QDate(2026, 12, 14), QTime(14, 7, 30)));
        FileSettingsStore store(FileSettingsStore::defaultFileName(), time);
        ModuleAlarms alarms(store, time);
        frmAlarms list(alarms, store, time);
        list.Form_Load();
        list.show();
        list.ctlRegim->setText(QStringLiteral("Add"));
        frmSetAlarm editor(list, alarms, store, time);
        editor.Form_Load();
        // Row 2 of the week list is saved as day 3.
        editor.findChild<QListWidget*>(QStringLiteral("lstDay"))->item(2)->setSelected(true);
        editor.findChild<QPlainTextEdit*>(QStringLiteral("txtShell"))->setPlainText(message);
        editor.btn_Click(0);
        // Closing the list writes the events to the store, as in addingPutsTheEventInTimeOrder.
        list.close();
    }
    // New objects with a clock set one day later read the same default file.
    FakeTimeSource time(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    FileSettingsStore store(FileSettingsStore::defaultFileName(), time);
    ModuleAlarms alarms(store, time);
    frmAlarms list(alarms, store, time);
    list.Form_Load();
    QCOMPARE(alarms.count(), qint16(1));
    QCOMPARE(alarms.record(0).Text, message);
    QCOMPARE(alarms.record(0).Days, QList<quint8>{3});
    list.ctlRegim->setText(QStringLiteral("Edit"));
    frmSetAlarm editor(list, alarms, store, time);
    editor.Form_Load();
    // The editor must show the message exactly, line break included.
    QCOMPARE(editor.findChild<QPlainTextEdit*>(QStringLiteral("txtShell"))->toPlainText(), message);
}

// QTEST_MAIN creates the application object and runs every test slot. The .moc include supplies
// the meta-object code for the Q_OBJECT class defined in this file.
QTEST_MAIN(TestFrmSetAlarm)
#include "tst_frmsetalarm.moc"
