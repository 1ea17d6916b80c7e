// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/AlertSound.h"

#include "platform/sound/WaveSound.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

const char* const kHelperName = "quorvinet-chime";

// Beside the clock in a build tree; in the package's libexec folder once installed.
QString defaultHelper()
{
    const QString here = QCoreApplication::applicationDirPath();
    const QString beside = here + u'/' + QLatin1String(kHelperName);
    if (QFileInfo(beside).isExecutable())
        return beside;
    return here + QStringLiteral("/../libexec/quorvinet/") + QLatin1String(kHelperName);
}

} // namespace

BuiltInAlertSound::BuiltInAlertSound(QString helper)
    : m_helper(std::move(helper))
{}

BuiltInAlertSound::~BuiltInAlertSound()
{
    // The chime ends with the program.
    stop();
}

void BuiltInAlertSound::stop()
{
    if (!m_playing)
        return;
    QObject::disconnect(m_playing.get(), nullptr, nullptr, nullptr);
    m_playing->kill();
    m_playing->waitForFinished();
    m_playing.reset();
}

void BuiltInAlertSound::play()
{
    stop();
    // Read afresh each time: the samples are needed only while they are handed over.
    QFile file(QStringLiteral(":/alert.wav"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const std::optional<WaveSound> sound = WaveSound::parse(file.readAll());
    if (!sound)
        return;
    const QString helper = m_helper.isEmpty() ? defaultHelper() : m_helper;
    if (!QFileInfo(helper).isExecutable())
        return;

    m_playing = std::make_unique<QProcess>();
    m_playing->setStandardOutputFile(QProcess::nullDevice());
    m_playing->setStandardErrorFile(QProcess::nullDevice());
    m_playing->start(helper, {QString::number(sound->sampleRate), QString::number(sound->channels),
                              QString::number(sound->bitsPerSample)});
    // The samples fit the pipe's buffer; a helper that is missing or has died just drops them.
    m_playing->write(sound->samples);
    m_playing->closeWriteChannel();
    // Let the process object go as soon as the chime is over.
    QObject::connect(m_playing.get(), &QProcess::finished, m_playing.get(),
                     [this] { m_playing.release()->deleteLater(); });
}
