// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings/SettingsText.h"

#include "platform/settings/QuotedValue.h"
#include "platform/settings/Utf8Text.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>

namespace {

const QByteArray kByteOrderMark = "\xEF\xBB\xBF";

bool isDecimal(const QString& key)
{
    return !key.isEmpty() &&
           std::all_of(key.begin(), key.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool numericallyBefore(const QString& a, const QString& b)
{
    const auto significant = [](const QString& s) {
        qsizetype i = 0;
        while (i + 1 < s.size() && s[i] == u'0')
            ++i;
        return QStringView(s).sliced(i);
    };
    const QStringView x = significant(a);
    const QStringView y = significant(b);
    if (x.size() != y.size())
        return x.size() < y.size();
    return x < y;
}

} // namespace

SettingsText::SettingsText(const QByteArray& bytes)
    : m_source(bytes)
{
    QByteArrayView rest(m_source);
    if (rest.startsWith(kByteOrderMark)) {
        m_bom = kByteOrderMark;
        rest = rest.sliced(kByteOrderMark.size());
    }
    bool newlineSeen = false;
    QString section;
    while (!rest.isEmpty()) {
        Line line;
        const qsizetype lf = rest.indexOf('\n');
        QByteArrayView text = lf < 0 ? rest : rest.first(lf);
        rest = lf < 0 ? QByteArrayView() : rest.sliced(lf + 1);
        if (lf >= 0) {
            line.end = text.endsWith('\r') ? "\r\n" : "\n";
            text.chop(line.end.size() - 1);
            if (!newlineSeen)
                m_newline = line.end;
            newlineSeen = true;
        } else if (text.endsWith('\r')) {
            // The last line's own end, so that a line added after it does not turn it into part of the value.
            line.end = "\r";
            text.chop(1);
        }
        line.rest = text;

        const QByteArrayView trimmed = text.trimmed();
        const qsizetype close = trimmed.indexOf(']');
        const qsizetype equals = text.indexOf('=');
        if (line.isComment()) {
            // a comment
        } else if (trimmed.startsWith('[') && close > 0) {
            line.kind = Kind::Header;
            section = utf8Text(trimmed.sliced(1, close - 1)).trimmed();
        } else if (equals >= 0) {
            line.key = utf8Text(text.first(equals)).trimmed();
            line.valueStart = equals + 1;
            if (!line.key.isEmpty())
                line.kind = Kind::Entry;
        }
        line.section = section;
        m_lines.append(std::move(line));
    }
}

QString SettingsText::value(QStringView section, QStringView key) const
{
    for (auto line = m_lines.crbegin(); line != m_lines.crend(); ++line) {
        if (line->kind == Kind::Entry && line->section == section && line->key == key)
            return decodeValue(line->rawValue());
    }
    return {};
}

QList<qsizetype> SettingsText::sectionLines(QStringView section) const
{
    QList<qsizetype> lines;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Kind::Entry && m_lines[i].section == section)
            lines.append(i);
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [this](qsizetype a, qsizetype b) { return keyBefore(m_lines[a].key, m_lines[b].key); });
    return lines;
}

SettingsPairs SettingsText::sectionValues(QStringView section) const
{
    SettingsPairs pairs;
    visitSection(section, [&](const QString& key, const QString& value) { pairs.append({key, value}); });
    return pairs;
}

void SettingsText::visitSection(
    QStringView section, const std::function<void(const QString& key, const QString& value)>& visit) const
{
    for (const qsizetype i : sectionLines(section))
        visit(m_lines[i].key, decodeValue(m_lines[i].rawValue()));
}

void SettingsText::setValue(QStringView section, QStringView key, const QString& value)
{
    for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line) {
        if (line->kind == Kind::Entry && line->section == section && line->key == key) {
            if (decodeValue(line->rawValue()) != value) {
                line->own = line->head() + encodeValue(value);
                line->rest = {};
            }
            return;
        }
    }
    qsizetype last = -1;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind != Kind::Other && m_lines[i].section == section)
            last = i;
    }
    Line line = entryLine(key, encodeValue(value));
    line.section = section.toString();
    if (last < 0)
        appendSection(section, {line});
    else
        m_lines.insert(last + 1, line);
}

