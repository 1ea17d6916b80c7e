// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <memory>

class ClockChangeWatch;
class DesktopNotice;
class LoginSleep;
class MissedNotice;
class ModuleAlarms;
class SettingsStore;
class TimeSource;

// Time as a laptop lives it: the computer's sleep and waking, heard from the login manager, and the
// wall clock or the zone being changed. After either the clock shows the new time at once
// (timeChanged()); after a sleep the user is told once what passed meanwhile (MissedNotice).
class SleepAndWake : public QObject
{
    Q_OBJECT
public:
    // Listens on the system bus and tells through the session bus, each where there is one.
    SleepAndWake(ModuleAlarms& alarms, const SettingsStore& store, const TimeSource& time,
                 QObject* parent = nullptr);
    ~SleepAndWake() override;

signals:
    // The wall clock jumped (a waking, a setting of the clock, another zone): the digits and the minute
    // pass should look at it now rather than at the next tick.
    void timeChanged();

private:
    std::unique_ptr<DesktopNotice> m_desktop;
    std::unique_ptr<MissedNotice> m_notice;
    std::unique_ptr<LoginSleep> m_loginSleep;
    std::unique_ptr<ClockChangeWatch> m_clockChanges;
};
