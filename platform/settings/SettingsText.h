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

    // Sets the last line with this key, or adds one at the end of the section (the section at the
    // end of the file). A line whose value already reads as `value` stays as it is.
    void setValue(QStringView section, QStringView key, const QString& value);
    // Puts `pairs`, decimal keys in numeric order, in place of every key=value line of the section.
    // A pair whose value an old line already holds keeps that line's bytes. The comment lines just
    // above an old line go where the pair it became goes (`history.readAs`, else the same key and
    // value, else the same value) and are removed with a line `history.deleted` names; those of a
    // line that vanished otherwise stay, parted by a blank line from whatever follows, so that they
    // never come to describe another value. With no pairs, a header left with nothing but blank lines
    // under it goes as well.
    void replaceSection(QStringView section, const SettingsPairs& pairs, const SectionHistory& history = {});

    QByteArray bytes() const;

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
    struct Line
    {
        QByteArray text; // without its line end
        QByteArray end;  // "\n", "\r\n", or empty for a last line without one
        Kind kind = Kind::Other;
        QString section; // of a header: its name; of an entry: the section it is in
        QString key;
        qsizetype valueStart = 0;

        QByteArrayView rawValue() const { return QByteArrayView(text).sliced(valueStart); }
        bool isBlank() const { return text.trimmed().isEmpty(); }
        bool isComment() const
        {
            const QByteArray trimmed = text.trimmed();
            return trimmed.startsWith('#') || trimmed.startsWith(';');
        }
    };

    QByteArray m_bom;
    QByteArray m_newline = "\n";
    QList<Line> m_lines;

    Line entryLine(QStringView key, const QByteArray& rawValue) const;
    qsizetype lastHeader(QStringView section) const;
    void appendSection(QStringView section, const QList<Line>& entries);
    void dropEmptyHeaders(QStringView section);
};
