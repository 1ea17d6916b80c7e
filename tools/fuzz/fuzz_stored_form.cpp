// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the stored form: the settings file's text and the value of an event. Built and
// run by tools/fuzz.sh.
#include "alarms/StoredAlarm.h"
#include "platform/settings/SettingsText.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(int line)
{
    std::fprintf(stderr, "check failed at line %d\n", line);
    std::abort();
}

// A macro, so that a failure names its line.
#define check(holds)                                                                                         \
    if (!(holds))                                                                                            \
    fail(__LINE__)

// The input as a whole settings file.
void checkSettingsText(const QByteArray& bytes, const QString& anyText, const QDateTime& now)
{
    const SettingsText read(bytes);
    // Reading alone changes no byte.
    check(read.bytes() == bytes);
    const SettingsPairs alarms = read.sectionValues(u"Alarms");
    const SettingsPairs options = read.sectionValues(u"Options");
    for (const auto& [key, value] : alarms)
        parseStoredAlarm(value, now);

    // Saving the events as the program does gives back exactly those events and leaves the rest.
    SettingsPairs renumbered;
    for (qsizetype i = 0; i < alarms.size(); ++i)
        renumbered.append({QString::number(i), alarms[i].second});
    SettingsText saved(bytes);
    saved.replaceSection(u"Alarms", renumbered);
    const SettingsText savedAgain(saved.bytes());
    check(savedAgain.sectionValues(u"Alarms") == renumbered);
    check(savedAgain.sectionValues(u"Options") == options);

    // Any text stored as a value reads back as itself, on one line, and touches nothing else.
    SettingsText stored(bytes);
    stored.setValue(u"Options", u"Left", anyText);
    const SettingsText storedAgain(stored.bytes());
    check(storedAgain.value(u"Options", u"Left") == anyText);
    check(storedAgain.sectionValues(u"Alarms") == alarms);
    check(stored.bytes().count('\n') <= bytes.count('\n') + 4);
    check(SettingsText::decodeValue(SettingsText::encodeValue(anyText)) == anyText);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString value = QString::fromUtf8(bytes);
    const QDateTime now(QDate(2026, 12, 14), QTime(10, 0, 30));
    checkSettingsText(bytes, value, now);

    const std::optional<AlarmRecord> record = parseStoredAlarm(value, now);
    if (record) {
        // Whatever is accepted is valid, and what it is written as reads back as the same record.
        check(isValidAlarm(*record));
        check(!record->Text.startsWith(u' ') && !record->Text.endsWith(u' '));
        const QString stored = composeStoredAlarm(*record);
        const std::optional<AlarmRecord> again = parseStoredAlarm(stored, now);
        check(again.has_value());
        check(*again == *record);
        check(composeStoredAlarm(*again) == stored);
    }

    const QStringView whole(value);
    if (const std::optional<QTime> time = readStoredTime(whole.first(qMin<qsizetype>(5, whole.size()))))
        check(time->isValid() && time->second() == 0);
    if (const std::optional<quint8> day = readStoredDay(whole))
        check(*day <= 31);
    return 0;
}
