// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/settings/ReadPair.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

using SettingsPair = QPair<QString, QString>;
using SettingsPairs = QList<SettingsPair>;

// The pairs a writer puts into a section, each value made only when it is needed, so that a section of
// large values is never held as text all at once.
struct SectionPairs
{
    QStringList keys;
    // The value of the pair at an index of `keys`.
    std::function<QString(qsizetype index)> value;

    static SectionPairs of(const SettingsPairs& pairs)
    {
        SectionPairs made;
        for (const SettingsPair& pair : pairs)
            made.keys.append(pair.first);
        made.value = [pairs](qsizetype index) {
            return pairs[index].second;
        };
        return made;
    }
    SettingsPairs all() const
    {
        SettingsPairs pairs;
        for (qsizetype i = 0; i < keys.size(); ++i)
            pairs.append({keys[i], value(i)});
        return pairs;
    }
};

// What the writer of a section knows of the pairs it read from it before: which read pair each new
// pair stands for (its key and value as read) and which read pairs it has deleted. A store that
// keeps a person's comments uses it to keep them with what they describe.
struct SectionHistory
{
    // By the index of the new pair; none, or a list too short, for a pair that was not read.
    QList<std::optional<ReadPair>> readAs;
    QList<ReadPair> deleted;
    // `readAs` and `deleted` name every pair the writer read: any other pair the section holds now was
    // put there by someone else since (a hand edit, another program), and is kept after the writer's
    // own, numbered on, with its comments.
    bool keepUnread = false;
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
    // The same pairs, each given to `visit` in turn: a store of large values need not hold them all as
    // text at once.
    virtual void
    visitSection(const QString& section,
                 const std::function<void(const QString& key, const QString& value)>& visit) const
    {
        for (const auto& [key, value] : sectionValues(section))
            visit(key, value);
    }
    // Replaces a whole section by the given pairs in one durable step: a reader sees either the old
    // section or the new one, never a mixture. False when the write failed (the old section remains).
    virtual bool replaceSection(const QString& section, const SettingsPairs& pairs) = 0;
    // As replaceSection, for a section whose pairs were read earlier and changed since. The comment
    // lines written just above a value go where the value goes, also when it changed, and go with a
    // deleted one: they described it.
    virtual bool rewriteSection(const QString& section, const SectionPairs& pairs,
                                const SectionHistory& history)
    {
        Q_UNUSED(history);
        return replaceSection(section, pairs.all());
    }
    // The pairs the last rewriteSection() kept because its writer had not read them, with the keys they
    // now have; empty when there were none.
    virtual SettingsPairs keptUnread() const { return {}; }
    // Where the values are kept, as a user would look for them (a file name); empty when nowhere a
    // user could look.
    virtual QString location() const { return {}; }
    // Why the last write failed, in words for the user; empty when it did not fail.
    virtual QString lastProblem() const { return {}; }

    // For a section the store could not write and the program is about to end without: leaves it in a
    // file of its own in unsavedFolder(), never over an earlier one, where the user can take it from,
    // exactly as rewriteSection() would have written it (comments and untouched bytes included).
    // Returns that file's name; the empty text, with `problem` set, when even that failed.
    virtual QString keepUnsaved(const QString& section, const SettingsPairs& pairs,
                                const SectionHistory& history, QString& problem) = 0;
    // Where keepUnsaved() puts its files, as a user would look for them.
    virtual QString unsavedFolder() const = 0;
};
