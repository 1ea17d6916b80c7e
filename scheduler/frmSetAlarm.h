// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/MessageIcon.h"

#include <QDialog>

#include <array>

class frmAlarms;
class ModuleAlarms;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class SettingsStore;
class TimeSource;
struct AlarmEntry;

// The editor of one event, opened by the list window in the mode its ctlRegim holds ("Add" or
// "Edit" of the list's current line). "OK" checks the entries, puts the event into the table in time
// order, brings the list up to date and marks it changed; the settings store is written by the list
// when it closes, except for the last recurrence chosen ("Rd" in "Options").
class frmSetAlarm : public QDialog
{
    Q_OBJECT
public:
    frmSetAlarm(frmAlarms& list, ModuleAlarms& alarms, SettingsStore& store, const TimeSource& time);
    ~frmSetAlarm() override;

    void Form_Load();
    void cmbRDay_Click();
    void btnSelDay_Click(int index);
    void cmbSW_Click();
    void txtShell_Change();
    // The time check; sets cancel, moves the focus back, beeps and says so when the time is bad.
    void txtTime_Validate(bool& cancel);
    void btnRun_Click();
    // 0 "OK", anything else "Cancel".
    void btn_Click(int index);

    // The icon of the preview, from the chosen style; none until a style is chosen.
    MessageIcon previewIconFlags = MessageIcon::None;

    static const QString PreviewCaption;

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmAlarms& m_list;
    ModuleAlarms& m_alarms;
    SettingsStore& m_store;
    const TimeSource& m_time;
    // The style of the edited event, kept when the style list shows none of its items.
    quint8 m_keptStyle = 1;
    // The time box has just lost the focus to a mouse press, which is to be checked before it acts.
    bool m_timeLeftByMouse = false;

    QGroupBox* Frame2 = nullptr;
    QLineEdit* txtTime = nullptr;
    QComboBox* cmbRDay = nullptr;
    QLabel* lblRDay = nullptr;
    QListWidget* lstDay = nullptr;
    QLabel* lblFrame = nullptr;
    std::array<QPushButton*, 2> btnSelDay{};
    QGroupBox* frmShell = nullptr;
    QPlainTextEdit* txtShell = nullptr;
    QLabel* lbbSW = nullptr;
    QComboBox* cmbSW = nullptr;
    QPushButton* btnRun = nullptr;
    std::array<QPushButton*, 2> btn{};
    QCheckBox* chkAktiv = nullptr;
    QComboBox* cmbRStart = nullptr;
    QPushButton* btnSelFile = nullptr;

    AlarmEntry currentEntry() const;
    void storeRecord();
    void useOneColumn();
    void useFourColumns();
    void showDayList();
};