SettingsPairs SettingsText::replaceSection(QStringView section, const SectionPairs& pairs,
                                           const SectionHistory& history)
{
    // The new pairs in key order, each with the pair it was read as.
    QList<qsizetype> order(pairs.keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return keyBefore(pairs.keys[a], pairs.keys[b]); });
    QStringList keys;
    QList<std::optional<ReadPair>> readAs;
    for (const qsizetype i : order) {
        keys.append(pairs.keys[i]);
        readAs.append(history.readAs.value(i));
    }
    const auto valueOf = [&](qsizetype j) {
        return pairs.value(order[j]);
    };
    const auto encoded = [&](qsizetype j) {
        return entryLine(keys[j], encodeValue(valueOf(j)));
    };

    // Values are compared by their digests: the old ones decoded one at a time, never all at once.
    QList<ValueDigest> digests;
    digests.reserve(keys.size());
    for (qsizetype j = 0; j < keys.size(); ++j)
        digests.append(ValueDigest::of(valueOf(j)));
    QList<qsizetype> old;
    QList<ValueDigest> oldDigests;
    QHash<QString, QList<qsizetype>> byKey;
    QHash<ValueDigest, QList<qsizetype>> byValue;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        if (line.kind != Kind::Entry || line.section != section)
            continue;
        const ValueDigest digest = ValueDigest::of(decodeValue(line.rawValue()));
        byKey[line.key].append(old.size());
        byValue[digest].append(old.size());
        oldDigests.append(digest);
        old.append(i);
    }

    QList<bool> taken(old.size(), false);
    // The first old line not yet taken that holds this key and value; -1 for none.
    const auto untaken = [&](const QString& key, const ValueDigest& digest) -> qsizetype {
        for (qsizetype k : byKey.value(key)) {
            if (!taken[k] && oldDigests[k] == digest)
                return k;
        }
        return -1;
    };
    // An old line is taken whole when key and value match, else its value's bytes when only the value
    // does, so that an unchanged event keeps invalid UTF-8 and the way it was escaped.
    const auto lineFrom = [&](qsizetype j, qsizetype k) -> Line {
        const Line& line = m_lines[old[k]];
        if (oldDigests[k] != digests[j])
            return encoded(j);
        if (line.key == keys[j])
            return line;
        // A value ending in a carriage return kept it only thanks to its own line's end.
        if (line.rawValue().endsWith('\r'))
            return encoded(j);
        return renamed(line, keys[j]);
    };

    QList<std::optional<Line>> fresh(keys.size());
    // The old line each new one comes from, -1 for none.
    QList<qsizetype> source(keys.size(), -1);
    const auto take = [&](qsizetype j, qsizetype k) {
        taken[k] = true;
        fresh[j] = lineFrom(j, k);
        source[j] = k;
    };
    for (qsizetype j = 0; j < keys.size(); ++j) {
        if (readAs[j]) {
            if (const qsizetype k = untaken(readAs[j]->key, readAs[j]->value); k >= 0)
                take(j, k);
        }
    }
    for (qsizetype j = 0; j < keys.size(); ++j) {
        if (fresh[j])
            continue;
        if (const qsizetype k = untaken(keys[j], digests[j]); k >= 0)
            take(j, k);
    }
    // A deleted line is matched after every pair that stands for the same key and value, so that a
    // pair still in the section never loses its comment to a deletion of its twin.
    QList<bool> deleted(old.size(), false);
    for (const ReadPair& pair : history.deleted) {
        if (const qsizetype k = untaken(pair.key, pair.value); k >= 0) {
            taken[k] = true;
            deleted[k] = true;
        }
    }
    for (qsizetype j = 0; j < keys.size(); ++j) {
        if (fresh[j])
            continue;
        QList<qsizetype>& sameValue = byValue[digests[j]];
        while (!sameValue.isEmpty() && taken[sameValue.first()])
            sameValue.removeFirst();
        if (sameValue.isEmpty())
            fresh[j] = encoded(j);
        else
            take(j, sameValue.first());
    }

    // The comment lines just above old line k: from the returned index to the line before it.
    const auto commentsAbove = [&](qsizetype k) {
        qsizetype first = old[k];
        while (first > 0 && m_lines[first - 1].isComment())
            --first;
        return first;
    };

    // What someone else put into the section since the writer read it follows the writer's own pairs,
    // numbered on from them, its bytes and comments as they were.
    SettingsPairs kept;
    if (history.keepUnread) {
        qsizetype nextKey = 0;
        for (const QString& key : keys) {
            bool decimal = false;
            const qsizetype number = key.toLongLong(&decimal);
            if (decimal && number >= nextKey)
                nextKey = number + 1;
        }
        for (qsizetype k = 0; k < old.size(); ++k) {
            if (taken[k])
                continue;
            const QString key = QString::number(nextKey++);
            const Line& line = m_lines[old[k]];
            const QString value = decodeValue(line.rawValue());
            Line keptLine =
                line.rawValue().endsWith('\r') ? entryLine(key, encodeValue(value)) : renamed(line, key);
            keptLine.end = line.end;
            taken[k] = true;
            fresh.append(std::move(keptLine));
            source.append(k);
            kept.append({key, value});
        }
    }

    // Comment lines just above an event describe it: they go where the event goes, and with it when
    // it is deleted.
    QList<bool> moved(m_lines.size(), false);
    for (const qsizetype i : old)
        moved[i] = true;
    for (qsizetype k = 0; k < old.size(); ++k) {
        if (deleted[k]) {
            for (qsizetype i = commentsAbove(k); i < old[k]; ++i)
                moved[i] = true;
        }
    }
    // Those of a line that vanished without being deleted (changed by hand meanwhile, or by a writer
    // that tells nothing of its history) stay, and a blank line in its place parts them from what
    // comes below.
    QList<bool> parting(m_lines.size(), false);
    for (qsizetype k = 0; k < old.size() && !keys.isEmpty(); ++k) {
        if (!taken[k] && commentsAbove(k) < old[k])
            parting[old[k]] = true;
    }
    qsizetype at = old.isEmpty() ? lastHeader(section) : old.first();
    QList<Line> entries;
    for (qsizetype j = 0; j < fresh.size(); ++j) {
        if (source[j] >= 0) {
            const qsizetype first = commentsAbove(source[j]);
            for (qsizetype i = first; i < old[source[j]]; ++i) {
                moved[i] = true;
                entries.append(m_lines[i]);
            }
            at = std::min(at, first);
        }
        fresh[j]->section = section.toString();
        entries.append(std::move(*fresh[j]));
    }

    if (!old.isEmpty()) {
        QList<Line> kept;
        kept.reserve(m_lines.size() + entries.size());
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            if (parting[i]) {
                Line blank;
                blank.end = m_lines[i].end;
                blank.section = m_lines[i].section;
                kept.append(std::move(blank));
            }
            if (i == at)
                kept.append(entries);
            if (!moved[i])
                kept.append(std::move(m_lines[i]));
        }
        m_lines = std::move(kept);
    } else if (at >= 0) {
        for (qsizetype j = 0; j < entries.size(); ++j)
            m_lines.insert(at + 1 + j, entries[j]);
    } else if (!entries.isEmpty()) {
        appendSection(section, entries);
    }
    if (entries.isEmpty())
        dropEmptyHeaders(section);
    return kept;
}

