/*
 * Plays the built-in chime through a sound effect that is made on the first call. The call returns
 * early, with nothing made, while the system lists no audio output.
 */
#include "platform/AlertSound.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

BuiltInAlertSound::BuiltInAlertSound() = default;

BuiltInAlertSound::~BuiltInAlertSound() = default;

void BuiltInAlertSound::play()
{
    if (QMediaDevices::audioOutputs().isEmpty())
        return;
    if (!m_effect) {
        m_effect = std::make_unique<QSoundEffect>();
        m_effect->setSource(QUrl(QStringLiteral("qrc:/alert.wav")));
    }
    // Stopping first makes a second announcement restart the chime instead of being ignored while
    // one plays.
    m_effect->stop();
    m_effect->play();
}
