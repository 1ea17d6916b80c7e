#include "platform/QSettingsStore.h"

#include <QFile>
#include <QHash>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <signal.h>

namespace {

const QString kOrganisation = QStringLiteral("Quorvinet");
const QString kApplication = QStringLiteral("Quorvinet");

std::unique_ptr<QSettings> openSettings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kOrganisation,
                                       kApplication);
}

bool isIniSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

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
            m_text += QString::fromUtf8(m_pending);
            m_pending.clear();
        }
    }
    QByteArray m_pending;
    QString m_text;
};

// A key or group name as QSettings escapes it: %XX and %UXXXX for other characters, "\" for "/".
QString unescapeKey(QByteArrayView raw)
{
    TextBuilder key;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\\') {
            key.addUnit(u'/');
        } else if (c == '%' && i + 5 < raw.size() && raw[i + 1] == 'U') {
            int unit = 0;
            bool ok = true;
            for (qsizetype k = i + 2; k < i + 6; ++k) {
                const int h = hexValue(raw[k]);
                ok = ok && h >= 0;
                unit = unit * 16 + std::max(h, 0);
            }
            if (ok) {
                key.addUnit(char16_t(unit));
                i += 5;
            } else {
                key.addByte(c);
            }
        } else if (c == '%' && i + 2 < raw.size() && hexValue(raw[i + 1]) >= 0 && hexValue(raw[i + 2]) >= 0) {
            key.addUnit(char16_t(hexValue(raw[i + 1]) * 16 + hexValue(raw[i + 2])));
            i += 2;
        } else {
            key.addByte(c);
        }
    }
    return key.take();
}

// A value's text read the way QSettings reads it (quotes, backslash escapes, blanks at both ends
// dropped unless quoted) except that a comma outside quotes is an ordinary character instead of a
// separator of list items, with the blanks around it kept.
QString unescapeValueKeepingCommas(QByteArrayView raw)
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
        if (c == '"') {
            inQuotes = !inQuotes;
            quoted = true;
            if (!inQuotes)
                i = skipBlanks(i);
            continue;
        }
        if (c != '\\') {
            text.addByte(c);
            continue;
        }
        if (i >= raw.size())
            break;
        const char e = raw[i++];
        const auto simple = std::find_if(std::begin(simpleEscapes), std::end(simpleEscapes),
                                         [e](const auto& s) { return s.code == e; });
        if (simple != std::end(simpleEscapes)) {
            text.addUnit(simple->unit);
        } else if (e == 'x') {
            char16_t unit = 0;
            while (i < raw.size() && hexValue(raw[i]) >= 0)
                unit = char16_t(unit * 16 + hexValue(raw[i++]));
            text.addUnit(unit);
        } else if (e >= '0' && e <= '7') {
            auto unit = char16_t(e - '0');
            while (i < raw.size() && raw[i] >= '0' && raw[i] <= '7')
                unit = char16_t(unit * 8 + (raw[i++] - '0'));
            text.addUnit(unit);
        } else if (e == '\n' || e == '\r') {
            if (i < raw.size() && (raw[i] == '\n' || raw[i] == '\r') && raw[i] != e)
                ++i;
        }
        // Any other escaped character is dropped, as QSettings drops it.
        chopLimit = text.size();
    }
    QString result = text.take();
    if (!quoted) {
        qsizetype end = result.size();
        while (end > chopLimit && (result[end - 1] == u' ' || result[end - 1] == u'\t'))
            --end;
        result.truncate(end);
    }
    return result;
}

// The text of every key=value line of an INI file, keyed as QSettings keys them ("Section/key"),
// with the lines split as QSettings splits them: a ";" outside quotes starts a comment, a quoted
// text may run over line ends, and a backslash before a line end continues the line.
QHash<QString, QString> readValueTexts(const QByteArray& data)
{
    QHash<QString, QString> texts;
    QString group;
    qsizetype pos = 0;
    const qsizetype size = data.size();
    while (pos < size) {
        while (pos < size && isIniSpace(data[pos]))
            ++pos;
        if (pos >= size)
            break;
        if (data[pos] == ';') {
            while (pos < size && data[pos] != '\n' && data[pos] != '\r')
                ++pos;
            continue;
        }
        const qsizetype start = pos;
        qsizetype equals = -1;
        qsizetype end = -1;
        bool inQuotes = false;
        while (pos < size && end < 0) {
            const char c = data[pos++];
            if (c == '"') {
                inQuotes = !inQuotes;
            } else if (c == '=' && !inQuotes && equals < 0) {
                equals = pos - 1;
            } else if ((c == '\n' || c == '\r') && !inQuotes) {
                end = pos - 1;
            } else if (c == ';' && !inQuotes) {
                end = pos - 1;
                while (pos < size && data[pos] != '\n' && data[pos] != '\r')
                    ++pos;
            } else if (c == '\\' && pos < size) {
                const char next = data[pos++];
                if (pos < size &&
                    ((next == '\n' && data[pos] == '\r') || (next == '\r' && data[pos] == '\n')))
                    ++pos;
            }
        }
        if (end < 0)
            end = size;
        const QByteArrayView line = QByteArrayView(data).sliced(start, end - start);
        if (line.startsWith('[')) {
            qsizetype close = line.indexOf(']');
            if (close < 0)
                close = line.size();
            const QString name = unescapeKey(line.sliced(1, close - 1).trimmed());
            group = name.compare(u"General", Qt::CaseInsensitive) == 0 ? QString() : name;
            continue;
        }
        if (equals < 0)
            continue;
        const QString key = unescapeKey(line.first(equals - start).trimmed());
        if (key.isEmpty())
            continue;
        texts.insert(group.isEmpty() ? key : group + QLatin1Char('/') + key,
                     unescapeValueKeepingCommas(line.sliced(equals - start + 1)));
    }
    return texts;
}

