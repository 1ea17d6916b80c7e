#pragma once

#include "platform/SettingsStore.h"

#include <QSettings>

#include <memory>

// The user's settings file: QSettings' native format for organisation and application "Quorvinet",
// that is $XDG_CONFIG_HOME/Quorvinet/Quorvinet.conf with one INI group per section.
//
// Two things QSettings does not do for us are done here. A hand-written value that contains a comma
// and no quotes, such as 0=07:30Y1111,3,5 Gym, is read by QSettings as a list of texts; it is read here
// as the text it is, and kept as that text when the file is written again. And a lock file left behind
// by a process that was killed while writing would hold every later write for half a minute; it is
// cleared before writing when the process that made it is gone.
class QSettingsStore : public SettingsStore
{
public:
    QSettingsStore();
    ~QSettingsStore() override;

    QString value(const QString& section, const QString& key) const override;
    bool setValue(const QString& section, const QString& key, const QString& value) override;
    // Keys that are decimal numbers come first in numeric order ("2" before "10"), so a section that
    // was written as "0", "1", ... reads back in the order it was written; other keys follow.
    SettingsPairs sectionValues(const QString& section) const override;
    bool deleteSection(const QString& section) override;
    bool replaceSection(const QString& section, const SettingsPairs& pairs) override;

    QString fileName() const { return m_settings->fileName(); }
    QString location() const override { return fileName(); }

    // Removes the lock file at lockPath unless a process on this machine that is still running made
    // it: an empty lock, one without a process id, or one whose process has ended is abandoned. A lock
    // made on another machine is left alone. True when a lock file was removed.
    static bool clearAbandonedLock(const QString& lockPath);

private:
    using Entries = QList<QPair<QString, QVariant>>;

    std::unique_ptr<QSettings> m_settings;

    Entries entriesOf(const QString& section) const;
    void prepareWrite();
    bool commitOrRestore(const QString& changed, const Entries& before);
};
