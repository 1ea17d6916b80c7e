// SPDX-License-Identifier: GPL-3.0-or-later
#include "scheduler/frmSetAlarm.h"

#include "alarms/AlarmCodes.h"
#include "alarms/ModuleAlarms.h"
#include "platform/settings/SettingsStore.h"
#include "platform/time/TimeSource.h"
#include "platform/widgets/AccessibleNews.h"
#include "platform/widgets/AccessibleRole.h"
#include "platform/widgets/MessageBox.h"
#include "platform/widgets/OwnColours.h"
#include "platform/widgets/PlaceChild.h"
#include "platform/x11/WindowOrdering.h"
#include "scheduler/AlarmEntry.h"
#include "scheduler/AlarmListLine.h"
#include "scheduler/EventDetails.h"
#include "scheduler/StyleIcon.h"
#include "scheduler/TimeCheck.h"
#include "scheduler/frmAlarms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

const QString frmSetAlarm::PreviewCaption = QStringLiteral("So, you satisfy? ;-)");

namespace {

constexpr QSize kClientSize(439, 321);
// Month days stand in four columns of eight lines, in the height the seven weekday names take.
constexpr QSize kMonthDayCell(27, 13);
constexpr int kMonthDayPixels = 11;

QComboBox* dropDownList(QWidget* parent, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->addItems(items);
    // Nothing chosen until the form chooses, so that its first choice runs the click handler.
    combo->setCurrentIndex(-1);
    return combo;
}

} // namespace

