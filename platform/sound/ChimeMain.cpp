// SPDX-License-Identifier: GPL-3.0-or-later
// quorvinet-chime RATE CHANNELS BITS: plays the raw PCM samples on standard input through the user's
// sound server and ends when they have been played. The clock starts it for each chime, so the sound
// server's client libraries, connection and threads exist only while a chime sounds (the libraries
// cannot be unloaded from a process once loaded). Prints nothing; the exit status says what failed.
#include <pulse/simple.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

enum Status
{
    Played = 0,
    BadArguments = 2,
    NoServer = 3,
    Broken = 4
};

bool parse(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

} // namespace

int main(int argc, char* argv[])
{
    constexpr long kMaxRate = 192000;
    constexpr long kMaxChannels = 8;
    long rate = 0;
    long channels = 0;
    long bits = 0;
    if (argc != 4 || !parse(argv[1], 1, kMaxRate, rate) || !parse(argv[2], 1, kMaxChannels, channels) ||
        !parse(argv[3], 8, 16, bits) || (bits != 8 && bits != 16))
        return BadArguments;

    pa_sample_spec samples{};
    samples.format = bits == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    samples.rate = static_cast<uint32_t>(rate);
    samples.channels = static_cast<uint8_t>(channels);
    pa_simple* stream = pa_simple_new(nullptr, "Quorvinet", PA_STREAM_PLAYBACK, nullptr, "alert", &samples,
                                      nullptr, nullptr, nullptr);
    if (!stream)
        return NoServer;

    char buffer[4096];
    Status status = Played;
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0 || pa_simple_write(stream, buffer, static_cast<size_t>(got), nullptr) < 0) {
            status = Broken;
            break;
        }
    }
    if (status == Played && pa_simple_drain(stream, nullptr) < 0)
        status = Broken;
    pa_simple_free(stream);
    return status;
}
