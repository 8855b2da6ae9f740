// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin_status.h"

#include <brx_plugin.h>

#include <cstring>

namespace rivelta {

// Turns a plugin's raw status answer into a PluginStatus and puts that into words for the user.
// The answer is treated as unchecked: an unknown code becomes Failing, and the text is read no
// further than size bytes.
PluginStatus pluginStatusFrom(int32_t code, const char *buffer, int32_t size)
{
    PluginStatus status;
    status.reported = true;
    switch (code) {
    case BRX_STATUS_OK:
        status.state = PluginState::Ok;
        break;
    case BRX_STATUS_NOT_CONFIGURED:
        status.state = PluginState::NotConfigured;
        break;
    case BRX_STATUS_WAITING:
        status.state = PluginState::Waiting;
        break;
    default:
        status.state = PluginState::Failing;
        break;
    }
    // Without a zero byte the whole buffer counts as text; a size of 0 or less gives an empty
    // line.
    const void *end = size > 0 ? std::memchr(buffer, 0, size_t(size)) : nullptr;
    const qsizetype length = end ? static_cast<const char *>(end) - buffer : qMax(size, 0);
    QString line = QString::fromUtf8(buffer, length);
    // Blanks go in before simplified(), which squeezes only white space: a bell character between
    // a and b ends up as "a b".
    for (QChar &c : line)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    status.line = line.simplified();
    return status;
}

QString stateWord(PluginState state)
{
    switch (state) {
    case PluginState::Ok:
        return QStringLiteral("ok");
    case PluginState::NotConfigured:
        return QStringLiteral("not configured");
    case PluginState::Waiting:
        return QStringLiteral("waiting");
    case PluginState::Failing:
        break;
    }
    return QStringLiteral("failing");
}

QString shownStatus(const QString &name, const PluginStatus &status)
{
    if (!status.line.isEmpty())
        return status.line;
    // An unreported status adds no state word, since nothing was asked of the plugin.
    if (!status.reported || status.state == PluginState::Ok)
        return name;
    return name + QStringLiteral(": ") + stateWord(status.state);
}

} // namespace rivelta
