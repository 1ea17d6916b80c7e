// SPDX-License-Identifier: GPL-3.0-or-later
#include "scheduler/frmAlarms.h"

#include "alarms/AlarmCodes.h"
#include "alarms/ModuleAlarms.h"
#include "platform/settings/SettingsStore.h"
#include "platform/widgets/AccessibleNews.h"
#include "platform/widgets/AccessibleRole.h"
#include "platform/widgets/FocusReturn.h"
#include "platform/widgets/KeyStroke.h"
#include "platform/widgets/LetterKeys.h"
#include "platform/widgets/MessageBox.h"
#include "platform/widgets/OwnColours.h"
#include "platform/widgets/PlaceChild.h"
#include "platform/x11/WindowOrdering.h"
#include "scheduler/AlarmListLine.h"
#include "scheduler/DayPicture.h"
#include "scheduler/EventDetails.h"
#include "scheduler/frmSetAlarm.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

const QString frmAlarms::AddMode = QStringLiteral("Add");
const QString frmAlarms::EditMode = QStringLiteral("Edit");

namespace {

constexpr QSize kClientSize(577, 146);
constexpr Qt::KeyboardModifiers kShiftState = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
// The calendar's character cell in pixels, and the cells of the month text's longest line.
constexpr qreal kCalendarCell = 7;
constexpr int kCalendarLongestLine = 17;

// The rings are spaced for a fixed-pitch cell of 7 x 14 pixels, Courier New at 8.25 points as
// Windows draws it. At 12 pixels the monospaced fonts here have the 14-pixel line (the font's own 8.25
// points, 11 pixels, would be a line too short for the rings by the last day), but a cell of 7.2
// pixels or more: the month text's longest lines, 17 cells, then run past the box, and 26 to 31 showed
// as a lone "2" or "3". The cells are narrowed to what the box's inside holds, at most 7 pixels.
QFont calendarFont(int insideWidth)
{
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(12);
    const qreal cell = std::min(kCalendarCell, static_cast<qreal>(insideWidth) / kCalendarLongestLine);
    // The spacing is kept in 64ths of a pixel: rounded down, so that the line still fits.
    const qreal spacing = std::floor((cell - QFontMetricsF(font).horizontalAdvance(u'0')) * 64) / 64;
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

} // namespace

frmAlarms::frmAlarms(ModuleAlarms& alarms, SettingsStore& store, const TimeSource& time, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
    , m_alarms(alarms)
    , m_store(store)
    , m_time(time)
{
    setObjectName(QStringLiteral("frmAlarms"));
    setWindowTitle(QStringLiteral("Events list"));
    setFixedSize(kClientSize);

    lstAlarms = place(new QListWidget(this), "lstAlarms", {2, 2, 451, 109});
    lstAlarms->setSelectionMode(QAbstractItemView::SingleSelection);
    btn[0] = place(new QPushButton(QStringLiteral("&Add"), this), "btn(0)", {58, 116, 73, 25});
    btn[1] = place(new QPushButton(QStringLiteral("&Edit"), this), "btn(1)", {188, 116, 75, 25});
    btn[2] = place(new QPushButton(QStringLiteral("&Delete"), this), "btn(2)", {324, 116, 73, 25});
    lblВремяРаботы = place(new QLabel(this), "lblВремяРаботы", {456, 2, 117, 15});
    lblВремяРаботы->setAlignment(Qt::AlignCenter);
    picDay = place(new DayPicture(this), "picDay", {456, 24, 117, 117});
    lblDay = place(new QLabel(picDay), "lblDay", {0, 0, 117, 117});
    lblDay->setFont(calendarFont(picDay->contentsRect().width()));
    lblDay->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The calendar is a picture of the program's: its paper, text and rings keep their colours whatever
    // the user's palette or style sheet, and the rings stand out against the paper.
    OwnColours::keepStyleSheetOff(
        picDay,
        QStringLiteral("background-color: %1; border: 2px inset #808080;").arg(DayPicture::kPaper.name()));
    OwnColours::setArtworkTextColour(lblDay, DayPicture::kInk,
                                     QStringLiteral("background: transparent; border: none; padding: 0;"));
    QWidget* carriers = AccessibleRole::carrierWindow(this);
    ctlRegim = place(new QLineEdit(QStringLiteral("Text1"), carriers), "ctlRegim", {10, 116, 43, 19});
    ctlRegim->setVisible(false);
    ctlRegim->setEnabled(false);
    // Carriers of the recurrence texts, below the visible client area, out of the screen reader's sight.
    Label1 = place(new QLabel(everyDayText(), carriers), "Label1", {456, 184, 117, 15});
    Label2 = place(new QLabel(weekDaysText(), carriers), "Label2", {456, 200, 117, 15});
    Label3 = place(new QLabel(monthDaysText(), carriers), "Label3", {456, 216, 117, 15});
    for (QLabel* carrier : {Label1, Label2, Label3})
        carrier->setVisible(false);

    // What assistive tools read: the caption where the control shows one. The recurrence label is
    // left to be read by its own text, which a fixed name would hide.
    lstAlarms->setAccessibleName(QStringLiteral("List of events"));
    btn[0]->setAccessibleName(QStringLiteral("Add"));
    btn[1]->setAccessibleName(QStringLiteral("Edit"));
    btn[2]->setAccessibleName(QStringLiteral("Delete"));
    // A picture with rings on it; as a framed box Qt would offer it as a window frame.
    AccessibleRole::set(picDay, QAccessible::Graphic);
    picDay->setAccessibleName(QStringLiteral("Calendar of days"));
    lblDay->setAccessibleName(QStringLiteral("Days of the calendar"));

    // The list follows the user's colours, with a highlight that stays readable; a reader hears its
    // current line and what changes on it.
    OwnColours::makeHighlightReadable(lstAlarms);
    AccessibleNews::tellCurrentLine(lstAlarms);
    AccessibleNews::tellLineStates(lstAlarms);

    QWidget::setTabOrder(lstAlarms, btn[0]);
    QWidget::setTabOrder(btn[0], btn[1]);
    QWidget::setTabOrder(btn[1], btn[2]);
    for (QPushButton* button : btn)
        button->setAutoDefault(false);

    for (int i = 0; i < int(btn.size()); ++i)
        connect(btn[i], &QPushButton::clicked, this, [this, i] { btn_Click(i); });
    connect(lstAlarms, &QListWidget::itemChanged, this, &frmAlarms::lstAlarms_ItemCheck);
    connect(lstAlarms, &QListWidget::currentRowChanged, this, &frmAlarms::lstAlarms_Click);

    // The window sees every key before its controls do.
    installEventFilter(this);
    lstAlarms->installEventFilter(this);
    for (QPushButton* button : btn)
        button->installEventFilter(this);
}

frmAlarms::~frmAlarms() = default;

void frmAlarms::Show()
{
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
    m_keyStroke.forget();
    Form_Load();
    // Over the list once it is on the screen: it says why some events of the file are not in it. The
    // events beyond the table's room are named at each opening; a line that cannot be read once.
    QStringList reasons;
    if (const QString text = m_alarms.beyondLimitWarning(); !text.isEmpty()) {
        std::fprintf(stderr, "quorvinet: %s\n", text.toLocal8Bit().constData());
        reasons << text;
    }
    QList<UnscheduledLine> untold;
    for (const UnscheduledLine& line : m_alarms.notScheduled().unreadable) {
        const QString stored = line.key + u'=' + line.value;
        if (!m_toldUnreadable.contains(stored)) {
            m_toldUnreadable.insert(stored);
            untold.append(line);
        }
    }
    if (const QString text = m_alarms.unreadableWarning(untold); !text.isEmpty())
        reasons << text;
    if (!reasons.isEmpty()) {
        QTimer::singleShot(0, this, [this, text = reasons.join(QStringLiteral("\n\n"))] {
            MessageBox::warning(this, text);
        });
    }
    // Minimising the list takes its owner along on some window managers; whichever of the two goes,
    // both come back.
    QMetaObject::Connection ownerState;
    if (const QWidget* owner = parentWidget(); owner && owner->windowHandle()) {
        ownerState =
            connect(owner->windowHandle(), &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
                if (state == Qt::WindowMinimized)
                    QMetaObject::invokeMethod(this, &frmAlarms::restoreFromMinimised, Qt::QueuedConnection);
            });
    }
    // Out of the taskbar and the window switcher like the clock, and on the workspace the user is on.
    WindowOrdering::keepOutOfTaskbar(this);
    exec();
    disconnect(ownerState);
}

void frmAlarms::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        QMetaObject::invokeMethod(this, &frmAlarms::restoreFromMinimised, Qt::QueuedConnection);
}

