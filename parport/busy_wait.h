// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

namespace parport {

// Spins for `loops` iterations of an empty loop: the low phase of a control
// pulse. The counter is volatile, so the optimiser has to keep every iteration.
void busyWait(uint32_t loops);

} // namespace parport
