// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "alarms/AlarmTable.h"
#include "alarms/DuePass.h"
#include "platform/settings/SettingsStore.h"

#include <QList>
#include <QString>
#include <QStringList>

class TimeSource;

// A stored line of the section that the table does not hold: it stays in the store as written.
struct UnscheduledLine
{
    QString key;
    QString value;
    // Why it is no event, in words for the user.
    QString problem;
};

// What of the section the last load (and the saves since) could not schedule.
struct NotScheduled
{
    // Lines that cannot be read as an event, in the store's order.
    QList<UnscheduledLine> unreadable;
    // Valid events that did not fit into the table (MaxAlarms).
    qsizetype beyondLimit = 0;
};

// Owner of the program's one alarm table: loads it from section "Alarms" of the settings store,
// keeps it in time order and writes it back. The windows change records through table() and record(),
// add them with append() and remove them with removeAlarm().
class ModuleAlarms
{
public:
    ModuleAlarms(SettingsStore& store, const TimeSource& clock);

    // Replaces the table by the valid values of section "Alarms", each with its LastDone by the rule
    // at the current time, and sorts it. Invalid values are skipped; at most MaxAlarms are kept.
    // What is skipped is remembered for SaveAlarms, and why in notScheduled().
    void LoadAlarms();
    // Sorts the table; see sortAlarmTable for the order and the meaning of the tag.
    void SortAlarms(qint16& tag);
    // Writes the whole table as section "Alarms" (keys "0", "1", ... in table order) in one atomic
    // replacement; false when the store could not write it, in which case the old section remains.
    // The values the last load skipped follow the table's, unchanged: a line typed by hand with a
    // slip in it is an event the user still means to have, and stays in the file to be mended. Lines
    // put into the section since the load (by hand, or by another program) are kept after those, and
    // join the table; takeKeptNote() then says so.
    bool SaveAlarms();
    // What the user is to be told, once, of the lines the last saves kept that the table had not read;
    // the empty text when there were none. Cleared by the call.
    QString takeKeptNote();
    // When SaveAlarms has failed and the program is about to end: leaves the section it would have
    // written in a file of its own (see SettingsStore::keepUnsaved). Returns that file's name, or the
    // empty text with `problem` set.
    QString keepUnsavedAlarms(QString& problem);
    // The list's changes could not be saved and the program ends, perhaps with the session, so no box
    // can wait for an answer: the events go to a file of their own (keepUnsavedAlarms), and standard
    // error says why and where, or, with nowhere to keep them, lists them to be copied.
    void rescueUnsavedAlarms();
    // The section as SaveAlarms writes it.
    SettingsPairs storedPairs() const;

    // The LastDone rule at the current time, for a record the editor puts into the table.
    QDate lastDoneFor(const QTime& alarmTime) const;
    // The due pass at the current time, read once; see duePassAt.
    QList<Announcement> duePass();

    AlarmTable& table() { return m_table; }
    const AlarmTable& table() const { return m_table; }
    qint16 count() const { return static_cast<qint16>(m_table.size()); }
    // The lines of the section that are kept in the store but never shown or announced.
    const NotScheduled& notScheduled() const { return m_notScheduled; }
    // What to tell the user about the events that did not fit; the empty text when every event fitted.
    QString beyondLimitWarning() const;
    // What to tell the user about the given unreadable lines: which line and why, and that it stays in
    // the file as written; the empty text for none.
    QString unreadableWarning(const QList<UnscheduledLine>& lines) const;
    // The index of the last record, -1 when the table is empty.
    qint16 upperBound() const { return static_cast<qint16>(m_table.size() - 1); }
    AlarmRecord& record(qint16 index) { return m_table[index]; }
    const AlarmRecord& record(qint16 index) const { return m_table[index]; }

    // Appends a record with Position set to its new index and returns that index; -1 (nothing
    // appended) when the table already holds MaxAlarms records.
    qint16 append(AlarmRecord record);
    // Removes a record and renumbers every Position to its index, so each tag names one record; the
    // next save takes the comment lines written above its stored line with it. False when the index
    // is out of range.
    bool removeAlarm(qint16 index);

    static const QString Section;

private:
    SettingsStore& m_store;
    const TimeSource& m_clock;
    AlarmTable m_table;
    // Pairs of the last load that are no event the table can hold, in the store's order.
    SettingsPairs m_skipped;
    NotScheduled m_notScheduled;
    // Pairs of removed events, since the last load or save: their comments in the file go too.
    QList<ReadPair> m_deleted;
    QString m_keptNote;

    // Puts a stored pair into the table, or among the skipped ones when it is no event or finds no room.
    void admit(const QString& key, const QString& value, const QDateTime& now);
    SectionHistory history() const;
};
