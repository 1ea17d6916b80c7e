// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/settings/SettingsStore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

// The text of the settings file, held as its lines so that a change rewrites only the lines it
// concerns and every other line keeps its bytes (comments, unknown keys, invalid UTF-8 included).
//
//   [Section]          a header; blanks around the name are ignored
//   key=value          the value is the exact text after the first "=", to the end of the line
//   # ... or ; ...     a comment; blank lines and any other line are kept and otherwise ignored
//
// In a value, "\n" stands for a line break, and "\\" and "\"" for a backslash and a double quote; any
// other character, a backslash included, is itself. A value that starts with a double quote was
// written by an earlier version of the program through QSettings and is read the way it read it.
// A UTF-8 byte-order mark is skipped and kept; the line ends of the file (LF or CR LF) are kept.
class SettingsText
{
public:
    explicit SettingsText(const QByteArray& bytes = {});

    // The value of the last line with this key in the section; the empty text when there is none.
    QString value(QStringView section, QStringView key) const;
    // Every key=value line of the section (of all its blocks, should it appear twice): decimal keys
    // first in numeric order ("2" before "10"), then the others, each in file order.
    SettingsPairs sectionValues(QStringView section) const;
    // The same pairs in the same order, each decoded only as it is given to `visit`.
    void visitSection(QStringView section,
                      const std::function<void(const QString& key, const QString& value)>& visit) const;

    // Sets the last line with this key, or adds one at the end of the section (the section at the
    // end of the file). A line whose value already reads as `value` stays as it is.
    void setValue(QStringView section, QStringView key, const QString& value);
    // Puts `pairs`, decimal keys in numeric order, in place of every key=value line of the section.
    // A pair whose value an old line already holds keeps that line's bytes. The comment lines just
    // above an old line go where the pair it became goes (`history.readAs`, else the same key and
    // value, else the same value) and are removed with a line `history.deleted` names; those of a
    // line that vanished otherwise stay, parted by a blank line from whatever follows, so that they
    // never come to describe another value. With no pairs, a header left with nothing but blank lines
    // under it goes as well. With `history.keepUnread`, a line the writer never read is kept instead,
    // after the pairs with its comments, its key numbered on from theirs and its value's bytes as they
    // were; those kept are returned, with their new keys.
    SettingsPairs replaceSection(QStringView section, const SectionPairs& pairs,
                                 const SectionHistory& history = {});
    SettingsPairs replaceSection(QStringView section, const SettingsPairs& pairs,
                                 const SectionHistory& history = {})
    {
        return replaceSection(section, SectionPairs::of(pairs), history);
    }
    // The section as the file holds it: its header and every line under it up to the next header or
    // the last line that is not blank, in file order; empty when there is no such section.
    QByteArray sectionBytes(QStringView section) const;

    QByteArray bytes() const;
    // The same bytes, a line at a time.
    void write(const std::function<void(QByteArrayView piece)>& sink) const;

    static QString decodeValue(QByteArrayView raw);
    // The form of `text` that decodeValue reads back as `text`; a text without line breaks,
    // backslashes or a leading quote is written as it is.
    static QByteArray encodeValue(QStringView text);

    // The order of keys in a section: decimal keys first, in numeric order, then all others as they
    // come (a stable sort keeps their order).
    static bool keyBefore(const QString& a, const QString& b);

private:
    enum class Kind
    {
        Other,
        Header,
        Entry,
    };
    // A line is held as the bytes the file had for it where it is unchanged, so that a file of
    // megabytes is not held twice: `own` is the start of the line (or all of it) where it is no longer
    // the file's, `rest` the bytes of the file that follow.
    struct Line
    {
        QByteArray own;
        QByteArrayView rest;
        QByteArray end; // "\n", "\r\n", or empty for a last line without one
        Kind kind = Kind::Other;
        QString section; // of a header: its name; of an entry: the section it is in
        QString key;
        qsizetype valueStart = 0;

        QByteArrayView rawValue() const
        {
            return rest.isEmpty() ? QByteArrayView(own).sliced(valueStart)
                                  : rest.sliced(valueStart - own.size());
        }
        // The line up to its value.
        QByteArray head() const
        {
            return rest.isEmpty() ? own.first(valueStart)
                                  : own + rest.first(valueStart - own.size()).toByteArray();
        }
        qsizetype size() const { return own.size() + rest.size(); }
        // Only a line of another kind is blank or a comment: a header or an entry starts otherwise.
        bool isBlank() const
        {
            return kind == Kind::Other && own.trimmed().isEmpty() && rest.trimmed().isEmpty();
        }
        bool isComment() const
        {
            const QByteArrayView trimmed = own.isEmpty() ? rest.trimmed() : QByteArrayView(own).trimmed();
            return kind == Kind::Other && (trimmed.startsWith('#') || trimmed.startsWith(';'));
        }
    };

    // The file's bytes as read, which the lines' `rest` point into.
    QByteArray m_source;
    QByteArray m_bom;
    QByteArray m_newline = "\n";
    QList<Line> m_lines;

    Line entryLine(QStringView key, const QByteArray& rawValue) const;
    // Line `line` under another key, its value's bytes as they are.
    Line renamed(const Line& line, QStringView key) const;
    QList<qsizetype> sectionLines(QStringView section) const;
    qsizetype lastHeader(QStringView section) const;
    void appendSection(QStringView section, const QList<Line>& entries);
    void dropEmptyHeaders(QStringView section);
};
