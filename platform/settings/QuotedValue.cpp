// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings/QuotedValue.h"

#include "platform/settings/Utf8Text.h"

#include <algorithm>

namespace {

// Returns the digit's value, or -1 for a character that is not a hex digit, so one call both tests
// and reads.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Collects bytes of UTF-8 and code units from escapes in the order they come.
class TextBuilder
{
public:
    void addByte(char c) { m_pending += c; }
    void addUnit(char16_t unit)
    {
        flush();
        m_text += QChar(unit);
    }
    // Flushes first so that the count includes the held bytes; decode() records it as the point
    // trailing blanks may not pass.
    qsizetype size()
    {
        flush();
        return m_text.size();
    }
    QString take()
    {
        flush();
        return std::move(m_text);
    }

private:
    void flush()
    {
        if (!m_pending.isEmpty()) {
            m_text += utf8Text(m_pending);
            m_pending.clear();
        }
    }
    // Raw bytes are held back until an escape or the end, so that a multibyte UTF-8 sequence is
    // decoded as a whole.
    QByteArray m_pending;
    QString m_text;
};

} // namespace

QString QuotedValue::decode(QByteArrayView raw)
{
    static constexpr struct
    {
        char code;
        char16_t unit;
    } simpleEscapes[] = {{'a', u'\a'}, {'b', u'\b'}, {'f', u'\f'}, {'n', u'\n'},  {'r', u'\r'}, {'t', u'\t'},
                         {'v', u'\v'}, {'"', u'"'},  {'?', u'?'},  {'\'', u'\''}, {'\\', u'\\'}};
    const auto skipBlanks = [&](qsizetype i) {
        while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t'))
            ++i;
        return i;
    };

    TextBuilder text;
    bool inQuotes = false;
    bool quoted = false;
    qsizetype chopLimit = 0; // trailing blanks are dropped only back to here
    qsizetype i = skipBlanks(0);
    while (i < raw.size()) {
        const char c = raw[i++];
        // Closing a quote skips the blanks after it, and any quote turns off the trailing trim
        // below.
        if (c == '"') {
            inQuotes = !inQuotes;
            quoted = true;
            if (!inQuotes)
                i = skipBlanks(i);
            continue;
        }
        if (c == ';' && !inQuotes)
            break;
        if (c != '\\') {
            text.addByte(c);
            continue;
        }
        // A backslash at the very end adds nothing.
        if (i >= raw.size())
            break;
        const char e = raw[i++];
        const auto simple = std::find_if(std::begin(simpleEscapes), std::end(simpleEscapes),
                                         [e](const auto& s) { return s.code == e; });
        if (simple != std::end(simpleEscapes)) {
            text.addUnit(simple->unit);
        } else if (e == 'x') {
            char16_t unit = 0;
            // Takes as many hex digits as follow, keeping only the low 16 bits: \x41 gives 0x41,
            // "A", and \x12345 gives 0x2345.
            while (i < raw.size() && hexValue(raw[i]) >= 0)
                unit = char16_t(unit * 16 + hexValue(raw[i++]));
            text.addUnit(unit);
        } else if (e >= '0' && e <= '7') {
            // Takes as many octal digits as follow: \101 is 1*64+0*8+1 = 65, "A".
            auto unit = char16_t(e - '0');
            while (i < raw.size() && raw[i] >= '0' && raw[i] <= '7')
                unit = char16_t(unit * 8 + (raw[i++] - '0'));
            text.addUnit(unit);
        }
        // Any other escaped character is dropped, as QSettings dropped it.
        chopLimit = text.size();
    }
    QString result = text.take();
    // Only an unquoted value loses trailing blanks, and never past the last escape: raw a\t
    // followed by a space decodes to "a" and a tab, since chopLimit is 2.
    if (!quoted) {
        qsizetype end = result.size();
        while (end > chopLimit && (result[end - 1] == u' ' || result[end - 1] == u'\t'))
            --end;
        result.truncate(end);
    }
    return result;
}

QByteArray QuotedValue::encode(QStringView text)
{
    // The output always opens with a quote, so a reader takes the quoted path; tabs and other
    // characters go through unescaped.
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'\\' || c == u'"') {
            out += u'\\';
            out += c;
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else if (c == u'\r') {
            out += QStringLiteral("\\r");
        } else {
            out += c;
        }
    }
    out += u'"';
    return out.toUtf8();
}
