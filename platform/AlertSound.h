#pragma once

#include <memory>

class QSoundEffect;

// The short chime that goes with an announcement.
class AlertSound
{
public:
    virtual ~AlertSound() = default;
    // Starts the chime from its beginning, cutting off one still playing. Returns at once.
    virtual void play() = 0;
};

// The built-in chime, played through the user's audio server. Without an audio device it stays
// silent: Qt's sound effect would otherwise wait for ever on a stream that never starts.
class BuiltInAlertSound : public AlertSound
{
public:
    BuiltInAlertSound();
    ~BuiltInAlertSound() override;
    void play() override;

private:
    // Made on the first announcement, so a clock that never rings never talks to the audio server.
    std::unique_ptr<QSoundEffect> m_effect;
};