// The list is modal and has no minimise button, yet a window manager may offer one all the same
// (openbox draws it on every dialog, whatever the hints say) and take the owner with it: with no
// taskbar the user would have neither the list nor the clock to click. Both come back at once.
void frmAlarms::restoreFromMinimised()
{
    if (!isVisible())
        return;
    if (QWidget* owner = parentWidget(); owner && owner->isVisible() && owner->isMinimized())
        owner->setWindowState(owner->windowState() & ~Qt::WindowMinimized);
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
    }
}

void frmAlarms::Form_Load()
{
    if (!bSetAlarmsVisible && !m_saveFailed)
        m_alarms.LoadAlarms();
    Filling = true;
    lstAlarms->clear();
    const qint16 n = m_alarms.upperBound();
    for (qint16 i = 0; i <= m_alarms.upperBound(); ++i) {
        const AlarmRecord& record = m_alarms.record(i);
        auto* item = new QListWidgetItem;
        setLineText(item, record);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(record.Active ? Qt::Checked : Qt::Unchecked);
        lstAlarms->addItem(item);
    }
    // Edit, Delete and the details all work on the current line: a filled list always has one.
    if (n >= 0)
        lstAlarms->setCurrentRow(0);
    Filling = false;
    if (n >= 0 && !bSetAlarmsVisible)
        lstAlarms_Click();
    if (n == -1)
        clearDetails();
    // Enabled again too when the list is filled, in case an earlier opening found it empty.
    const bool any = lstAlarms->count() > 0;
    lstAlarms->setEnabled(any);
    btn[1]->setEnabled(any);
    btn[2]->setEnabled(any);
    // The box's own coordinates start inside its border, where the rings are drawn.
    lblDay->setGeometry(QRect(picDay->contentsRect().topLeft(), picDay->size()));
}

