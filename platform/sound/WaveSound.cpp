// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/WaveSound.h"

#include <QtEndian>

namespace {

// The chunk sizes and field offsets below follow the RIFF WAVE layout; the only format tag
// accepted is 1, integer PCM.
constexpr int kPcm = 1;
constexpr qsizetype kRiffHeader = 12;
constexpr qsizetype kChunkHeader = 8;
constexpr qsizetype kPcmFormatSize = 16;
constexpr int kMaxChannels = 8;

quint32 le32(const char* at)
{
    return qFromLittleEndian<quint32>(at);
}

quint16 le16(const char* at)
{
    return qFromLittleEndian<quint16>(at);
}

} // namespace

std::optional<WaveSound> WaveSound::parse(const QByteArray& file)
{
    // The header is "RIFF", a 32-bit length that is not checked, then "WAVE"; the chunks start
    // right after it, at byte 12.
    if (file.size() < kRiffHeader || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return std::nullopt;
    bool haveFormat = false;
    WaveSound format;
    const char* data = file.constData();
    qsizetype at = kRiffHeader;
    // Each chunk is a four-byte id, a little-endian 32-bit body size, then the body; fewer than
    // eight bytes left ends the walk, so a file without a data chunk gives nothing.
    while (file.size() - at >= kChunkHeader) {
        const QByteArray id = file.mid(at, 4);
        const qint64 size = le32(data + at + 4);
        const qsizetype body = at + kChunkHeader;
        if (size > file.size() - body)
            return std::nullopt; // cut short
        if (id == "fmt ") {
            // In the fmt body the tag is at 0, channels at 2, rate at 4 and bits per sample at 14;
            // bytes 8 to 13 are not read.
            if (size < kPcmFormatSize || le16(data + body) != kPcm)
                return std::nullopt;
            format.channels = le16(data + body + 2);
            format.sampleRate = static_cast<int>(le32(data + body + 4));
            format.bitsPerSample = le16(data + body + 14);
            if (format.channels < 1 || format.channels > kMaxChannels || format.sampleRate < 1 ||
                (format.bitsPerSample != 8 && format.bitsPerSample != 16))
                return std::nullopt;
            haveFormat = true;
        } else if (id == "data") {
            // A data chunk met before any fmt chunk cannot be sized into frames, so the file is
            // refused.
            if (!haveFormat)
                return std::nullopt;
            // For example, 2 channels of 16 bits make 4-byte frames, so a data size of 10 keeps 8
            // bytes and drops the partial frame.
            const qsizetype frame = format.channels * format.bitsPerSample / 8;
            format.samples = file.mid(body, size - size % frame);
            return format;
        }
        // Chunks are padded to an even length.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}
