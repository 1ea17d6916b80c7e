// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/settings/DurableFile.h"
#include "platform/settings/SettingsStore.h"

#include <QSet>

#include <functional>

class SettingsText;

// The user's settings file, $XDG_CONFIG_HOME/Quorvinet/Quorvinet.conf: a SettingsText kept in a
// DurableFile.
//
// Every read takes the file as it is on disk, so hand edits made while the clock runs are seen. Every
// write reads the file again under its lock, changes only its own lines of the text and replaces the
// file in one step, so an edit made meanwhile stays and a crash leaves either the old file or the new
// one. What is not a regular file, or a symbolic link to one, is left alone and reported.
class FileSettingsStore : public SettingsStore
{
public:
    explicit FileSettingsStore(const QString& fileName);

    QString value(const QString& section, const QString& key) const override;
    bool setValue(const QString& section, const QString& key, const QString& value) override;
    SettingsPairs sectionValues(const QString& section) const override;
    void
    visitSection(const QString& section,
                 const std::function<void(const QString& key, const QString& value)>& visit) const override;
    bool replaceSection(const QString& section, const SettingsPairs& pairs) override;
    bool rewriteSection(const QString& section, const SectionPairs& pairs,
                        const SectionHistory& history) override;

    QString fileName() const { return m_fileName; }
    QString location() const override { return m_fileName; }
    QString lastProblem() const override { return m_lastProblem; }
    SettingsPairs keptUnread() const override { return m_keptUnread; }
    // A file named after the section and the time, mode 0600, with a comment that says what it is.
    QString keepUnsaved(const QString& section, const SettingsPairs& pairs, const SectionHistory& history,
                        QString& problem) override;
    // stateHome(), $XDG_STATE_HOME/Quorvinet; where that cannot be made, keepUnsaved() uses the runtime
    // folder instead.
    QString unsavedFolder() const override;

    // Receives, once each, the sentences that tell the user the settings cannot be read or saved.
    // They also go to standard error. A failed replaceSection() or rewriteSection() is left to its caller to
    // tell, with lastProblem(): it knows what was not saved.
    void setReporter(std::function<void(const QString&)> reporter) { m_reporter = std::move(reporter); }

    // At the start of a run: removes the temporary files of a save that was interrupted and checks that
    // the settings can be saved, reporting what stops them (a read-only directory, a full disk, ...).
    void prepare();

    // Quorvinet.conf in configHome(): $XDG_CONFIG_HOME/Quorvinet/Quorvinet.conf; without XDG_CONFIG_HOME
    // under $HOME/.config, and without HOME under the home directory the password database gives.
    static QString defaultFileName();
    // The settings file in `folder`: Quorvinet.conf.
    static QString fileNameIn(const QString& folder);

private:
    QString m_fileName;
    DurableFile m_file;
    std::function<void(const QString&)> m_reporter;
    mutable QSet<QString> m_reported;
    // The last read failed: what cannot be read is not written, and one sentence says both.
    mutable bool m_unreadable = false;
    QString m_lastProblem;
    SettingsPairs m_keptUnread;

    SettingsText readText() const;
    bool modify(const std::function<void(SettingsText&)>& change, bool tellUser = true);
    // A save that failed, and a read that failed; each sentence reaches the user once.
    void report(const QString& reason) const;
    void reportUnreadable(const QString& reason) const;
    void tell(const QString& text) const;
};