void frmAlarms::setLineText(QListWidgetItem* item, const AlarmRecord& record)
{
    item->setText(alarmListLine(record));
    // A reader gets the marker in words, and the days that the calendar shows only as rings.
    item->setData(Qt::AccessibleTextRole, spokenAlarmListLine(record));
    item->setData(Qt::AccessibleDescriptionRole, recurrenceDescription(record));
}

void frmAlarms::lstAlarms_Click()
{
    if (Filling)
        return;
    const int i = lstAlarms->currentRow();
    if (i < 0 || i >= m_alarms.count()) {
        clearDetails();
        return;
    }
    const AlarmRecord& record = m_alarms.record(static_cast<qint16>(i));
    const int mode = record.repeatModeNumber();
    const QLabel* carriers[] = {Label1, Label2, Label3};
    lblВремяРаботы->setText(mode >= 0 && mode <= 2 ? carriers[mode]->text() : QString());
    picDay->setAccessibleDescription(recurrenceDescription(record));
    picDay->clearMarks();
    switch (mode) {
    case AlarmRepeat::EveryDay:
        picDay->setVisible(false);
        lblDay->clear();
        break;
    case AlarmRepeat::WeekDays:
        lblDay->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        lblDay->setText(weekCalendarText(QLocale()));
        picDay->setMarks(calendarMarks(record));
        picDay->setVisible(true);
        break;
    case AlarmRepeat::MonthDays:
        lblDay->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lblDay->setText(monthCalendarText());
        picDay->setMarks(calendarMarks(record));
        picDay->setVisible(true);
        break;
    default:
        break;
    }
}

void frmAlarms::clearDetails()
{
    lblВремяРаботы->clear();
    lblDay->clear();
    picDay->clearMarks();
    picDay->setAccessibleDescription(QString());
}

void frmAlarms::btn_Click(int index)
{
    switch (index) {
    case 0:
        if (m_alarms.count() >= MaxAlarms) {
            MessageBox::warning(this,
                                QStringLiteral("The list is full: it holds %1 events, as many as it can. "
                                               "Delete one before adding another.")
                                    .arg(QLocale(QLocale::English).toString(int(MaxAlarms))));
            return;
        }
        openEditor(AddMode);
        break;
    case 1:
        if (lstAlarms->currentRow() < 0 || lstAlarms->currentRow() >= m_alarms.count())
            return;
        openEditor(EditMode);
        break;
    case 2:
        deleteCurrent();
        break;
    default:
        break;
    }
}

void frmAlarms::openEditor(const QString& mode)
{
    ctlRegim->setText(mode);
    ctlRegim->repaint();
    FocusReturn focusBack(this);
    frmSetAlarm editor(*this, m_alarms, m_store, m_time);
    editor.Form_Load();
    editor.exec();
}

