// libFuzzer target for the stored form of an event. Built and run by tools/fuzz_stored_form.sh.
#include "alarms/StoredAlarm.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QDateTime now(QDate(2026, 12, 14), QTime(10, 0, 30));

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
