// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test backends for the whole plugin: every port they open records into one
// parport::SimulatedPort the test keeps, and remembers being released.
#include "port_opener.h"
#include "simulated_port.h"

#include <QStringList>

#include <memory>

namespace brxparport::test {

struct Rig
{
    parport::SimulatedPort port;
    QStringList opened; // the device or base asked for, in order
    int released = 0;
    bool refuse = false; // every open fails with EACCES
};

class SharedPort final : public parport::Port
{
public:
    explicit SharedPort(std::shared_ptr<Rig> rig) : rig_(std::move(rig)) {}
    ~SharedPort() override { ++rig_->released; }
    std::optional<uint8_t> readData() override { return rig_->port.readData(); }
    bool writeData(uint8_t v) override { return rig_->port.writeData(v); }
    std::optional<uint8_t> readControl() override { return rig_->port.readControl(); }
    bool writeControl(uint8_t v) override { return rig_->port.writeControl(v); }

private:
    std::shared_ptr<Rig> rig_;
};

inline PortBackends rigBackends(const std::shared_ptr<Rig> &rig, const QString &procRoot)
{
    PortBackends b;
    b.procRoot = procRoot;
    b.devRoot = QStringLiteral("/fakedev");
    b.exists = [](const QString &) { return false; };
    const auto open = [rig](const QString &what) {
        rig->opened << what;
        OpenAttempt a;
        if (rig->refuse)
            a.failure = {EACCES, "open"};
        else
            a.port = std::make_unique<SharedPort>(rig);
        return a;
    };
    b.openPpdev = open;
    b.openDirect = [open](uint16_t base) { return open(QString::number(base, 16)); };
    return b;
}

} // namespace brxparport::test
