// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "alarms/MissedWhileAsleep.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class DesktopNotice;
class ModuleAlarms;
class QWidget;
class SettingsStore;
class TimeSource;

// What the user is told of the events whose minute passed while the computer slept: one notification
// of the desktop listing them, or where the desktop has no notification service one box with the same
// list. Nothing of them is played, shown in their own box or caught up. [Options] MissedNotice=0
// turns the telling off; the events are handled all the same, so none of them is told later either.
class MissedNotice : public QObject
{
    Q_OBJECT
public:
    MissedNotice(ModuleAlarms& alarms, const SettingsStore& store, const TimeSource& time,
                 DesktopNotice& desktop, QObject* parent = nullptr);
    ~MissedNotice() override;

    // The computer is going to sleep: notes the instant. Of several without a waking between them, the
    // first counts (what the due pass handled between them is not told again).
    void goingToSleep();
    // The computer woke: tells the events since the instant noted, once; nothing when none was noted.
    // Returns before anything is shown.
    void wokeUp();

    static const QString Summary;
    // The list as told: "hh:mm message" a line in time order (with the day before the time when the
    // sleep spans more than one date), each message by its first line, the whole at most `maxChars`
    // characters, the events that do not fit counted in a last line "… and N more".
    static QString listText(const QList<MissedEvent>& events, qsizetype maxChars);
    // The longest a line's message grows before it is cut.
    static constexpr qsizetype kMaxLineChars = 200;

private:
    void tell(const QList<MissedEvent>& events);

    ModuleAlarms& m_alarms;
    const SettingsStore& m_store;
    const TimeSource& m_time;
    DesktopNotice& m_desktop;
    // Never shown: it owns the box, which is then modal to nothing the user works with, and lives as
    // long as this, so no box outlives its owner.
    std::unique_ptr<QWidget> m_boxOwner;
    QDateTime m_asleepAt;
};
