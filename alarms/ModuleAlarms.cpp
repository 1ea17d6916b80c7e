// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/ModuleAlarms.h"

#include "alarms/SortAlarms.h"
#include "alarms/StoredAlarm.h"
#include "platform/settings/SettingsStore.h"
#include "platform/time/TimeSource.h"

#include <QLocale>

#include <utility>

const QString ModuleAlarms::Section = QStringLiteral("Alarms");

namespace {

// A message of megabytes is named by its start: enough to find the line.
constexpr qsizetype kMaxValueShown = 60;
// A box names this many lines at most, and counts the rest.
constexpr qsizetype kMaxLinesNamed = 10;

// The value is cut before it is escaped: a value of 100 characters shows its first 60, each line
// break written as \n so the entry stays on one line, then "...".
QString shortLine(const QString& key, const QString& value)
{
    QString shown = value.left(kMaxValueShown);
    shown.replace(u'\n', QStringLiteral("\\n"));
    if (value.size() > kMaxValueShown)
        shown += QStringLiteral("...");
    return key + u'=' + shown;
}

} // namespace

// Only references are kept, so the store and the clock must outlive this object.
ModuleAlarms::ModuleAlarms(SettingsStore& store, const TimeSource& clock)
    : m_store(store)
    , m_clock(clock)
{}

void ModuleAlarms::LoadAlarms()
{
    // Everything from an earlier load goes, so the skipped lines, counts and deletions describe
    // this section alone.
    m_table.clear();
    m_skipped.clear();
    m_notScheduled = {};
    m_deleted.clear();
    // Read once, so every record's LastDone is judged at the same instant.
    const QDateTime now = m_clock.now();
    // One value at a time: a file of large messages is never held as text twice.
    m_store.visitSection(Section, [&](const QString& key, const QString& value) { admit(key, value, now); });
    // The tag's result is not used; the sort still renumbers every Position to its index.
    qint16 tag = 0;
    SortAlarms(tag);
}

void ModuleAlarms::admit(const QString& key, const QString& value, const QDateTime& now)
{
    QString problem;
    std::optional<AlarmRecord> record = parseStoredAlarm(value, now, &problem);
    // A valid event past MaxAlarms is counted but not listed as unreadable; either way it joins
    // m_skipped, which SaveAlarms writes back unchanged after the table.
    if (record && m_table.size() >= MaxAlarms) {
        ++m_notScheduled.beyondLimit;
        record.reset();
    } else if (!record) {
        m_notScheduled.unreadable.append({key, value, problem});
    }
    if (!record) {
        m_skipped.append({key, value});
        return;
    }
    // Position is the load order until the sort renumbers it; storedAs keeps the exact pair read,
    // so a save can match the line.
    record->Position = static_cast<qint16>(m_table.size());
    record->storedAs = ReadPair::of(key, value);
    m_table.append(std::move(*record));
}

void ModuleAlarms::SortAlarms(qint16& tag)
{
    sortAlarmTable(m_table, tag);
}

SettingsPairs ModuleAlarms::storedPairs() const
{
    // Keys are renumbered from 0 by the growing count: two records and one skipped line become
    // "0", "1", "2", and the skipped line loses its old key.
    SettingsPairs pairs;
    pairs.reserve(m_table.size() + m_skipped.size());
    for (const AlarmRecord& record : m_table)
        pairs.append({QString::number(pairs.size()), composeStoredAlarm(record)});
    for (const SettingsPair& skipped : m_skipped)
        pairs.append({QString::number(pairs.size()), skipped.second});
    return pairs;
}

SectionHistory ModuleAlarms::history() const
{
    SectionHistory history;
    history.readAs.reserve(m_table.size() + m_skipped.size());
    // Entries follow the order in which storedPairs and SaveAlarms write keys; a record made since
    // the load adds an empty entry.
    for (const AlarmRecord& record : m_table)
        history.readAs.append(record.storedAs);
    for (const auto& [key, value] : m_skipped)
        history.readAs.append(ReadPair::of(key, value));
    history.deleted = m_deleted;
    // The table, the skipped lines and the deleted ones are all that was read: anything else in the
    // section was typed or written since, and is the user's too.
    history.keepUnread = true;
    return history;
}

