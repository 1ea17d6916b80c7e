// SPDX-License-Identifier: GPL-3.0-or-later
// The last way out for events the list changed and the settings file would not take.
#include "alarms/ModuleAlarms.h"

#include <cstdio>

void ModuleAlarms::rescueUnsavedAlarms()
{
    const QString where = m_store.location();
    std::fprintf(stderr, "quorvinet: the events changed in the list could not be saved to %s (%s).\n",
                 (where.isEmpty() ? QStringLiteral("the settings file") : where).toLocal8Bit().constData(),
                 m_store.lastProblem().toLocal8Bit().constData());
    QString problem;
    const QString kept = keepUnsavedAlarms(problem);
    if (!kept.isEmpty()) {
        std::fprintf(
            stderr,
            "quorvinet: they are kept in %s; put its [Alarms] section into the settings file to keep "
            "them.\n",
            kept.toLocal8Bit().constData());
        return;
    }
    // Nowhere to keep them either: the last place left is this output, from which they can be copied.
    std::fprintf(stderr, "quorvinet: they could not be kept in %s either (%s); here they are:\n[%s]\n",
                 m_store.unsavedFolder().toLocal8Bit().constData(), problem.toLocal8Bit().constData(),
                 Section.toLocal8Bit().constData());
    for (const auto& [key, value] : storedPairs())
        std::fprintf(stderr, "%s=%s\n", key.toLocal8Bit().constData(), value.toUtf8().constData());
}
