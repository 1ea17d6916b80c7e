// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/KeyStroke.h"

#include <QDialog>
#include <QSet>

#include <array>

struct AlarmRecord;
class DayPicture;
class ModuleAlarms;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class SettingsStore;
class TimeSource;

// The list of events: one line per event in time order with its on/off check box, the buttons to
// add, edit and delete, and on the right the details panel of the current event. It works on the
// program's one alarm table and writes it back to the settings store when it closes after a change.
class frmAlarms : public QDialog
{
    Q_OBJECT
public:
    frmAlarms(ModuleAlarms& alarms, SettingsStore& store, const TimeSource& time, QWidget* owner = nullptr);
    ~frmAlarms() override;

    // Opens the window modally, centred on the screen, starting from the stored events; returns when
    // it is closed.
    void Show();

    // Fills the list from the table; reloads the table from the settings store first unless the
    // editor is open.
    void Form_Load();
    // Shows the recurrence and the calendar of the current line.
    void lstAlarms_Click();
    void btn_Click(int index);
    // Every key without Shift, Ctrl or Alt closes the window, after the action of its six keys.
    void Form_KeyDown(int keyCode, Qt::KeyboardModifiers shift);

    // Writes the table when it holds changes not yet stored; false when that write failed, which it
    // leaves to its caller to tell: run by the program before it ends, which tells the user itself.
    // Lines it kept that others wrote meanwhile it names on standard error at once, and in a box when
    // the list closes.
    bool saveChanges();
    // The program ends: from now on the window's closing neither writes nor asks anything.
    void endWithProgram() { m_programEnding = true; }

    // Gives a line of the list the text of the event, and what a screen reader says of it.
    static void setLineText(QListWidgetItem* item, const AlarmRecord& record);

    // Shared with the editor.
    QLineEdit* ctlRegim = nullptr;
    QListWidget* lstAlarms = nullptr;
    std::array<QPushButton*, 3> btn{};
    bool bSetAlarmsVisible = false;
    bool bБылиИзменения = false;

    // The editor's mode texts.
    static const QString AddMode;
    static const QString EditMode;

protected:
    void done(int result) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ModuleAlarms& m_alarms;
    SettingsStore& m_store;
    const TimeSource& m_time;

    QLabel* lblВремяРаботы = nullptr;
    DayPicture* picDay = nullptr;
    QLabel* lblDay = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    bool Filling = false;
    // The last write failed: the table in memory holds the only copy of the changes, so the next
    // opening shows it instead of reloading the store.
    bool m_saveFailed = false;
    bool m_programEnding = false;
    // The unshifted key that went down in the list, which acts when it comes up.
    KeyStroke m_keyStroke;
    // What the last save kept of others' lines, for the box the closing list shows.
    QString m_keptNote;
    // The unreadable lines already named in this window ("key=value"): each is told once a run.
    QSet<QString> m_toldUnreadable;

    void lstAlarms_ItemCheck(QListWidgetItem* item);
    void Form_Unload();
    void openEditor(const QString& mode);
    void deleteCurrent();
    void clearDetails();
    void restoreFromMinimised();
};
