// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/MissedNotice.h"

#include "alarms/ModuleAlarms.h"
#include "platform/activation/ApplicationId.h"
#include "platform/session/DesktopNotice.h"
#include "platform/settings/SettingsStore.h"
#include "platform/time/TimeSource.h"
#include "platform/widgets/MessageBox.h"

#include <QLocale>
#include <QTimer>
#include <QWidget>

const QString MissedNotice::Summary = QStringLiteral("While the computer slept");

namespace {

const QString kEllipsis = QStringLiteral("…");

// Keeps only the text before the first line break and cuts it at kMaxLineChars, so a 250-character
// first line becomes its first 200 characters and the ellipsis, 201 in all.
QString firstLineOf(const QString& text)
{
    QString line = text.section(QLatin1Char('\n'), 0, 0);
    if (line.size() > MissedNotice::kMaxLineChars)
        line = line.left(MissedNotice::kMaxLineChars) + kEllipsis;
    return line;
}

// For example a count of 4 gives "… and 4 more", 12 characters.
QString moreLine(qsizetype count)
{
    return QStringLiteral("… and %1 more").arg(count);
}

} // namespace

MissedNotice::MissedNotice(ModuleAlarms& alarms, const SettingsStore& store, const TimeSource& time,
                           DesktopNotice& desktop, QObject* parent)
    : QObject(parent)
    , m_alarms(alarms)
    , m_store(store)
    , m_time(time)
    , m_desktop(desktop)
{}

MissedNotice::~MissedNotice() = default;

void MissedNotice::goingToSleep()
{
    // A second sleep before any waking keeps the earlier instant.
    if (!m_asleepAt.isValid())
        m_asleepAt = m_time.now();
}

void MissedNotice::wokeUp()
{
    if (!m_asleepAt.isValid())
        return;
    // Clearing the instant here makes a second waking without a sleep between them return at once.
    const QDateTime asleep = std::exchange(m_asleepAt, QDateTime());
    // Handled whether or not they are told: with the notice off they are not told later either.
    const QList<MissedEvent> missed = missedWhileAsleep(m_alarms.table(), asleep, m_time.now());
    // Only the stored value "0" silences the telling; the missed list is still computed first.
    if (missed.isEmpty() || m_store.value(QStringLiteral("Options"), QStringLiteral("MissedNotice")) == u"0")
        return;
    tell(missed);
}

QString MissedNotice::listText(const QList<MissedEvent>& events, qsizetype maxChars)
{
    if (events.isEmpty())
        return {};
    // Only the first and last dates are compared, so either every line shows its day or none does.
    const bool withDay = events.first().at.date() != events.last().at.date();
    const QLocale locale;
    QStringList lines;
    qsizetype length = 0;
    // Example with maxChars 100 and five 30-character lines: the first line needs 30 plus 13
    // reserved, the second reaches 61 plus 13, the third would reach 92 plus 13, which is 105, so
    // it becomes "… and 3 more" and the text ends at 74 characters.
    for (qsizetype i = 0; i < events.size(); ++i) {
        const MissedEvent& e = events[i];
        const QString when = withDay ? locale.toString(e.at, QStringLiteral("ddd d MMM hh:mm"))
                                     : e.at.toString(QStringLiteral("hh:mm"));
        const QString line = when + QLatin1Char(' ') + firstLineOf(e.text);
        const qsizetype rest = events.size() - i - 1;
        // Room is kept for the last line whenever events would be left over.
        const qsizetype reserve = rest > 0 ? 1 + moreLine(rest).size() : 0;
        const qsizetype grown = length + (lines.isEmpty() ? 0 : 1) + line.size();
        if (grown + reserve > maxChars) {
            // The count covers this event and all after it, so a last event that does not fit
            // still shows as "… and 1 more".
            lines << moreLine(events.size() - i);
            break;
        }
        lines << line;
        length = grown;
    }
    return lines.join(QLatin1Char('\n'));
}

void MissedNotice::tell(const QList<MissedEvent>& events)
{
    // Cut to the box's limit, so the same text also fits the box shown when the desktop has no
    // notification.
    const QString text = listText(events, MessageBox::kMaxShownChars);
    const QString appId = QString::fromLatin1(kApplicationId);
    m_desktop.send({QStringLiteral("Quorvinet"), QStringLiteral("quorvinet"), appId, Summary, text},
                   [this, text](bool shown) {
                       // The box appears only when the notification was not shown.
                       if (shown)
                           return;
                       // The owner is made once, on the first fallback, and serves every later
                       // box.
                       if (!m_boxOwner) {
                           m_boxOwner = std::make_unique<QWidget>();
                           m_boxOwner->setObjectName(QStringLiteral("MissedNoticeOwner"));
                       }
                       // Not modal to the clock: it stays usable while the box is open.
                       MessageBox::show(m_boxOwner.get(), {Summary, text, MessageBox::Icon::Information,
                                                           QMessageBox::Ok, false});
                   });
}
