// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A window over a simulated port, for the window's tests.
#include "pinscope_window.h"
#include "recording_prompter.h"
#include "simulated_io_space.h"
#include "port_access.h"
#include "speed_button.h"

#include <QTest>

using namespace pinscope;

using Access = SimulatedIoSpace::Access;
Q_DECLARE_METATYPE(std::vector<Access>)
Q_DECLARE_METATYPE(std::vector<int>)

inline Access R(quint16 address, quint8 value)
{
    return {Access::Read, address, value};
}

inline Access W(quint16 address, quint8 value)
{
    return {Access::Write, address, value};
}

inline std::vector<Access> eightReads(quint16 address, quint8 value)
{
    return std::vector<Access>(8, R(address, value));
}

// A window over a simulated port whose data and control registers at 378h
// start with the given values. A port that does not open is missing for the
// reason given (by default: listed, but ppdev is not loaded).
struct Rig
{
    using Registers = std::vector<std::pair<quint16, quint8>>;

    explicit Rig(quint8 data = 0, quint8 control = 0, bool portOpens = true,
                 PortAccess::Absence absence = PortAccess::Absence::NoDriver)
        : Rig(Registers{{0x378, data}, {0x37A, control}}, portOpens, absence)
    {}

    explicit Rig(const Registers &registers, bool portOpens = true,
                 PortAccess::Absence absence = PortAccess::Absence::NoDriver)
    {
        for (const auto &[address, value] : registers)
            sim.set(address, value);
        std::vector<PortAccess::BackendOpener> openers;
        if (portOpens)
            openers.push_back([this] { return sim.connect(); });
        window = std::make_unique<PinscopeWindow>(
            std::make_unique<PortAccess>(std::move(openers), [absence] { return absence; }), prompter);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    Rig(const Rig &) = delete;

    SpeedButton *bit(int i) const { return window->dataBitButton(i); }
    SpeedButton *button(const char *name) const { return window->findChild<SpeedButton *>(QString::fromLatin1(name)); }

    // The byte the data-bit buttons show.
    int shown() const
    {
        int value = 0;
        for (int i = 0; i < 8; ++i)
            value |= bit(i)->isChecked() ? (1 << i) : 0;
        return value;
    }

    SimulatedIoSpace sim;
    RecordingPrompter prompter;
    std::unique_ptr<PinscopeWindow> window; // last: destroyed before the port it reaches
};

inline std::vector<quint8> writtenValues(const SimulatedIoSpace &sim, quint16 address)
{
    std::vector<quint8> values;
    for (const Access &a : sim.writes()) {
        if (a.address == address)
            values.push_back(a.value);
    }
    return values;
}
