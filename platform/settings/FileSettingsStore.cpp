// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings/FileSettingsStore.h"

#include "platform/settings/DurableFile.h"
#include "platform/settings/Folders.h"
#include "platform/settings/SettingsText.h"
#include "platform/settings/XdgFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstdio>

FileSettingsStore::FileSettingsStore(const QString& fileName)
    : m_fileName(fileName)
    , m_file(fileName)
{}

QString FileSettingsStore::defaultFileName()
{
    return fileNameIn(configHome());
}

QString FileSettingsStore::fileNameIn(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("Quorvinet.conf"));
}

QString FileSettingsStore::value(const QString& section, const QString& key) const
{
    return readText().value(section, key);
}

SettingsPairs FileSettingsStore::sectionValues(const QString& section) const
{
    return readText().sectionValues(section);
}

void FileSettingsStore::visitSection(
    const QString& section, const std::function<void(const QString& key, const QString& value)>& visit) const
{
    readText().visitSection(section, visit);
}

bool FileSettingsStore::setValue(const QString& section, const QString& key, const QString& value)
{
    return modify([&](SettingsText& text) { text.setValue(section, key, value); });
}

bool FileSettingsStore::replaceSection(const QString& section, const SettingsPairs& pairs)
{
    return modify([&](SettingsText& text) { text.replaceSection(section, pairs); }, false);
}

bool FileSettingsStore::rewriteSection(const QString& section, const SectionPairs& pairs,
                                       const SectionHistory& history)
{
    SettingsPairs kept;
    // A save tried again after a change on disk starts afresh: what it keeps is what the last try kept.
    const bool written =
        modify([&](SettingsText& text) { kept = text.replaceSection(section, pairs, history); }, false);
    m_keptUnread = written ? kept : SettingsPairs();
    return written;
}

SettingsText FileSettingsStore::readText() const
{
    QByteArray bytes;
    if (const QString problem = m_file.read(bytes); !problem.isEmpty()) {
        reportUnreadable(problem);
        return SettingsText();
    }
    m_unreadable = false;
    return SettingsText(bytes);
}

bool FileSettingsStore::modify(const std::function<void(SettingsText&)>& change, bool tellUser)
{
    // The file as it is now, hand edits since the last read included: only our own lines change.
    const DurableFile::Outcome outcome =
        m_file.updateInPieces([&](const QByteArray& before, const DurableFile::Writer& write) {
            SettingsText text(before);
            change(text);
            text.write(write);
        });
    m_lastProblem = outcome.problem;
    if (outcome.succeeded())
        return true;
    if (outcome.unreadable)
        m_unreadable = true;
    if (tellUser)
        outcome.unreadable ? reportUnreadable(outcome.problem) : report(outcome.problem);
    return false;
}

void FileSettingsStore::prepare()
{
    const DurableFile::Outcome outcome = m_file.prepare();
    if (!outcome.succeeded())
        outcome.unreadable ? reportUnreadable(outcome.problem) : report(outcome.problem);
}

QString FileSettingsStore::unsavedFolder() const
{
    return stateHome();
}

QString FileSettingsStore::keepUnsaved(const QString& section, const SettingsPairs& pairs,
                                       const SectionHistory& history, QString& problem)
{
    QStringList folders{unsavedFolder()};
    // The runtime folder lasts only until the user logs out, but it is theirs and almost always
    // writable: better there than nowhere.
    if (const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR"); QDir::isAbsolutePath(runtime))
        folders.append(QDir(runtime).filePath(QStringLiteral("Quorvinet")));

    // The section as the save that failed would have written it, over the file as it is now: the
    // comments, the bytes of unchanged values (invalid UTF-8 included) and what others added come along.
    // A file that cannot be read gives the section from the pairs alone.
    QByteArray current;
    if (!m_file.read(current).isEmpty())
        current.clear();
    SettingsText text(current);
    current = QByteArray();
    text.replaceSection(section, SectionPairs::of(pairs), history);
    const QByteArray bytes =
        QStringLiteral(
            "# Quorvinet could not save these settings to %1 (%2).\n"
            "# To keep them, quit the clock and put this section in place of the one in that file.\n")
            .arg(m_fileName, m_lastProblem.isEmpty() ? QStringLiteral("no reason given") : m_lastProblem)
            .toUtf8() +
        text.sectionBytes(section);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (const QString& folder : folders) {
        if (problem = makeFolders(folder); !problem.isEmpty())
            continue;
        for (int attempt = 1; attempt < 100; ++attempt) {
            const QString name = QDir(folder).filePath(
                QStringLiteral("unsaved-%1-%2%3.conf")
                    .arg(section, stamp, attempt == 1 ? QString() : QStringLiteral("-%1").arg(attempt)));
            // Never over an earlier file of this kind: it may hold the only copy of other events.
            bool taken = false;
            problem = DurableFile::createNew(name, bytes, &taken);
            if (problem.isEmpty())
                return name;
            if (!taken)
                break;
        }
    }
    return {};
}

void FileSettingsStore::report(const QString& reason) const
{
    // Settings that could not be read are not saved either, and the user has been told so.
    if (m_unreadable)
        return;
    tell(
        QStringLiteral("Quorvinet cannot save its settings in %1 (%2). The clock runs on, but changes to its "
                       "settings will not be kept.")
            .arg(m_fileName, reason));
}

void FileSettingsStore::reportUnreadable(const QString& reason) const
{
    m_unreadable = true;
    tell(QStringLiteral("Quorvinet cannot read its settings in %1 (%2). The clock runs at its default place "
                        "and without its events, and leaves the file as it is.")
             .arg(m_fileName, reason));
}

void FileSettingsStore::tell(const QString& text) const
{
    if (m_reported.contains(text))
        return;
    m_reported.insert(text);
    std::fprintf(stderr, "quorvinet: %s\n", text.toLocal8Bit().constData());
    if (m_reporter)
        m_reporter(text);
}
