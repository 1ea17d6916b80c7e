// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemorySettingsStore.h"

#include "platform/settings/SettingsText.h"

// Returns the first match. An empty QString means the section or key is missing, which cannot be
// told apart from a stored empty value.
QString MemorySettingsStore::value(const QString& section, const QString& key) const
{
    for (const auto& [name, pairs] : m_sections) {
        if (name != section)
            continue;
        for (const auto& [k, v] : pairs) {
            if (k == key)
                return v;
        }
    }
    return {};
}

// The pointer stays valid only until m_sections changes, since an append may move the pairs.
SettingsPairs* MemorySettingsStore::find(const QString& section)
{
    for (auto& [name, pairs] : m_sections) {
        if (name == section)
            return &pairs;
    }
    return nullptr;
}

// A refused write returns before it is counted. An existing key keeps its place and a new key goes
// at the end, as a new section does.
bool MemorySettingsStore::setValue(const QString& section, const QString& key, const QString& value)
{
    if (m_failWrites)
        return false;
    ++m_writeCount;
    SettingsPairs* pairs = find(section);
    if (!pairs) {
        m_sections.append({section, {}});
        // Taken after the append, because the append may have moved every element.
        pairs = &m_sections.last().second;
    }
    for (auto& [k, v] : *pairs) {
        if (k == key) {
            v = value;
            return true;
        }
    }
    pairs->append({key, value});
    return true;
}

SettingsPairs MemorySettingsStore::sectionValues(const QString& section) const
{
    for (const auto& [name, pairs] : m_sections) {
        if (name == section)
            return pairs;
    }
    return {};
}

// Removes every entry with this name. Empty pairs leave the section absent, and a section that is
// written again moves to the end of the order.
bool MemorySettingsStore::replaceSection(const QString& section, const SettingsPairs& pairs)
{
    if (m_failWrites)
        return false;
    ++m_writeCount;
    m_sections.removeIf([&](const auto& entry) { return entry.first == section; });
    if (!pairs.isEmpty())
        m_sections.append({section, pairs});
    return true;
}

// The SettingsText starts with only this section's current pairs and merges the new ones with the
// history. Whatever it reports as kept becomes keptUnread(). The write goes through
// replaceSection, so it counts once.
bool MemorySettingsStore::rewriteSection(const QString& section, const SectionPairs& pairs,
                                         const SectionHistory& history)
{
    if (m_failWrites)
        return false;
    SettingsText text;
    text.replaceSection(section, sectionValues(section));
    m_keptUnread = text.replaceSection(section, pairs, history);
    return replaceSection(section, text.sectionValues(section));
}

QString MemorySettingsStore::lastProblem() const
{
    return m_failWrites ? QStringLiteral("writes fail") : QString();
}

// N is the count after appending, so the first call returns "memory/unsaved-1".
QString MemorySettingsStore::keepUnsaved(const QString& section, const SettingsPairs& pairs,
                                         const SectionHistory& history, QString& problem)
{
    Q_UNUSED(history);
    if (m_failKeepUnsaved) {
        problem = QStringLiteral("keeping fails too");
        return {};
    }
    m_keptUnsaved.append({section, pairs});
    return QStringLiteral("%1/unsaved-%2").arg(unsavedFolder()).arg(m_keptUnsaved.size());
}

QString MemorySettingsStore::unsavedFolder() const
{
    return QStringLiteral("memory");
}
