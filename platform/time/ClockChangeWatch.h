// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// Tells at once when the wall clock was set, or the computer woke (the kernel counts that as the same),
// and when the local time zone changed, so the digits need not wait for their next tick to show it.
// The clock's setting is heard from the kernel (a timer that a setting of the clock cancels); the zone
// by watching the folder of the zone file for that file being replaced or written.
class ClockChangeWatch : public QObject
{
    Q_OBJECT
public:
    // zoneFile: the local zone's file, /etc/localtime on a usual system.
    explicit ClockChangeWatch(const QString& zoneFile = QStringLiteral("/etc/localtime"),
                              QObject* parent = nullptr);
    ~ClockChangeWatch() override;

    // Whether the kernel's timer could be made (false in a sandbox that refuses it: then only the zone
    // is watched, and the digits follow a setting of the clock at their next tick).
    bool watchesClock() const { return m_timer >= 0; }

signals:
    void changed();

private:
    void armTimer();
    void timerReady();
    void zoneReady();

    int m_timer = -1;
    int m_zoneWatch = -1;
    QString m_zoneName;
    QSocketNotifier* m_timerNotifier = nullptr;
    QSocketNotifier* m_zoneNotifier = nullptr;
};
