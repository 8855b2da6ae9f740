#pragma once
// A simulated port for tests and benchmarks: records every register operation
// in order and models a Marlex rig's four latches, each taking the data lines
// when its control bit comes back to 1 at the end of a pulse.
#include "port_io.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace parport {

class RecordingPort final : public PortIo {
public:
    enum class Op : uint8_t { WriteData, ReadControl, WriteControl };
    struct Entry {
        Op op;
        uint8_t value;
        bool operator==(const Entry &) const = default;
    };

    explicit RecordingPort(uint8_t control = 0x0F) : control_(control) {}

    void writeData(uint8_t value) override
    {
        data_ = value;
        record({Op::WriteData, value});
    }
    uint8_t readControl() override
    {
        record({Op::ReadControl, control_});
        return control_;
    }
    void writeControl(uint8_t value) override
    {
        for (int b = 0; b < 4; ++b) {
            const uint8_t m = uint8_t(1u << b);
            if (!(control_ & m) && (value & m))
                latches_[std::size_t(b)] = data_;
        }
        control_ = value;
        record({Op::WriteControl, value});
    }

    // Benchmarks switch recording off and only count.
    void setRecording(bool on) { recording_ = on; }
    const std::vector<Entry> &log() const { return log_; }
    void clearLog() { log_.clear(); count_ = 0; }
    std::size_t count() const { return count_; }
    uint8_t data() const { return data_; }
    uint8_t control() const { return control_; }
    uint8_t latch(int b) const { return latches_[std::size_t(b)]; }
    void setLatch(int b, uint8_t v) { latches_[std::size_t(b)] = v; }

private:
    void record(Entry e)
    {
        ++count_;
        if (recording_)
            log_.push_back(e);
    }

    uint8_t data_ = 0;
    uint8_t control_;
    std::array<uint8_t, 4> latches_{};
    std::vector<Entry> log_;
    std::size_t count_ = 0;
    bool recording_ = true;
};

} // namespace parport
