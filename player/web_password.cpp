// SPDX-License-Identifier: GPL-3.0-or-later
#include "web_password.h"

#include "error.h"
#include "exit_status.h"
#include "password_hash.h"
#include "settings_names.h"
#include "settings_store.h"

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace rivelta {

namespace {

// One line of standard input without its line end; the terminal's echo off
// while it is typed.
std::optional<QByteArray> readLine(const char *prompt, bool terminal)
{
    termios saved{};
    if (terminal) {
        // The prompt goes to standard error, which keeps it out of standard output, and is flushed
        // because no line end follows it.
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= tcflag_t(~ECHO);
        // TCSAFLUSH throws away keys typed before the prompt, so they cannot end up in the
        // password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    QByteArray line;
    int c = 0;
    // Takes up to 1025 bytes, one more than allowed, so that an overlong password is refused by
    // webPasswordProblem() instead of being silently cut to 1024.
    while ((c = std::getchar()) != EOF && c != '\n' && line.size() <= kMaxWebPasswordLength)
        line.append(char(c));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    // Only an end of input with nothing before it counts as no line. An empty line is returned as
    // empty, and a last line without a line end is still taken.
    if (c == EOF && line.isEmpty())
        return std::nullopt;
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

QString webPasswordProblem(const QByteArray &password)
{
    // The minimum counts UTF-16 units and the maximum counts bytes: eight letters "é" are 8 units
    // and 16 bytes, and pass both.
    const QString text = QString::fromUtf8(password);
    if (text.size() < kMinWebPasswordLength)
        return QStringLiteral("the web password must have at least %1 characters").arg(kMinWebPasswordLength);
    if (password.size() > kMaxWebPasswordLength)
        return QStringLiteral("the web password may have at most %1 bytes").arg(kMaxWebPasswordLength);
    if (password.contains('\0'))
        return QStringLiteral("the web password may not hold a zero byte");
    return QString();
}

int setWebPassword()
{
    const bool terminal = isatty(STDIN_FILENO);
    const std::optional<QByteArray> password = readLine("New web password: ", terminal);
    if (!password) {
        tellUser(QStringLiteral("no web password on standard input"));
        return kExitBadInput;
    }
    const QString problem = webPasswordProblem(*password);
    if (!problem.isEmpty()) {
        tellUser(problem);
        return kExitBadInput;
    }
    // An end of input at the second prompt gives no value, which also differs from the first
    // password.
    if (terminal && readLine("The same again: ", true) != password) {
        tellUser(QStringLiteral("the two passwords differ: nothing was changed"));
        return kExitBadInput;
    }
    // The settings are opened only after the checks and the repeat, so a refused password leaves
    // the stored hash as it was.
    try {
        SettingsStore store;
        if (!store.openKey(settings::kKeyPath, true))
            throw Error(QStringLiteral("cannot open the settings"));
        store.writeText(settings::kWebPasswordHash, web::hashPassword(*password));
    } catch (const Error &e) {
        tellUser(QStringLiteral("the web password was not saved: %1").arg(e.message()));
        return kExitSystem;
    }
    tellUser(QStringLiteral("web password set: only its salted hash is stored"));
    return kExitOk;
}

QString storedWebPasswordHash()
{
    SettingsStore store;
    if (!store.openKey(settings::kKeyPath, false))
        return QString();
    try {
        return store.readText(settings::kWebPasswordHash);
    } catch (const Error &) {
        return QString();
    }
}

} // namespace rivelta
