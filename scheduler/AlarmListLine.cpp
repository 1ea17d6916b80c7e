#include "scheduler/AlarmListLine.h"

#include "alarms/AlarmCodes.h"

QString actionMarker(quint8 action)
{
    switch (action) {
    case AlarmAction::Note:
        return QStringLiteral("$");
    case AlarmAction::Message:
        return QStringLiteral(" !");
    case AlarmAction::Restart:
        return QStringLiteral("    Перезагрузить компьютер");
    case AlarmAction::ShutDown:
        return QStringLiteral("    Выключить компьютер");
    default:
        return {};
    }
}

QString alarmListLine(const AlarmRecord& record)
{
    const QString gap = QStringLiteral("  ");
    return record.AlarmTime.toString(QStringLiteral("hh:mm")) + gap + actionMarker(record.Action) + gap +
           record.Text;
}
