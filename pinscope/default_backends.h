#pragma once

#include "small_port.h"

#include <vector>

// The ways this platform offers to reach the parallel port, best first.
std::vector<SmallPort::BackendOpener> defaultBackendOpeners();
