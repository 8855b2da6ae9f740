// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_file_format.h"
#include "hex_digit.h"

#include <QStringDecoder>

namespace rivelta {

namespace {

// Turns the bytes of a settings file into a SettingsDocument and back. Parsing goes line by line:
// a "[path]" line picks the current key, the value lines below it are appended to that key, and
// the first fault gives up the whole document. Serializing walks keys and entries in list order.
// escape() and unescape() mirror each other, so control and structural bytes survive the trip, and
// the parser refuses duplicates through the same case-blind lookups that callers use.
const QByteArray kIntType = "int";
const QByteArray kTextType = "text";
// Begins with '#' and ends its own line, so the parser skips it as a comment.
const QByteArray kHeader = "# Rivelta settings, written by rivelta. Format: docs/settings.md in its sources.\n";

bool isControl(unsigned char c)
{
    return c < 0x20 || c == 0x7f;
}

// Bytes a name or key path may not hold as they are: they would be read
// as the line's structure.
bool isReservedInName(unsigned char c)
{
    return c == '=' || c == ':' || c == '[' || c == ']' || c == '#';
}

// '%' is escaped everywhere because it opens an escape. The reserved bytes matter only in names
// and paths, since a text runs to the end of its line: "a=b" becomes "a%3Db" as a name and stays
// "a=b" as a text.
QByteArray escape(const QString &text, bool nameLike)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char ch : text.toUtf8()) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '%' || isControl(c) || (nameLike && isReservedInName(c))) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xf];
        } else {
            out += ch;
        }
    }
    return out;
}

// Undoes escape(); nothing for a broken escape or bytes that are no UTF-8.
std::optional<QString> unescape(QByteArrayView raw)
{
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            bytes += raw[i];
            continue;
        }
        // Both digits must be there: "%4" at the end is refused, while in "%41" the last index, 2,
        // is still below the size, 3.
        if (i + 2 >= raw.size())
            return std::nullopt;
        const int hi = hexDigit(raw[i + 1]);
        const int lo = hexDigit(raw[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    // A value may begin with U+FEFF: keep it, never take it for a byte-order mark.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Decimal digits with an optional '-'; a '+', a blank or an empty string is refused. Ten digits at
// most keep v far inside qint64, so the range can be checked after the sign is applied:
// "-2147483648" passes, "2147483648" does not.
std::optional<int32_t> parseInteger(QByteArrayView data)
{
    const bool negative = data.startsWith('-');
    const QByteArrayView digits = negative ? data.sliced(1) : data;
    if (digits.isEmpty() || digits.size() > 10)
        return std::nullopt;
    qint64 v = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    v = negative ? -v : v;
    if (v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(v);
}

std::optional<SettingsEntry> parseValueLine(QByteArrayView line)
{
    // The first '=' ends the head, as escape() leaves none in a name; any later one belongs to the
    // text.
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    const QByteArrayView head = line.first(eq);
    const QByteArrayView data = line.sliced(eq + 1);
    const qsizetype colon = head.lastIndexOf(':');
    if (colon < 0)
        return std::nullopt;
    const std::optional<QString> name = unescape(head.first(colon));
    if (!name)
        return std::nullopt;
    const QByteArrayView type = head.sliced(colon + 1);
    if (type == kIntType) {
        const std::optional<int32_t> v = parseInteger(data);
        if (!v)
            return std::nullopt;
        return SettingsEntry{*name, SettingsValue::ofInteger(*v)};
    }
    if (type == kTextType) {
        const std::optional<QString> text = unescape(data);
        if (!text)
            return std::nullopt;
        return SettingsEntry{*name, SettingsValue::ofText(*text)};
    }
    // An unknown type is a fault like any other, so it makes parseSettingsFile() refuse the whole
    // file.
    return std::nullopt;
}

bool hasControl(QByteArrayView line)
{
    for (const char c : line) {
        if (isControl(static_cast<unsigned char>(c)))
            return true;
    }
    return false;
}

} // namespace

const SettingsEntry *SettingsKey::find(const QString &name) const
{
    for (const SettingsEntry &e : entries) {
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

// Replacing keeps the entry's place and the spelling of its stored name; only the value changes.
void SettingsKey::set(const QString &name, const SettingsValue &value)
{
    for (SettingsEntry &e : entries) {
        if (e.name.compare(name, Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    }
    entries.append({name, value});
}

const SettingsKey *SettingsDocument::find(const QString &path) const
{
    for (const SettingsKey &k : keys) {
        if (k.path.compare(path, Qt::CaseInsensitive) == 0)
            return &k;
    }
    return nullptr;
}

// The reference points into the list, so adding another key may leave it dangling.
SettingsKey &SettingsDocument::obtain(const QString &path)
{
    for (SettingsKey &k : keys) {
        if (k.path.compare(path, Qt::CaseInsensitive) == 0)
            return k;
    }
    keys.append({path, {}});
    return keys.last();
}

std::optional<SettingsDocument> parseSettingsFile(const QByteArray &bytes)
{
    if (bytes.size() > kMaxSettingsFileSize)
        return std::nullopt;
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    SettingsDocument doc;
    // Null until the first "[path]" line, which is how a value line ahead of any key is noticed.
    SettingsKey *current = nullptr;
    while (!rest.isEmpty()) {
        const qsizetype nl = rest.indexOf('\n');
        const QByteArrayView line = nl < 0 ? rest : rest.first(nl);
        rest = nl < 0 ? QByteArrayView() : rest.sliced(nl + 1);
        // Checked on the raw line, before unescaping: "%0A" in a text is fine, but a bare tab or
        // the CR of a CRLF line end damages the file.
        if (hasControl(line))
            return std::nullopt;
        // Not kept in the document, so comments added by hand are gone after the next save.
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            if (!line.endsWith(']') || line.size() < 2)
                return std::nullopt;
            const std::optional<QString> path = unescape(line.sliced(1, line.size() - 2));
            if (!path || doc.find(*path))
                return std::nullopt;
            // Keys are added only here, and current is set anew in the same step, so it never
            // outlives a reallocation of the list.
            current = &doc.obtain(*path);
            continue;
        }
        std::optional<SettingsEntry> entry = parseValueLine(line);
        // "size" after "Size" in one key counts as a duplicate, because find() would never reach
        // the second.
        if (!current || !entry || current->find(entry->name))
            return std::nullopt;
        current->entries.append(std::move(*entry));
    }
    return doc;
}

QByteArray serializeSettingsFile(const SettingsDocument &doc)
{
    QByteArray out = kHeader;
    for (const SettingsKey &key : doc.keys) {
        out += '[' + escape(key.path, true) + "]\n";
        for (const SettingsEntry &e : key.entries) {
            out += escape(e.name, true) + ':';
            // Whatever is not an Integer is written as text, so an entry of type Other must be
            // kept out beforehand, as SettingsFileBackend::write() does.
            if (e.value.type == SettingsValue::Type::Integer)
                out += kIntType + '=' + QByteArray::number(e.value.integer);
            else
                out += kTextType + '=' + escape(e.value.text, false);
            out += '\n';
        }
    }
    return out;
}

} // namespace rivelta