QByteArray SettingsText::sectionBytes(QStringView section) const
{
    QByteArray out;
    bool inside = false;
    // Blank lines are held back until a line of the section follows them.
    QByteArray blanks;
    for (const Line& line : m_lines) {
        if (line.kind == Kind::Header)
            inside = line.section == section;
        if (!inside)
            continue;
        const QByteArray text =
            line.own + line.rest.toByteArray() + (line.end.isEmpty() ? m_newline : line.end);
        if (line.isBlank()) {
            blanks += text;
            continue;
        }
        if (!(line.kind == Kind::Header && out.isEmpty()))
            out += blanks;
        blanks.clear();
        out += text;
    }
    return out;
}

QByteArray SettingsText::bytes() const
{
    qsizetype size = m_bom.size();
    for (const Line& line : m_lines)
        size += line.size() + 2;
    QByteArray out;
    out.reserve(size);
    write([&out](QByteArrayView piece) { out += piece; });
    return out;
}

void SettingsText::write(const std::function<void(QByteArrayView piece)>& sink) const
{
    sink(m_bom);
    static const QByteArray kCrLf = "\r\n";
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        sink(line.own);
        sink(line.rest);
        // A last line without a line end that is no longer last gets one.
        if (i + 1 == m_lines.size() || line.end.endsWith('\n'))
            sink(line.end);
        else
            sink(line.end.isEmpty() ? m_newline : kCrLf);
    }
}

