// SPDX-License-Identifier: GPL-3.0-or-later
#include "direct_io_rule.h"

namespace parport {

// Rules on direct I/O in two steps: a base the kernel lists is refused first, then one that cannot
// be a port's, so a listed port is reported as KernelPort even at an odd base.
bool isPlausibleDirectBase(uint16_t base)
{
    const unsigned last = unsigned(base) + 2;
    // The span base to base + 2 must miss CF8h-CFFh: CF4h ends at CF6h and passes, CFCh is
    // refused.
    const bool touchesPciConfig = base <= 0xCFF && last >= 0xCF8;
    return base >= 0x100 && base % 4 == 0 && !touchesPciConfig;
}

DirectIo directIoRule(uint16_t base, const std::vector<KernelPort> &kernelPorts)
{
    if (findKernelPort(kernelPorts, base))
        return DirectIo::KernelPort;
    if (!isPlausibleDirectBase(base))
        return DirectIo::NotPortAddress;
    return DirectIo::Allowed;
}

} // namespace parport
