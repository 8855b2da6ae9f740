#pragma once

#include "port_backend.h"

#include <memory>
#include <vector>

// Direct port I/O (x86 Linux) for machines without ppdev: only the data and
// control registers of the given bases, and only where the kernel grants this
// process access to them. Null when it grants none or the platform has no
// port instructions.
std::unique_ptr<PortBackend> openDirectIoBackend(const std::vector<quint16> &bases);
