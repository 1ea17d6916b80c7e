// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/ModuleAlarms.h"

#include "alarms/SortAlarms.h"
#include "alarms/StoredAlarm.h"
#include "platform/settings/SettingsStore.h"
#include "platform/time/TimeSource.h"

#include <QLocale>

const QString ModuleAlarms::Section = QStringLiteral("Alarms");

ModuleAlarms::ModuleAlarms(SettingsStore& store, const TimeSource& clock)
    : m_store(store)
    , m_clock(clock)
{}

void ModuleAlarms::LoadAlarms()
{
    m_table.clear();
    m_skipped.clear();
    m_beyondLimit = 0;
    m_deleted.clear();
    const QDateTime now = m_clock.now();
    const SettingsPairs pairs = m_store.sectionValues(Section);
    for (const auto& [key, value] : pairs) {
        std::optional<AlarmRecord> record = parseStoredAlarm(value, now);
        if (record && m_table.size() >= MaxAlarms) {
            ++m_beyondLimit;
            record.reset();
        }
        if (!record) {
            m_skipped.append({key, value});
            continue;
        }
        record->Position = static_cast<qint16>(m_table.size());
        record->storedAs = {key, value};
        m_table.append(std::move(*record));
    }
    qint16 tag = 0;
    SortAlarms(tag);
}

void ModuleAlarms::SortAlarms(qint16& tag)
{
    sortAlarmTable(m_table, tag);
}

SettingsPairs ModuleAlarms::storedPairs() const
{
    SettingsPairs pairs;
    pairs.reserve(m_table.size() + m_skipped.size());
    for (const AlarmRecord& record : m_table)
        pairs.append({QString::number(pairs.size()), composeStoredAlarm(record)});
    for (const SettingsPair& skipped : m_skipped)
        pairs.append({QString::number(pairs.size()), skipped.second});
    return pairs;
}

bool ModuleAlarms::SaveAlarms()
{
    const SettingsPairs pairs = storedPairs();
    SectionHistory history;
    history.readAs.reserve(pairs.size());
    for (const AlarmRecord& record : m_table)
        history.readAs.append(record.storedAs);
    for (const SettingsPair& skipped : m_skipped)
        history.readAs.append(skipped);
    history.deleted = m_deleted;
    if (!m_store.rewriteSection(Section, pairs, history))
        return false;
    // The section now holds what was written: a later save starts from that.
    for (qsizetype i = 0; i < m_table.size(); ++i)
        m_table[i].storedAs = pairs[i];
    for (qsizetype i = 0; i < m_skipped.size(); ++i)
        m_skipped[i] = pairs[m_table.size() + i];
    m_deleted.clear();
    return true;
}

QString ModuleAlarms::keepUnsavedAlarms(QString& problem)
{
    return m_store.keepUnsaved(Section, storedPairs(), problem);
}

QString ModuleAlarms::beyondLimitWarning() const
{
    if (m_beyondLimit == 0)
        return {};
    const QLocale english(QLocale::English);
    const QString where = m_store.location();
    return QStringLiteral("%1 %2 kept in %3 but not scheduled: the clock holds at most %4 events. Delete "
                          "events you no longer need to make room for them.")
        .arg(english.toString(m_beyondLimit),
             m_beyondLimit == 1 ? QStringLiteral("event is") : QStringLiteral("events are"),
             where.isEmpty() ? QStringLiteral("the settings file") : where, english.toString(int(MaxAlarms)));
}

QList<Announcement> ModuleAlarms::duePass()
{
    return duePassAt(m_table, m_clock.now());
}

qint16 ModuleAlarms::append(AlarmRecord record)
{
    if (m_table.size() >= MaxAlarms)
        return -1;
    const auto index = static_cast<qint16>(m_table.size());
    record.Position = index;
    m_table.append(std::move(record));
    return index;
}

bool ModuleAlarms::removeAlarm(qint16 index)
{
    if (index < 0 || index >= m_table.size())
        return false;
    if (m_table[index].storedAs)
        m_deleted.append(*m_table[index].storedAs);
    m_table.removeAt(index);
    for (qsizetype i = 0; i < m_table.size(); ++i)
        m_table[i].Position = static_cast<qint16>(i);
    return true;
}
