// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeTimeSource.h"
#include "MemorySettingsStore.h"
#include "WidgetTest.h"
#include "alarms/ModuleAlarms.h"
#include "platform/widgets/MessageBox.h"
#include "scheduler/frmAlarms.h"
#include "scheduler/frmSetAlarm.h"

#include <QListWidget>
#include <QStringList>

// The list window over a store in memory, at 14:07:30 on Monday 14 December 2026.
struct SchedulerFixture
{
    MemorySettingsStore store;
    FakeTimeSource time{QDateTime(QDate(2026, 12, 14), QTime(14, 7, 30))};
    ModuleAlarms alarms{store, time};
    frmAlarms list{alarms, store, time};

    void storeAlarms(const QStringList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            store.setValue(ModuleAlarms::Section, QString::number(i), values[i]);
    }

    QStringList storedAlarms() const
    {
        QStringList values;
        for (const auto& [key, value] : store.sectionValues(ModuleAlarms::Section))
            values << value;
        return values;
    }

    // Opens the list as the clock's menu does, without waiting in its modal loop.
    void open()
    {
        list.Form_Load();
        list.show();
    }

    QStringList lines() const
    {
        QStringList texts;
        for (int i = 0; i < list.lstAlarms->count(); ++i)
            texts << list.lstAlarms->item(i)->text();
        return texts;
    }

    QList<qint16> positions() const
    {
        QList<qint16> tags;
        for (const AlarmRecord& record : alarms.table())
            tags << record.Position;
        return tags;
    }
};
