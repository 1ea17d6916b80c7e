// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <optional>

// The samples of a RIFF WAVE file with integer PCM samples, and what it takes to play them.
struct WaveSound
{
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0; // 8 (unsigned) or 16 (signed, little-endian)
    QByteArray samples;    // whole frames only

    // The sound in `file`; nothing when it is not a complete PCM WAVE file of 8 or 16 bits a sample.
    static std::optional<WaveSound> parse(const QByteArray& file);
};
