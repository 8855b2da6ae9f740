/*
 * Reads and writes port registers with the x86 in and out instructions. The opener asks the kernel
 * for the ports of each base and hands the bases it was granted to the backend, which checks every
 * address against its register map before touching hardware and gives up the permissions when
 * destroyed. On other platforms the opener just returns null.
 */
#include "direct_io_backend.h"

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))

#include "register_map.h"

#include <sys/io.h>

namespace {

// Data, status and control registers of one port.
constexpr unsigned long portSpan = 3;

class DirectIoBackend final : public PortBackend
{
public:
    explicit DirectIoBackend(std::vector<quint16> grantedBases)
        : m_map(std::move(grantedBases))
    {
    }

    ~DirectIoBackend() override
    {
        for (quint16 base : m_map.bases())
            ::ioperm(base, portSpan, 0);
    }

    std::optional<quint8> read(quint16 address) override
    {
        // The in instruction faults the process on a port it has no permission for, so an unmapped
        // address must be turned away first.
        if (!m_map.find(address))
            return std::nullopt;
        return ::inb(address);
    }

    bool write(quint16 address, quint8 value) override
    {
        if (!m_map.find(address))
            return false;
        ::outb(value, address);
        return true;
    }

private:
    RegisterMap m_map;
};

} // namespace

std::unique_ptr<PortBackend> openDirectIoBackend(const std::vector<quint16> &bases)
{
    std::vector<quint16> granted;
    for (quint16 base : bases) {
        // A refused base is skipped, so one refusal does not cost the others.
        if (::ioperm(base, portSpan, 1) == 0)
            granted.push_back(base);
    }
    if (granted.empty())
        return nullptr;
    return std::make_unique<DirectIoBackend>(std::move(granted));
}

#else

std::unique_ptr<PortBackend> openDirectIoBackend(const std::vector<quint16> &)
{
    return nullptr;
}

#endif
