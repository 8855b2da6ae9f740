// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frame logic: what a tick's channel values mean for each kind of rig and
// which register operations put them on the port. No I/O of its own.
#include "port.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace brxparport {

enum class RigMode : uint8_t {
    Triac,  // channels 1-8 switch data bits 0-7 directly
    Marlex, // four latches of eight, bank b clocked by control bit b
};

inline constexpr int32_t kChannels = 32;
inline constexpr int kBanks = 4;
inline constexpr uint32_t kDefaultPulseLoops = 100;

class RigFrame
{
public:
    explicit RigFrame(RigMode mode = RigMode::Triac, uint32_t pulseLoops = kDefaultPulseLoops);

    RigMode mode() const { return m_mode; }
    uint32_t pulseLoops() const { return m_pulseLoops; }
    void setPulseLoops(uint32_t loops) { m_pulseLoops = loops; }
    // A new mode forgets what the hardware holds: the next flush writes everything.
    void setMode(RigMode mode);

    // Keeps one channel's value (on when not 0). Channels outside 1-32 are
    // ignored. Returns true for channel 32, the last call of every tick.
    bool setChannel(int32_t channel, uint8_t value)
    {
        if (channel < 1 || channel > kChannels)
            return false;
        const unsigned index = unsigned(channel - 1);
        const uint8_t bit = uint8_t(1u << (index & 7u));
        uint8_t &bank = m_banks[index >> 3];
        bank = value ? uint8_t(bank | bit) : uint8_t(bank & ~bit);
        return channel == kChannels;
    }

    // Writes what changed since the last flush: the data register in TRIAC
    // mode, the changed banks in Marlex mode, nothing when nothing changed.
    void flush(parport::Port &port);
    // The next flush writes everything, whatever the port is believed to hold.
    void invalidate() { m_fresh = true; }
    // For a port just opened, in Marlex mode: puts the four latch clocks at
    // rest (control bits 0-3 at 1, where every pulse leaves them), so even the
    // first pulse of a bank has both its edges, then latches all-off into the
    // four banks with one pulse. The kernel claims a port with bits 0 and 1 at
    // 0, so the rest level raises pins 1 and 14 (or the kernel's claim did):
    // banks 0 and 1 took whatever the data lines held, perhaps lamps left by
    // a crash or by pinscope, and they must not stay lit until the first tick.
    // Touches nothing in TRIAC mode.
    void prepare(parport::Port &port);
    // Every output off: data 0 and, in Marlex mode, every bank latched at 0.
    // Forgets the kept channel values too.
    void switchOff(parport::Port &port);

    uint8_t bank(int b) const { return m_banks[std::size_t(b)]; }

private:
    void latch(parport::Port &port, int bank, uint8_t value);

    RigMode m_mode;
    uint32_t m_pulseLoops;
    std::array<uint8_t, kBanks> m_banks{};   // kept channel values, one bit each
    std::array<uint8_t, kBanks> m_written{}; // what the hardware was last given
    bool m_fresh = true;
};

// One latch pulse on control bit `bit`: clear it, wait, set it, reading the
// register back before each write so the other control lines keep their state.
void pulseControlBit(parport::Port &port, int bit, uint32_t loops);
// The same pulse on every control bit set in `mask` at once.
void pulseControlBits(parport::Port &port, uint8_t mask, uint32_t loops);

} // namespace brxparport
