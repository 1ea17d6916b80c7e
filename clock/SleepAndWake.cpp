// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/SleepAndWake.h"

#include "clock/MissedNotice.h"
#include "platform/session/DesktopNotice.h"
#include "platform/session/LoginSleep.h"
#include "platform/time/ClockChangeWatch.h"

#include <QDBusConnection>

SleepAndWake::SleepAndWake(ModuleAlarms& alarms, const SettingsStore& store, const TimeSource& time,
                           QObject* parent)
    : QObject(parent)
    , m_desktop(std::make_unique<DesktopNotice>(QDBusConnection::sessionBus()))
    , m_notice(std::make_unique<MissedNotice>(alarms, store, time, *m_desktop))
    , m_loginSleep(std::make_unique<LoginSleep>(QDBusConnection::systemBus()))
    , m_clockChanges(std::make_unique<ClockChangeWatch>())
{
    connect(m_loginSleep.get(), &LoginSleep::goingToSleep, m_notice.get(), &MissedNotice::goingToSleep);
    // The events slept through are judged before the minute pass of the waking minute runs, which may
    // wait on an announcement's box.
    connect(m_loginSleep.get(), &LoginSleep::wokeUp, this, [this] {
        m_notice->wokeUp();
        emit timeChanged();
    });
    connect(m_clockChanges.get(), &ClockChangeWatch::changed, this, &SleepAndWake::timeChanged);
}

SleepAndWake::~SleepAndWake() = default;
