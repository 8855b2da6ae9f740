#pragma once
#include <cstdint>

namespace parport {

// Spins for `loops` iterations of an empty loop. The counter is volatile, so
// the optimiser has to keep every iteration: this is the low phase of a latch
// pulse, measured the same way the diagnostic tool measures it.
void busyWait(uint32_t loops);

} // namespace parport