void frmAlarms::deleteCurrent()
{
    if (lstAlarms->currentRow() < 0 || lstAlarms->currentRow() >= m_alarms.count())
        return;
    MessageBox::beep();
    const QMessageBox::StandardButton answer = MessageBox::show(
        this,
        {QStringLiteral("Confirm remove!"), QStringLiteral("Are you realy will remove selected message?"),
         MessageBox::Icon::Question, QMessageBox::Ok | QMessageBox::Cancel, false, QMessageBox::Cancel});
    if (answer != QMessageBox::Ok)
        return;
    // Read after the box has closed: the clock ran meanwhile.
    int i = lstAlarms->currentRow();
    if (i < 0 || i >= m_alarms.count())
        return;
    Filling = true;
    delete lstAlarms->takeItem(i);
    Filling = false;
    if (lstAlarms->count() == 0)
        lblВремяРаботы->clear();
    if (m_alarms.count() == 1) {
        m_alarms.removeAlarm(0);
        btn[1]->setEnabled(false);
        btn[2]->setEnabled(false);
        lstAlarms->setEnabled(false);
        picDay->setVisible(false);
        bБылиИзменения = true;
        return;
    }
    m_alarms.removeAlarm(static_cast<qint16>(i));
    i = std::min(i, lstAlarms->count() - 1);
    // The box is shown before the details are drawn, so that an every-day event leaves it hidden.
    picDay->setVisible(true);
    Filling = true;
    lstAlarms->setCurrentRow(i);
    Filling = false;
    lstAlarms_Click();
    bБылиИзменения = true;
}

void frmAlarms::lstAlarms_ItemCheck(QListWidgetItem* item)
{
    if (Filling)
        return;
    // The line whose box changed, which need not be the current one.
    const int k = lstAlarms->row(item);
    if (k < 0 || k >= m_alarms.count())
        return;
    m_alarms.record(static_cast<qint16>(k)).Active = item->checkState() == Qt::Checked;
    bБылиИзменения = true;
    // The line just ticked is the one the user means: Edit and Delete act on it next, so it becomes
    // current and the details panel shows it.
    if (lstAlarms->currentRow() != k)
        lstAlarms->setCurrentRow(k);
}

void frmAlarms::Form_KeyDown(int keyCode, Qt::KeyboardModifiers shift)
{
    if (shift & kShiftState)
        return;
    switch (keyCode) {
    case Qt::Key_Delete:
    case Qt::Key_E:
        if (btn[2]->isEnabled())
            btn_Click(2);
        break;
    case Qt::Key_Insert:
    case Qt::Key_L:
        if (btn[0]->isEnabled())
            btn_Click(0);
        break;
    case Qt::Key_F2:
    case Qt::Key_B:
        if (btn[1]->isEnabled())
            btn_Click(1);
        break;
    default:
        break;
    }
    close();
}

bool frmAlarms::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift, Ctrl or Alt going down is the start of a shifted key, not an unshifted key of its own.
        if ((key->modifiers() & kShiftState) || isModifierKey(*key))
            return QDialog::eventFilter(watched, event);
        m_keyStroke.pressed(*key);
        return true;
    }
    // The key acts once it is let go, so that press and release both stay with the list (see
    // KeyStroke). It went down without Shift, Ctrl or Alt, whatever is held by now.
    if (event->type() == QEvent::KeyRelease && m_keyStroke.completes(*static_cast<QKeyEvent*>(event))) {
        Form_KeyDown(letterKey(*static_cast<QKeyEvent*>(event)), Qt::NoModifier);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmAlarms::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

void frmAlarms::Form_Unload()
{
    if (m_programEnding)
        return;
    if (saveChanges()) {
        if (!m_keptNote.isEmpty())
            MessageBox::warning(this, std::exchange(m_keptNote, QString()));
        return;
    }
    const QString where = m_store.location();
    const QString why = m_store.lastProblem();
    MessageBox::warning(this, QStringLiteral("The events could not be saved to %1%2. They are kept until the "
                                             "program ends; close the list again to try once more. If they "
                                             "still cannot be saved then, they are left in a file of their "
                                             "own in %3.")
                                  .arg(where.isEmpty() ? QStringLiteral("the settings file") : where,
                                       why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why),
                                       m_store.unsavedFolder()));
}

bool frmAlarms::saveChanges()
{
    if (!bБылиИзменения)
        return true;
    m_saveFailed = !m_alarms.SaveAlarms();
    if (const QString note = m_alarms.takeKeptNote(); !note.isEmpty()) {
        std::fprintf(stderr, "quorvinet: %s\n", note.toLocal8Bit().constData());
        m_keptNote = note;
    }
    return !m_saveFailed;
}