QHash<QString, QString> readValueTexts(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readValueTexts(file.readAll());
}

// The text of a value as read by QSettings: a hand-written value that QSettings split at its commas
// is taken from its own line of the file, read once into `texts` when first needed.
QString textOf(const QString& fileName, const QString& fullKey, const QVariant& value,
               std::optional<QHash<QString, QString>>& texts)
{
    if (value.typeId() != QMetaType::QStringList)
        return value.toString();
    if (!texts)
        texts = readValueTexts(fileName);
    const auto it = texts->constFind(fullKey);
    return it != texts->constEnd() ? *it : value.toStringList().join(QLatin1Char(','));
}

bool isDecimal(const QString& key)
{
    if (key.isEmpty())
        return false;
    return std::all_of(key.begin(), key.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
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

QSettingsStore::QSettingsStore()
    : m_settings(openSettings())
{}

QSettingsStore::~QSettingsStore() = default;

QString QSettingsStore::value(const QString& section, const QString& key) const
{
    const QString fullKey = section + QLatin1Char('/') + key;
    std::optional<QHash<QString, QString>> texts;
    return textOf(m_settings->fileName(), fullKey, m_settings->value(fullKey), texts);
}

SettingsPairs QSettingsStore::sectionValues(const QString& section) const
{
    m_settings->beginGroup(section);
    QStringList keys = m_settings->childKeys();
    // A hand-written line "=value" gives an empty key, which QSettings cannot read.
    keys.removeAll(QString());
    std::stable_sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
        if (isDecimal(a) != isDecimal(b))
            return isDecimal(a);
        return isDecimal(a) && numericallyBefore(a, b);
    });
    QList<QVariant> values;
    values.reserve(keys.size());
    for (const QString& key : keys)
        values.append(m_settings->value(key));
    m_settings->endGroup();

    SettingsPairs pairs;
    pairs.reserve(keys.size());
    std::optional<QHash<QString, QString>> texts;
    for (qsizetype i = 0; i < keys.size(); ++i)
        pairs.append({keys[i], textOf(m_settings->fileName(), section + QLatin1Char('/') + keys[i], values[i],
                                      texts)});
    return pairs;
}

bool QSettingsStore::setValue(const QString& section, const QString& key, const QString& value)
{
    prepareWrite();
    const QString fullKey = section + QLatin1Char('/') + key;
    Entries before;
    if (m_settings->contains(fullKey))
        before.append({fullKey, m_settings->value(fullKey)});
    m_settings->setValue(fullKey, value);
    return commitOrRestore(fullKey, before);
}

bool QSettingsStore::deleteSection(const QString& section)
{
    prepareWrite();
    const Entries before = entriesOf(section);
    m_settings->remove(section);
    return commitOrRestore(section, before);
}

bool QSettingsStore::replaceSection(const QString& section, const SettingsPairs& pairs)
{
    prepareWrite();
    const Entries before = entriesOf(section);
    m_settings->remove(section);
    m_settings->beginGroup(section);
    for (const auto& [key, value] : pairs)
        m_settings->setValue(key, value);
    m_settings->endGroup();
    // One sync writes the whole file through a temporary file and a rename.
    return commitOrRestore(section, before);
}

QSettingsStore::Entries QSettingsStore::entriesOf(const QString& section) const
{
    Entries entries;
    m_settings->beginGroup(section);
    const QStringList keys = m_settings->allKeys();
    for (const QString& key : keys)
        entries.append({section + QLatin1Char('/') + key, m_settings->value(key)});
    m_settings->endGroup();
    return entries;
}

void QSettingsStore::prepareWrite()
{
    // QSettings keeps the first error it met for good; a fresh object reports on this write alone.
    if (m_settings->status() != QSettings::NoError)
        m_settings = openSettings();

    // QSettings writes the whole file from what it read, and would write a hand-written value it read
    // as a list back as "a, b, c" (blanks added after the commas). Those values are set to their texts
    // first, which QSettings then writes in quotes.
    const QStringList keys = m_settings->allKeys();
    std::optional<QHash<QString, QString>> texts;
    for (const QString& key : keys) {
        const QVariant value = m_settings->value(key);
        if (value.typeId() == QMetaType::QStringList)
            m_settings->setValue(key, textOf(m_settings->fileName(), key, value, texts));
    }
}

bool QSettingsStore::commitOrRestore(const QString& changed, const Entries& before)
{
    clearAbandonedLock(m_settings->fileName() + QStringLiteral(".lock"));
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return true;
    // QSettings keeps a change it could not write and writes it with the next one that succeeds. The
    // caller was told this one failed, so the old values are put back for that next write to keep.
    m_settings->remove(changed);
    for (const auto& [key, value] : before)
        m_settings->setValue(key, value);
    return false;
}

bool QSettingsStore::clearAbandonedLock(const QString& lockPath)
{
    QFile lock(lockPath);
    if (!lock.exists())
        return false;
    if (!lock.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = lock.read(4096).split('\n');
    lock.close();

    bool isPid = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&isPid);
    if (isPid && pid > 0) {
        const QByteArray host = lines.value(2).trimmed();
        if (!host.isEmpty() && host != QSysInfo::machineHostName().toUtf8())
            return false;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            return false;
    }
    return QFile::remove(lockPath);
}
