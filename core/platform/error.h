// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A failure raised by a command. The window's handlers let it reach the
// default error box, which shows message().
#include <QString>
#include <stdexcept>

namespace rivelta {

class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace rivelta

namespace rivelta {

// The text of the default error box: the message, with a full stop added when
// its last character comes after "." in character order.
inline QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

} // namespace rivelta