bool ModuleAlarms::SaveAlarms()
{
    // Each value is made when the store needs it, so that a table of large messages is not held twice.
    SectionPairs pairs;
    // Only the keys are made now; the lambda composes each value on request from the table and the
    // skipped lines, which must not change while the store writes.
    const qsizetype count = m_table.size() + m_skipped.size();
    for (qsizetype i = 0; i < count; ++i)
        pairs.keys.append(QString::number(i));
    pairs.value = [this](qsizetype i) {
        return i < m_table.size() ? composeStoredAlarm(m_table[i]) : m_skipped[i - m_table.size()].second;
    };
    // On failure nothing here has changed yet, so storedAs, m_deleted and m_skipped still describe
    // the file, and a retry builds the same history.
    if (!m_store.rewriteSection(Section, pairs, history()))
        return false;
    // The section now holds what was written: a later save starts from that.
    for (qsizetype i = 0; i < m_table.size(); ++i)
        m_table[i].storedAs = ReadPair::of(pairs.keys[i], composeStoredAlarm(m_table[i]));
    // Skipped lines keep their values but now live under the keys just written after the table's.
    for (qsizetype i = 0; i < m_skipped.size(); ++i)
        m_skipped[i].first = pairs.keys[m_table.size() + i];
    m_deleted.clear();
    // Lines the store kept that this module had not read go through admit like loaded ones, so an
    // unreadable one is added to notScheduled.
    const SettingsPairs kept = m_store.keptUnread();
    if (kept.isEmpty())
        return true;
    const QDateTime now = m_clock.now();
    for (const auto& [key, value] : kept)
        admit(key, value, now);
    qint16 tag = 0;
    SortAlarms(tag);

    // The English locale formats counts the same whatever the system's locale.
    const QLocale english(QLocale::English);
    const QString where = m_store.location();
    QStringList lines;
    // At most ten lines are named: thirteen kept lines give ten entries and "and 3 more".
    for (qsizetype i = 0; i < kept.size() && i < kMaxLinesNamed; ++i)
        lines << shortLine(kept[i].first, kept[i].second);
    if (kept.size() > kMaxLinesNamed)
        lines << QStringLiteral("and %1 more").arg(english.toString(kept.size() - kMaxLinesNamed));
    const bool one = kept.size() == 1;
    m_keptNote =
        QStringLiteral("%1 %2 of [%3] in %4 changed after the events list had read the section (by hand "
                       "or by another program). %5 kept as %6, after the list's own events:\n%7")
            .arg(english.toString(kept.size()), one ? QStringLiteral("line") : QStringLiteral("lines"),
                 Section, where.isEmpty() ? QStringLiteral("the settings file") : where,
                 one ? QStringLiteral("It is") : QStringLiteral("They are"),
                 one ? QStringLiteral("it was") : QStringLiteral("they were"), lines.join(u'\n'));
    return true;
}

QString ModuleAlarms::takeKeptNote()
{
    // Returns the note and leaves it empty, so each note is handed out once.
    return std::exchange(m_keptNote, QString());
}

QString ModuleAlarms::keepUnsavedAlarms(QString& problem)
{
    // Here the whole section is composed in memory at once, unlike in SaveAlarms.
    return m_store.keepUnsaved(Section, storedPairs(), history(), problem);
}

QString ModuleAlarms::unreadableWarning(const QList<UnscheduledLine>& lines) const
{
    if (lines.isEmpty())
        return {};
    const QLocale english(QLocale::English);
    const QString where = m_store.location();
    QStringList named;
    for (qsizetype i = 0; i < lines.size() && i < kMaxLinesNamed; ++i)
        named << QStringLiteral("%1: %2").arg(shortLine(lines[i].key, lines[i].value), lines[i].problem);
    if (lines.size() > kMaxLinesNamed)
        named << QStringLiteral("and %1 more").arg(english.toString(lines.size() - kMaxLinesNamed));
    return QStringLiteral(
               "%1 %2 of [%3] in %4 cannot be read as an event, so the clock does not schedule %5. "
               "%6 kept in the file as written; mend %7 and %8 will count:\n%9")
        .arg(english.toString(lines.size()),
             lines.size() == 1 ? QStringLiteral("line") : QStringLiteral("lines"), Section,
             where.isEmpty() ? QStringLiteral("the settings file") : where,
             lines.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"),
             lines.size() == 1 ? QStringLiteral("It is") : QStringLiteral("They are"),
             lines.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"),
             lines.size() == 1 ? QStringLiteral("it") : QStringLiteral("they"), named.join(u'\n'));
}

QString ModuleAlarms::beyondLimitWarning() const
{
    const qsizetype beyond = m_notScheduled.beyondLimit;
    if (beyond == 0)
        return {};
    const QLocale english(QLocale::English);
    const QString where = m_store.location();
    return QStringLiteral("%1 %2 kept in %3 but not scheduled: the clock holds at most %4 events. Delete "
                          "events you no longer need to make room for them.")
        .arg(english.toString(beyond),
             beyond == 1 ? QStringLiteral("event is") : QStringLiteral("events are"),
             where.isEmpty() ? QStringLiteral("the settings file") : where, english.toString(int(MaxAlarms)));
}

QList<Announcement> ModuleAlarms::duePass()
{
    return duePassAt(m_table, m_clock.now());
}

qint16 ModuleAlarms::append(AlarmRecord record)
{
    // Unlike admit, this refuses a record when the table is full; the table is not sorted here.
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
    // Only a record read from the store has a pair to forget; one made since leaves nothing in
    // m_deleted.
    if (m_table[index].storedAs)
        m_deleted.append(*m_table[index].storedAs);
    m_table.removeAt(index);
    // Later records shift down by one: removing index 1 of four records leaves Positions 0, 1, 2.
    for (qsizetype i = 0; i < m_table.size(); ++i)
        m_table[i].Position = static_cast<qint16>(i);
    return true;
}