QString SettingsText::decodeValue(QByteArrayView raw)
{
    if (raw.startsWith('"'))
        return QuotedValue::decode(raw);
    const QString text = utf8Text(raw);
    if (!text.contains(u'\\'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (text[i] == u'\\' && next == u'n') {
            out += u'\n';
            ++i;
        } else if (text[i] == u'\\' && (next == u'\\' || next == u'"')) {
            out += next;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

QByteArray SettingsText::encodeValue(QStringView text)
{
    // A line end would swallow a carriage return; the quoted form, which earlier versions read too,
    // carries it.
    if (text.contains(u'\r'))
        return QuotedValue::encode(text);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\\' && (next == u'\\' || next == u'n' || next == u'"' || next == u'\n'))
            out += QStringLiteral("\\\\");
        else if (c == u'"' && i == 0)
            out += QStringLiteral("\\\"");
        else
            out += c;
    }
    return out.toUtf8();
}

bool SettingsText::keyBefore(const QString& a, const QString& b)
{
    if (isDecimal(a) != isDecimal(b))
        return isDecimal(a);
    return isDecimal(a) && numericallyBefore(a, b);
}

SettingsText::Line SettingsText::entryLine(QStringView key, const QByteArray& rawValue) const
{
    Line line;
    line.key = key.toString();
    line.own = line.key.toUtf8() + '=';
    line.valueStart = line.own.size();
    line.own += rawValue;
    line.end = m_newline;
    line.kind = Kind::Entry;
    return line;
}

SettingsText::Line SettingsText::renamed(const Line& line, QStringView key) const
{
    // Bytes of the file are pointed to, not copied; bytes of a line made since are copied, as that
    // line is about to go.
    if (line.rest.isEmpty())
        return entryLine(key, line.rawValue().toByteArray());
    Line renamed = entryLine(key, {});
    renamed.rest = line.rawValue();
    return renamed;
}

qsizetype SettingsText::lastHeader(QStringView section) const
{
    for (qsizetype i = m_lines.size() - 1; i >= 0; --i) {
        if (m_lines[i].kind == Kind::Header && m_lines[i].section == section)
            return i;
    }
    return -1;
}

void SettingsText::appendSection(QStringView section, const QList<Line>& entries)
{
    if (!m_lines.isEmpty() && !m_lines.last().isBlank()) {
        Line blank;
        blank.end = m_newline;
        m_lines.append(blank);
    }
    Line header;
    header.own = '[' + section.toUtf8() + ']';
    header.end = m_newline;
    header.kind = Kind::Header;
    header.section = section.toString();
    m_lines.append(header);
    m_lines.append(entries);
}

void SettingsText::dropEmptyHeaders(QStringView section)
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind != Kind::Header || m_lines[i].section != section)
            continue;
        qsizetype end = i + 1;
        bool onlyBlanks = true;
        for (; end < m_lines.size() && m_lines[end].kind != Kind::Header; ++end)
            onlyBlanks = onlyBlanks && m_lines[end].isBlank();
        if (!onlyBlanks)
            continue;
        qsizetype start = i;
        // At the end of the file, the blank lines that separated the section from the one above go too.
        while (end == m_lines.size() && start > 0 && m_lines[start - 1].isBlank())
            --start;
        m_lines.remove(start, end - start);
        i = start - 1;
    }
}
