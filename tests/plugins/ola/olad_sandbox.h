// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A real olad of the test's own, in a network namespace that holds only
// loopback: olad's RPC port (9010) and web port (9090) on 127.0.0.1 belong
// to this process alone, and olad's network plugins find no interface to
// reach. olad refuses root, so it runs as the "olad" user that its package
// makes, in a configuration folder of its own with every plugin but the
// Dummy one switched off (no serial port, USB device or GPIO is touched).
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace oladtest {

// Moves this process into a new network namespace and brings loopback up.
// Call first thing in main(), before any thread exists, so every thread and
// child shares it. Returns why it could not, or empty on success.
QString EnterPrivateNetwork();

class OladSandbox
{
public:
    OladSandbox();
    ~OladSandbox(); // kills olad: never left running

    // Why olad cannot be run here (not installed, no olad user), or empty.
    QString unavailableReason() const;

    // Starts olad and waits until its RPC port answers. False with error().
    bool start();
    // SIGKILL, as a crash would end it.
    void kill();
    bool isRunning() const;

    // ola_patch: the Dummy device's output port to a universe.
    bool patchDummy(unsigned universe);

    // What olad holds for a universe (its /get_dmx page); empty on error.
    std::optional<QList<int>> dmx(unsigned universe) const;

    QString error() const { return m_error; }
    QByteArray log(); // olad's own output so far

private:
    bool writeConfig();

    QTemporaryDir m_config;
    QProcess m_olad;
    QString m_oladPath;
    QString m_patchPath;
    unsigned m_uid = 0;
    unsigned m_gid = 0;
    bool m_haveUser = false;
    QString m_error;
    QByteArray m_log;
};

} // namespace oladtest
