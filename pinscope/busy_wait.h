#pragma once

// Spins for the given number of empty iterations. The counter is volatile so
// the optimiser keeps every iteration: this loop is the width of a control pulse.
void busyWait(int iterations);
