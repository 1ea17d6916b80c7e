// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeTimeSource.h"
#include "MemorySettingsStore.h"
#include "clock/frmScreen.h"
#include "platform/instance/SingleInstance.h"
#include "platform/sound/AlertSound.h"

#include <QTemporaryDir>

class SilentSound : public AlertSound
{
public:
    void play() override {}
};

// The clock window on an in-memory store, a clock the test moves and a sound that plays nothing, with
// its single-instance lock in a directory of its own.
struct ClockFixture
{
    explicit ClockFixture(const QDateTime& start = FakeTimeSource().now())
        : time(start)
    {}

    QTemporaryDir lockDir;
    SingleInstance instance{lockDir.path(), lockDir.filePath(QStringLiteral("Quorvinet.conf")),
                            lockDir.path(), lockDir.path()};
    MemorySettingsStore store;
    FakeTimeSource time;
    SilentSound sound;
    frmScreen screen{store, time, &sound};
};