frmSetAlarm::frmSetAlarm(frmAlarms& list, ModuleAlarms& alarms, SettingsStore& store, const TimeSource& time)
    : QDialog(&list, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
    , m_list(list)
    , m_alarms(alarms)
    , m_store(store)
    , m_time(time)
{
    setObjectName(QStringLiteral("frmSetAlarm"));
    setWindowTitle(QStringLiteral("Events - time and message"));
    setFixedSize(kClientSize);

    // Frames first: what is made later lies above them.
    Frame2 = place(new QGroupBox(QStringLiteral("Time"), this), "Frame2", {0, 2, 129, 195});
    frmShell = place(new QGroupBox(QStringLiteral("Message"), this), "frmShell", {130, 0, 309, 277});

    txtTime = place(new QLineEdit(this), "txtTime", {10, 18, 113, 19});
    cmbRDay = place(dropDownList(this, {everyDayText(), weekDaysText(), monthDaysText()}), "cmbRDay",
                    {7, 38, 117, 21});
    lstDay = place(new QListWidget(this), "lstDay", {7, 58, 117, 108});
    lstDay->setSelectionMode(QAbstractItemView::MultiSelection);
    lstDay->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lblFrame = place(new QLabel(QStringLiteral("Enter timer for new everyday events."), this), "lblFrame",
                     {7, 58, 117, 108});
    lblFrame->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblFrame->setWordWrap(true);
    btnSelDay[0] = place(new QPushButton(QStringLiteral("All"), this), "btnSelDay(0)", {4, 172, 57, 21});
    btnSelDay[1] = place(new QPushButton(QStringLiteral("Clear"), this), "btnSelDay(1)", {68, 172, 57, 21});

    txtShell = place(new QPlainTextEdit(this), "txtShell", {136, 16, 297, 195});
    txtShell->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtShell->setTabChangesFocus(true);
    lbbSW = place(new QLabel(QStringLiteral("Message style:"), this), "lbbSW", {138, 224, 123, 15});
    cmbSW = place(dropDownList(this, {QStringLiteral("Information"), QStringLiteral("Question"),
                                      QStringLiteral("Warning"), QStringLiteral("Error")}),
                  "cmbSW", {242, 221, 189, 21});
    btnRun = place(new QPushButton(QStringLiteral("Look you message"), this), "btnRun", {194, 248, 181, 23});
    btn[0] = place(new QPushButton(QStringLiteral("OK"), this), "btn(0)", {208, 288, 67, 25});
    btn[1] = place(new QPushButton(QStringLiteral("Cancel"), this), "btn(1)", {296, 288, 67, 25});

    // Carried from load to save, never shown, out of the screen reader's sight.
    QWidget* carriers = AccessibleRole::carrierWindow(this);
    chkAktiv = place(new QCheckBox(QStringLiteral("Аctive"), carriers), "chkAktiv", {0, 330, 90, 17});
    cmbRStart = place(dropDownList(carriers, {QStringLiteral("Проиграть звуковой файл (wav)"),
                                              QStringLiteral("Запустить программу")}),
                      "cmbRStart", {0, 350, 200, 21});
    btnSelFile =
        place(new QPushButton(QStringLiteral("Просмотр..."), carriers), "btnSelFile", {210, 350, 80, 21});
    for (QWidget* hidden : std::initializer_list<QWidget*>{chkAktiv, cmbRStart, btnSelFile})
        hidden->setVisible(false);
    // No button is the default: Enter in the time box or a list presses nothing (a time confirmed with
    // Enter would otherwise save the half-entered event, or select every day). A button with the focus
    // is pressed by Enter as by the space bar (see eventFilter). Qt's auto-default buttons would do the
    // same in a dialog that keeps no default, but a dialog makes the first of them its default when it
    // is shown and the first to take the focus its default for good, so they stay plain buttons.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);

    // What assistive tools read: the caption where the control shows one.
    Frame2->setAccessibleName(QStringLiteral("Time"));
    txtTime->setAccessibleName(QStringLiteral("Time of day, hours and minutes"));
    // Named by what they are for; their current item is their value.
    AccessibleNews::nameComboByLabel(cmbRDay, QStringLiteral("Recurrence"));
    // Readers name a drop-down list after the label that has it as its buddy, as the style list's caption
    // names that list. The window shows no caption here, so the label is there for them alone.
    lblRDay = place(new QLabel(QStringLiteral("Recurrence:"), this), "lblRDay", {0, 0, 0, 0});
    lblRDay->setVisible(false);
    lblRDay->setBuddy(cmbRDay);
    lstDay->setAccessibleName(QStringLiteral("Days"));
    lblFrame->setAccessibleName(lblFrame->text());
    btnSelDay[0]->setAccessibleName(QStringLiteral("All"));
    btnSelDay[1]->setAccessibleName(QStringLiteral("Clear"));
    frmShell->setAccessibleName(QStringLiteral("Message"));
    txtShell->setAccessibleName(QStringLiteral("Message text"));
    lbbSW->setAccessibleName(QStringLiteral("Message style:"));
    lbbSW->setBuddy(cmbSW);
    AccessibleNews::nameComboByLabel(cmbSW, QStringLiteral("Message style"));
    // The lists follow the user's colours, with a highlight that stays readable; a reader hears the
    // current day and whether it is chosen.
    for (QAbstractItemView* list :
         std::initializer_list<QAbstractItemView*>{lstDay, cmbRDay->view(), cmbSW->view()})
        OwnColours::makeHighlightReadable(list);
    AccessibleNews::tellCurrentLine(lstDay);
    AccessibleNews::tellLineStates(lstDay);
    btnRun->setAccessibleName(QStringLiteral("Look you message"));
    btn[0]->setAccessibleName(QStringLiteral("OK"));
    btn[1]->setAccessibleName(QStringLiteral("Cancel"));

    const QWidget* tabOrder[] = {txtTime, cmbRDay, lstDay, btnSelDay[0], btnSelDay[1],
                                 cmbSW,   btnRun,  btn[0], btn[1],       txtShell};
    for (size_t i = 0; i + 1 < std::size(tabOrder); ++i)
        QWidget::setTabOrder(const_cast<QWidget*>(tabOrder[i]), const_cast<QWidget*>(tabOrder[i + 1]));

    connect(cmbRDay, &QComboBox::currentIndexChanged, this, &frmSetAlarm::cmbRDay_Click);
    connect(cmbSW, &QComboBox::currentIndexChanged, this, &frmSetAlarm::cmbSW_Click);
    connect(txtShell, &QPlainTextEdit::textChanged, this, &frmSetAlarm::txtShell_Change);
    connect(btnRun, &QPushButton::clicked, this, &frmSetAlarm::btnRun_Click);
    for (int i = 0; i < 2; ++i) {
        connect(btnSelDay[i], &QPushButton::clicked, this, [this, i] { btnSelDay_Click(i); });
        connect(btn[i], &QPushButton::clicked, this, [this, i] { btn_Click(i); });
    }

    // Leaving the time box for another control runs the time check first; a rejected time keeps the
    // focus there and the other control never sees the click. Cancel is exempt: a bad time must not
    // stand in the way of throwing the entries away.
    txtTime->installEventFilter(this);
    lstDay->installEventFilter(this);
    for (QWidget* target :
         std::initializer_list<QWidget*>{cmbRDay, lstDay->viewport(), btnSelDay[0], btnSelDay[1],
                                         txtShell->viewport(), cmbSW, btnRun, btn[0], btn[1]})
        target->installEventFilter(this);
}

frmSetAlarm::~frmSetAlarm() = default;

void frmSetAlarm::Form_Load()
{
    WindowOrdering::setTopMost(this, true);
    btnRun->setEnabled(!txtShell->toPlainText().isEmpty());
    lblFrame->setGeometry(lstDay->x(), lstDay->y(), lstDay->width(),
                          btnSelDay[0]->geometry().bottom() + 1 - lstDay->y());

    const QString mode = m_list.ctlRegim->text();
    const int line = m_list.lstAlarms->currentRow();
    if (mode == frmAlarms::EditMode && line >= 0 && line < m_alarms.count()) {
        const AlarmRecord record = m_alarms.record(static_cast<qint16>(line));
        txtTime->setText(record.AlarmTime.toString(QStringLiteral("hh:mm")));
        cmbRDay->setCurrentIndex(record.repeatModeNumber());
        txtShell->setPlainText(record.Text);
        chkAktiv->setChecked(record.Active);
        cmbRStart->setCurrentIndex(AlarmAction::Message);
        m_keptStyle = record.MsgStyle;
        // Styles 4 and 5 have no item: the list then shows none and the stored style is kept.
        cmbSW->setCurrentIndex(record.MsgStyle < cmbSW->count() ? record.MsgStyle : -1);
        for (const int day : dayLinesOf(record, cmbRDay->currentIndex()))
            lstDay->item(day)->setSelected(true);
    } else {
        chkAktiv->setChecked(true);
        txtTime->setText(m_time.now().toString(QStringLiteral("hh:mm")));
        cmbRDay->setCurrentIndex(AlarmRepeat::WeekDays);
        cmbRStart->setCurrentIndex(AlarmAction::Message);
        cmbSW->setCurrentIndex(AlarmStyle::Question);
    }
    txtTime->setFocus();
    m_list.bSetAlarmsVisible = true;
}

void frmSetAlarm::cmbRDay_Click()
{
    switch (cmbRDay->currentIndex()) {
    case AlarmRepeat::EveryDay:
        lblFrame->setVisible(true);
        lstDay->setVisible(false);
        btnSelDay[0]->setVisible(false);
        btnSelDay[1]->setVisible(false);
        lstDay->clear();
        useOneColumn();
        break;
    case AlarmRepeat::WeekDays:
        // Picking the recurrence already shown keeps its selection.
        if (lstDay->count() == dayLineCount(AlarmRepeat::WeekDays))
            return;
        lblFrame->setVisible(false);
        lstDay->clear();
        useOneColumn();
        lstDay->addItems(weekdayNames(QLocale()));
        showDayList();
        break;
    case AlarmRepeat::MonthDays:
        if (lstDay->count() == dayLineCount(AlarmRepeat::MonthDays))
            return;
        lblFrame->setVisible(false);
        lstDay->clear();
        useFourColumns();
        for (int day = 1; day <= dayLineCount(AlarmRepeat::MonthDays); ++day)
            lstDay->addItem(QStringLiteral("  %1").arg(day));
        showDayList();
        break;
    default:
        break;
    }
}

void frmSetAlarm::useOneColumn()
{
    lstDay->setFlow(QListView::TopToBottom);
    lstDay->setWrapping(false);
    lstDay->setGridSize(QSize());
    lstDay->setFont(font());
}

void frmSetAlarm::useFourColumns()
{
    QFont small = font();
    small.setPixelSize(kMonthDayPixels);
    lstDay->setFont(small);
    lstDay->setFlow(QListView::TopToBottom);
    lstDay->setWrapping(true);
    lstDay->setGridSize(kMonthDayCell);
}

void frmSetAlarm::showDayList()
{
    if (!lstDay->isHidden())
        return;
    lstDay->setVisible(true);
    btnSelDay[0]->setVisible(true);
    btnSelDay[1]->setVisible(true);
}

void frmSetAlarm::btnSelDay_Click(int index)
{
    for (int line = 0; line < lstDay->count(); ++line)
        lstDay->item(line)->setSelected(index == 0);
}

void frmSetAlarm::cmbSW_Click()
{
    const int style = cmbSW->currentIndex();
    if (style >= AlarmStyle::Information && style <= AlarmStyle::Error)
        previewIconFlags = iconOfStyle(style);
}

void frmSetAlarm::txtShell_Change()
{
    btnRun->setEnabled(!txtShell->toPlainText().isEmpty());
}

void frmSetAlarm::txtTime_Validate(bool& cancel)
{
    if (readEditorTime(txtTime->text()))
        return;
    txtTime->setFocus();
    cancel = true;
    MessageBox::beep();
    MessageBox::warning(this, entryProblemText(EntryProblem::BadTime));
}

void frmSetAlarm::btnRun_Click()
{
    MessageBox::show(this, {PreviewCaption, txtShell->toPlainText(), previewIconFlags, QMessageBox::Ok});
}

AlarmEntry frmSetAlarm::currentEntry() const
{
    AlarmEntry entry;
    entry.time = txtTime->text();
    entry.repeatIndex = cmbRDay->currentIndex();
    for (int line = 0; line < lstDay->count(); ++line) {
        if (lstDay->item(line)->isSelected())
            entry.selectedLines.append(line);
    }
    entry.message = txtShell->toPlainText();
    entry.styleIndex = cmbSW->currentIndex();
    entry.keptStyle = m_keptStyle;
    entry.active = chkAktiv->isChecked();
    return entry;
}

void frmSetAlarm::btn_Click(int index)
{
    if (index != 0) {
        reject();
        return;
    }
    bool cancel = false;
    txtTime_Validate(cancel);
    if (cancel) {
        txtTime->setFocus();
        return;
    }
    const AlarmEntry entry = currentEntry();
    const EntryProblem problem = checkAlarmEntry(entry);
    if (problem == EntryProblem::NoDay) {
        lstDay->setFocus();
        MessageBox::beep();
        MessageBox::warning(this, entryProblemText(problem));
        return;
    }
    if (problem == EntryProblem::NoText) {
        MessageBox::warning(this, entryProblemText(problem));
        return;
    }
    if (m_list.ctlRegim->text() == frmAlarms::AddMode && m_alarms.count() >= MaxAlarms) {
        MessageBox::warning(this, QStringLiteral("The list is full: nothing was added."));
        return;
    }
    m_list.bБылиИзменения = true;
    storeRecord();
    m_list.lstAlarms_Click();
    accept();
}

void frmSetAlarm::storeRecord()
{
    AlarmRecord record = recordFromEntry(currentEntry(), m_time.now());
    m_store.setValue(QStringLiteral("Options"), QStringLiteral("Rd"),
                     QString::number(cmbRDay->currentIndex()));

    QListWidget* list = m_list.lstAlarms;
    const QString mode = m_list.ctlRegim->text();
    if (mode == frmAlarms::EditMode) {
        const int i = list->currentRow();
        if (i < 0 || i >= m_alarms.count())
            return;
        AlarmRecord& old = m_alarms.record(static_cast<qint16>(i));
        const bool timeChanged = record.AlarmTime != old.AlarmTime;
        record.Position = old.Position;
        record.storedAs = old.storedAs;
        old = record;
        frmAlarms::setLineText(list->item(i), record);
        list->item(i)->setCheckState(record.Active ? Qt::Checked : Qt::Unchecked);
        if (timeChanged) {
            qint16 tag = record.Position;
            m_alarms.SortAlarms(tag);
            m_list.Form_Load();
            list->setCurrentRow(tag);
        }
    } else if (mode == frmAlarms::AddMode) {
        qint16 n = m_alarms.append(record);
        if (n < 0)
            return;
        m_alarms.SortAlarms(n);
        m_list.Form_Load();
        list->setCurrentRow(n);
        if (!list->isEnabled()) {
            list->setEnabled(true);
            m_list.btn[1]->setEnabled(true);
            m_list.btn[2]->setEnabled(true);
        }
    }
}

void frmSetAlarm::done(int result)
{
    m_list.bSetAlarmsVisible = false;
    QDialog::done(result);
}

void frmSetAlarm::showEvent(QShowEvent* event)
{
    WindowOrdering::keepOutOfTaskbar(this);
    QDialog::showEvent(event);
}

bool frmSetAlarm::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        auto* button = qobject_cast<QPushButton*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            button->click();
            return true;
        }
    }
    if (watched == lstDay && type == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        // Space toggles the current day alone. The list's own Space would also search for a line
        // starting with the typed blank, and every month day starts with blanks, so the next day
        // would be chosen too.
        if (QListWidgetItem* day = lstDay->currentItem())
            day->setSelected(!day->isSelected());
        return true;
    }
    if (watched == txtTime) {
        if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                bool cancel = false;
                txtTime_Validate(cancel);
                return cancel;
            }
        } else if (type == QEvent::FocusOut) {
            // A press moves the focus before any handler of the pressed control sees it; the press
            // itself is checked when it arrives.
            m_timeLeftByMouse = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
        }
        return QDialog::eventFilter(watched, event);
    }
    // A turn of the wheel over a list takes the focus as a press does, and would turn the list.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::Wheel) {
        const bool check = std::exchange(m_timeLeftByMouse, false) && watched != btn[1];
        if (check) {
            bool cancel = false;
            txtTime_Validate(cancel);
            if (cancel)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
