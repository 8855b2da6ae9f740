#include "ltp_reader.h"

#include "ltp_value.h"

#include <optional>

namespace rivelta {
namespace {

// Calls f(line) for every line of text, exactly as the format splits them.
template<typename F>
void forEachLine(QByteArrayView text, F &&f)
{
    const char *p = text.data();
    const char *end = p + text.size();
    while (p < end && *p != '\0') {
        const char *start = p;
        while (p < end && *p != '\0' && *p != '\r' && *p != '\n')
            ++p;
        f(QByteArrayView(start, p - start));
        if (p < end && *p == '\r')
            ++p;
        if (p < end && *p == '\n')
            ++p;
    }
}

std::optional<LtpSetting::Key> settingKey(QByteArrayView key)
{
    if (key == "Start")
        return LtpSetting::Key::Start;
    if (key == "Stop")
        return LtpSetting::Key::Stop;
    if (key == "Speed")
        return LtpSetting::Key::Speed;
    return std::nullopt;
}

void readSettingLine(QByteArrayView line, LtpContent &out)
{
    const QByteArrayView t = line.sliced(1);
    const qsizetype eq = t.indexOf('=');
    if (eq < 0)
        return;   // a "*" line without "=" is no setting
    if (const auto key = settingKey(t.first(eq)))
        out.settings.push_back({*key, ltpIntegerValue(t.sliced(eq + 1))});
}

} // namespace

LtpContent parseLtp(QByteArrayView bytes)
{
    LtpContent out;
    forEachLine(bytes, [&out](QByteArrayView line) {
        if (line.isEmpty())
            return;
        const char first = line.front();
        if (first == '1' || first == '0')
            // fromRawData borrows the bytes; the store copies what it keeps.
            out.rows.append(QByteArray::fromRawData(line.data(), line.size()));
        else if (first == '*')
            readSettingLine(line, out);
    });
    return out;
}

} // namespace rivelta
