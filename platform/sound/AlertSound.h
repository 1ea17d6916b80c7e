// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class QProcess;

// The short chime that goes with an announcement.
class AlertSound
{
public:
    virtual ~AlertSound() = default;
    // Starts the chime from its beginning, cutting off one still playing. Returns at once.
    virtual void play() = 0;
};

// The built-in chime, played through the user's sound server by the small helper program
// quorvinet-chime (beside the clock, or in libexec/quorvinet once installed), one run for each chime: the
// sound server's libraries and threads would otherwise stay in the clock for good after the first chime.
// Without a sound server, or without the helper, the chime stays silent and nothing is printed: the
// announcement's box is what matters.
class BuiltInAlertSound : public AlertSound
{
public:
    // helper: the program that plays; the installed or built quorvinet-chime when empty.
    explicit BuiltInAlertSound(QString helper = {});
    ~BuiltInAlertSound() override;
    void play() override;

private:
    void stop();

    QString m_helper;
    std::unique_ptr<QProcess> m_playing;
};
