// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

using SettingsPair = QPair<QString, QString>;
using SettingsPairs = QList<SettingsPair>;

// What the writer of a section knows of the pairs it read from it before: which read pair each new
// pair stands for (its key and value as read) and which read pairs it has deleted. A store that
// keeps a person's comments uses it to keep them with what they describe.
struct SectionHistory
{
    // By the index of the new pair; none, or a list too short, for a pair that was not read.
    QList<std::optional<SettingsPair>> readAs;
    SettingsPairs deleted;
};

// Per-user text values addressed by section and key. The program keeps everything it stores behind
// this interface so that tests can run against memory and never touch the user's file.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    // The value of one key; a missing key reads as the empty text.
    virtual QString value(const QString& section, const QString& key) const = 0;
    // Writes one key; false when the value could not be made durable.
    virtual bool setValue(const QString& section, const QString& key, const QString& value) = 0;
    // All key/value pairs of a section in the store's order; empty when the section is missing.
    virtual SettingsPairs sectionValues(const QString& section) const = 0;
    // Replaces a whole section by the given pairs in one durable step: a reader sees either the old
    // section or the new one, never a mixture. False when the write failed (the old section remains).
    virtual bool replaceSection(const QString& section, const SettingsPairs& pairs) = 0;
    // As replaceSection, for a section whose pairs were read earlier and changed since. The comment
    // lines written just above a value go where the value goes, also when it changed, and go with a
    // deleted one: they described it.
    virtual bool rewriteSection(const QString& section, const SettingsPairs& pairs,
                                const SectionHistory& history)
    {
        Q_UNUSED(history);
        return replaceSection(section, pairs);
    }
    // Where the values are kept, as a user would look for them (a file name); empty when nowhere a
    // user could look.
    virtual QString location() const { return {}; }
    // Why the last write failed, in words for the user; empty when it did not fail.
    virtual QString lastProblem() const { return {}; }

    // For a section the store could not write and the program is about to end without: leaves it in a
    // file of its own in unsavedFolder(), never over an earlier one, where the user can take it from.
    // Returns that file's name; the empty text, with `problem` set, when even that failed.
    virtual QString keepUnsaved(const QString& section, const SettingsPairs& pairs, QString& problem) = 0;
    // Where keepUnsaved() puts its files, as a user would look for them.
    virtual QString unsavedFolder() const = 0;
};
