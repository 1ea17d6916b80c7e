// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/settings/SettingsStore.h"

// A settings store held in memory, for tests and benchmarks. Sections and keys keep insertion order,
// as a settings file read from top to bottom would.
class MemorySettingsStore : public SettingsStore
{
public:
    QString value(const QString& section, const QString& key) const override;
    bool setValue(const QString& section, const QString& key, const QString& value) override;
    SettingsPairs sectionValues(const QString& section) const override;
    bool replaceSection(const QString& section, const SettingsPairs& pairs) override;
    // As the settings file does it, so that what it keeps of others' pairs is the same.
    bool rewriteSection(const QString& section, const SectionPairs& pairs,
                        const SectionHistory& history) override;
    SettingsPairs keptUnread() const override { return m_keptUnread; }
    QString lastProblem() const override;
    // Records the pairs; the history is the file store's concern.
    QString keepUnsaved(const QString& section, const SettingsPairs& pairs, const SectionHistory& history,
                        QString& problem) override;
    QString unsavedFolder() const override;

    // Makes every later write fail, as a full disk or a read-only file would.
    void setFailWrites(bool fail) { m_failWrites = fail; }
    int writeCount() const { return m_writeCount; }
    // What keepUnsaved() was given, in order; it fails too while writes fail and this is set.
    const QList<QPair<QString, SettingsPairs>>& keptUnsaved() const { return m_keptUnsaved; }
    void setFailKeepUnsaved(bool fail) { m_failKeepUnsaved = fail; }

private:
    QList<QPair<QString, SettingsPairs>> m_sections;
    bool m_failWrites = false;
    bool m_failKeepUnsaved = false;
    QList<QPair<QString, SettingsPairs>> m_keptUnsaved;
    int m_writeCount = 0;
    SettingsPairs m_keptUnread;

    SettingsPairs* find(const QString& section);
};
